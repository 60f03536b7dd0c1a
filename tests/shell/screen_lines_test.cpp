/*
 * Drives the screen-lines dialog with scripted console input and checks what it returns and what
 * it draws. Each test queues keys, clicks, drags and Then checks on the fixture's console, and the
 * dialog reads that queue while ChooseScreenLines or ChangeScreenLines runs. ChooseScreenLines
 * only reports ok and a line count. ChangeScreenLines also applies an accepted count to the
 * settings and the screen. Most tests end by checking that console.pending() is zero, so a dialog
 * that returns before reading its whole script fails.
 */
#include "shell/screen_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/golden.h"
#include "console/keys.h"
#include "program_fixture.h"

namespace kestra::shell {
namespace {

using namespace kestra::console;

// On the fixture's 25-line screen the window's inside is rows 9 to 15, columns 16 to 65.
constexpr int kOptionRow = 10;
// The buttons' row, four rows below the option row. kOkColumn and kCancelColumn are columns on the
// two buttons, and a click anywhere on a button counts, as the Cancel case at kCancelColumn + 3
// shows.
constexpr int kButtonRow = 14;
// Columns of the three options on kOptionRow. The focus test expects the cursor one column right
// of kOption25, on the option's selection marker, and a click six columns further right still
// picks the option.
constexpr int kOption25 = 19;
constexpr int kOption43 = 35;
constexpr int kOption50 = 51;
constexpr int kOkColumn = 27;
constexpr int kCancelColumn = 45;

// The option row as shown at this point of a script: which count is selected.
std::string SelectedOnRow(const Screen& shown, int row) {
  // Reads the page the console shows, so the check follows whatever page the dialog draws on.
  const std::string text = shown.RowText(shown.visiblePage(), row);
  // Only one option should carry the selection marker; the first match wins, and "none" means none
  // of the three shows it.
  for (const char* lines : {"25", "43", "50"}) {
    if (text.find(std::string("(\x07) ") + lines + " lines") != std::string::npos) return lines;
  }
  return "none";
}

// Before the dialog opens, the screen is set to the program's colours and cleared, so the text
// under the window is known and the golden capture taken with the Escape is stable.
TEST_F(ProgramTest, ScreenLinesDialogOpensWithTheCurrentLinesSelected) {
  program.screen().SetColor(program.settings.colors.fore, program.settings.colors.back);
  program.screen().ClearScreen();
  const std::string before = DumpText(program.screen(), 1, 25);
  console.Capture().Press(kEscape);
  const ScreenLinesChoice choice = ChooseScreenLines(program);
  EXPECT_FALSE(choice.ok);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(testing::MatchesGolden("shell/screen_lines.txt", console.captures()[0]));
  // The window put back what it covered.
  EXPECT_EQ(program.ui.windows().count(), 0u);
  // The full 25-row dump matching the one taken before shows that the window restored every cell
  // it covered.
  EXPECT_EQ(DumpText(program.screen(), 1, 25), before);
}

// The key table: from 25 lines selected with the focus on its option, each script leaves with
// OK or Cancel and a selection.
TEST_F(ProgramTest, ScreenLinesKeysMoveTheSelectionAndTheFocus) {
  // One scripted input: a key of 0 stands for a click at (row, col).
  struct Step {
    int key = 0;  // a key, or a click at (row, col) when key is 0
    int row = 0;
    int col = 0;
  };
  // Every case starts with 25 selected, because ChooseScreenLines leaves the settings alone.
  // Arrows on the option cycle 25, 43, 50 with wrap, and Enter or Space there means OK. Tab and
  // Shift+Tab cycle option, OK, Cancel. On the buttons, arrows move between OK and Cancel without
  // wrapping, so Up on OK stays on OK. Clicking an option selects it and takes the focus. Other
  // keys and the click at kButtonRow - 2 change nothing. Input that runs out ends as Cancel.
  const auto Key = [](int key) { return Step{key, 0, 0}; };
  const auto ClickAt = [](int row, int col) { return Step{0, row, col}; };
  const struct {
    std::string name;
    std::vector<Step> steps;
    bool ok;
    int lines;
  } cases[] = {
      {"Esc", {Key(kEscape)}, false, 25},
      {"Enter", {Key(kEnter)}, true, 25},
      {"Space", {Key(kSpace)}, true, 25},
      {"Down", {Key(kDown), Key(kEnter)}, true, 43},
      {"Right Right", {Key(kRight), Key(kRight), Key(kEnter)}, true, 50},
      {"Down x3 wraps", {Key(kDown), Key(kDown), Key(kDown), Key(kEnter)}, true, 25},
      {"Up wraps", {Key(kUp), Key(kEnter)}, true, 50},
      {"Left wraps", {Key(kLeft), Key(kSpace)}, true, 50},
      {"Up Up", {Key(kUp), Key(kUp), Key(kEnter)}, true, 43},
      {"Down then Esc", {Key(kDown), Key(kEscape)}, false, 43},
      {"Tab to OK", {Key(kTab), Key(kEnter)}, true, 25},
      {"Tab to OK, Space", {Key(kTab), Key(kSpace)}, true, 25},
      {"Tab Tab to Cancel", {Key(kTab), Key(kTab), Key(kEnter)}, false, 25},
      {"Tab Tab to Cancel, Space", {Key(kTab), Key(kTab), Key(kSpace)}, false, 25},
      {"Tab round to the option",
       {Key(kDown), Key(kTab), Key(kTab), Key(kTab), Key(kDown), Key(kEnter)},
       true,
       50},
      {"Shift+Tab to Cancel", {Key(kShiftTab), Key(kEnter)}, false, 25},
      {"Shift+Tab x2 to OK", {Key(kShiftTab), Key(kShiftTab), Key(kEnter)}, true, 25},
      {"Shift+Tab x3 to the option",
       {Key(kShiftTab), Key(kShiftTab), Key(kShiftTab), Key(kUp), Key(kEnter)},
       true,
       50},
      {"Down on OK flips to Cancel", {Key(kTab), Key(kDown), Key(kEnter)}, false, 25},
      {"Right on OK flips to Cancel", {Key(kTab), Key(kRight), Key(kSpace)}, false, 25},
      {"Up on Cancel flips to OK", {Key(kShiftTab), Key(kUp), Key(kEnter)}, true, 25},
      {"Left on Cancel flips to OK", {Key(kShiftTab), Key(kLeft), Key(kEnter)}, true, 25},
      {"Up twice on OK", {Key(kTab), Key(kUp), Key(kUp), Key(kEnter)}, true, 25},
      {"Esc on OK", {Key(kTab), Key(kEscape)}, false, 25},
      {"click 50", {ClickAt(kOptionRow, kOption50), Key(kEnter)}, true, 50},
      {"click 43 label", {ClickAt(kOptionRow, kOption43 + 6), Key(kEnter)}, true, 43},
      {"click 43 from Cancel",
       {Key(kShiftTab), ClickAt(kOptionRow, kOption43), Key(kEnter)},
       true,
       43},
      {"click OK", {Key(kDown), ClickAt(kButtonRow, kOkColumn)}, true, 43},
      {"click Cancel", {Key(kDown), ClickAt(kButtonRow, kCancelColumn + 3)}, false, 43},
      {"click outside", {ClickAt(kButtonRow - 2, kOption25), Key(kEnter)}, true, 25},
      {"other keys", {Key('x'), Key('4'), Key(kF1), Key(kPageDown), Key(kEnter)}, true, 25},
      {"end of input", {}, false, 25},
  };
  // One fixture program and console serve all cases in turn.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Step& step : c.steps) {
      if (step.key != 0) {
        // Input is only queued here; ChooseScreenLines reads it below.
        console.Press(step.key);
      } else {
        console.Click(step.row, step.col);
      }
    }
    const ScreenLinesChoice choice = ChooseScreenLines(program);
    EXPECT_EQ(choice.ok, c.ok);
    EXPECT_EQ(choice.lines, c.lines);
    // A dialog that stopped early would leave steps queued for the next case, so each case must
    // use up its whole script.
    EXPECT_EQ(console.pending(), 0u);
  }
}

// Tab moves the focus from the option to OK, then to Cancel, then back to the option.
TEST_F(ProgramTest, ScreenLinesFocusIsShownOnTheButtons) {
  console.Press(kTab);
  console.Then([](const Screen& shown) {
    // The focused button is drawn 15 on 7 and the other 0 on 7, read on page 0.
    EXPECT_EQ(shown.At(0, kButtonRow, kOkColumn).attribute, MakeAttribute(15, 7));
    EXPECT_EQ(shown.At(0, kButtonRow, kCancelColumn).attribute, MakeAttribute(0, 7));
    // While a button has the focus the cursor is hidden; it comes back only on the option.
    EXPECT_FALSE(shown.cursorVisible());
  });
  console.Press(kTab);
  console.Then([](const Screen& shown) {
    EXPECT_EQ(shown.At(0, kButtonRow, kOkColumn).attribute, MakeAttribute(0, 7));
    EXPECT_EQ(shown.At(0, kButtonRow, kCancelColumn).attribute, MakeAttribute(15, 7));
  });
  console.Press(kTab);
  console.Then([](const Screen& shown) {
    EXPECT_TRUE(shown.cursorVisible());
    EXPECT_EQ(shown.CursorRowOf(0), kOptionRow);
    // With 25 selected, the cursor sits one column right of kOption25.
    EXPECT_EQ(shown.CursorColumnOf(0), kOption25 + 1);
  });
  console.Press(kEscape);
  // Escape while the option has the focus ends as Cancel and uses up the script.
  EXPECT_FALSE(ChooseScreenLines(program).ok);
}

// Row 8 is the title line just above the inside, which spans rows 9 to 15. Dragging it from row 8
// to row 4 moves the whole window up four rows.
TEST_F(ProgramTest, ScreenLinesWindowMovesByItsTitleLine) {
  console.Drag(8, 40, 4, 40);
  console.Then([](const Screen& shown) {
    EXPECT_NE(shown.RowText(0, 4).find("Screen Lines"), std::string::npos);
    // The option row moves with the window, from row 10 to row 6.
    EXPECT_EQ(SelectedOnRow(shown, kOptionRow - 4), "25");
  });
  // Keys after the drag still reach the moved dialog: Down selects 43 and Enter accepts.
  console.Press(kDown).Press(kEnter);
  const ScreenLinesChoice choice = ChooseScreenLines(program);
  EXPECT_TRUE(choice.ok);
  EXPECT_EQ(choice.lines, 43);
  EXPECT_EQ(console.pending(), 0u);
}

// On OK, ChangeScreenLines writes the choice into the settings and resizes the program's screen.
TEST_F(ProgramTest, ScreenLinesOkSetsTheChosenScreenLinesAndCancelChangesNothing) {
  console.Press(kDown).Press(kEnter);
  ChangeScreenLines(program);
  EXPECT_EQ(program.settings.screenLines, 43);
  EXPECT_EQ(program.screen().lines(), 43);

  // On 43 lines the window sits round row 21; 43 is selected.
  console.Then([](const Screen& shown) {
    // On 43 lines the title moves from row 8 down 9 rows, which is (43 - 25) / 2, to row 17, and
    // the option row moves from 10 to 19.
    EXPECT_NE(shown.RowText(0, 17).find("Screen Lines"), std::string::npos);
    EXPECT_EQ(SelectedOnRow(shown, 19), "43");
  });
  // The dialog opens on the current 43. Down then Escape cancels, so the settings and the screen
  // keep 43.
  console.Press(kDown).Press(kEscape);
  ChangeScreenLines(program);
  EXPECT_EQ(program.settings.screenLines, 43);
  EXPECT_EQ(program.screen().lines(), 43);

  // From 43, Up gives 25 and a second Up wraps to 50; Space on the option accepts.
  console.Press(kUp).Press(kUp).Press(kSpace);
  ChangeScreenLines(program);
  EXPECT_EQ(program.settings.screenLines, 50);
  EXPECT_EQ(program.screen().lines(), 50);
}

TEST_F(ProgramTest, ScreenLinesTheDisplayCannotShowAreRefusedAndTheDialogComesBack) {
  // On a 40-line console, 43 and 50 lines cannot be shown.
  console.SetSize({80, 40});
  console.Press(kDown).Press(kEnter);
  console.Then([](const Screen& shown) {
    bool found = false;
    for (int row = 1; row <= shown.lines(); ++row) {
      // The message may land on any row, so every shown row is searched. Once it is found, ||
      // skips the remaining searches.
      found = found || shown.RowText(0, row).find(
                           "Your equipment does not support the requested display size") !=
                           std::string::npos;
    }
    EXPECT_TRUE(found);
  });
  // Enter dismisses the message, and the dialog comes back instead of ChangeScreenLines returning.
  console.Press(kEnter);
  // The dialog again, with the old lines selected.
  console.Then([](const Screen& shown) { EXPECT_EQ(SelectedOnRow(shown, kOptionRow), "25"); });
  // Right Right selects 50, the first Enter is refused again, and the second Enter dismisses that
  // message. The dialog then shows 25 again, not the 50 just picked.
  console.Press(kRight).Press(kRight).Press(kEnter).Press(kEnter);
  console.Then([](const Screen& shown) { EXPECT_EQ(SelectedOnRow(shown, kOptionRow), "25"); });
  console.Press(kEscape);
  ChangeScreenLines(program);
  EXPECT_EQ(program.settings.screenLines, 25);
  EXPECT_EQ(program.screen().lines(), 25);
  EXPECT_EQ(console.pending(), 0u);
  // One beep for each of the two refusals. The settings and the screen stay at 25 because Escape
  // ended the dialog.
  EXPECT_EQ(console.beeps(), 2);
}

}  // namespace
}  // namespace kestra::shell
