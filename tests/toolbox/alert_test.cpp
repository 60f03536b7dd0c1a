/*
 * Tests alert boxes two ways: first the pure geometry calculation, then `ShowAlert` run through
 * the `ToolboxTest` fixture with keys and clicks queued on the fake console in advance.
 * `ShowAlert` returns the 1-based number of the chosen button, or 0 when the box cannot be shown.
 * Captured screens are compared with golden files, and the screen dump afterwards is compared with
 * the one taken before. That comparison checks that the alert puts back whatever it covered.
 */
#include "toolbox/alert.h"

#include <gtest/gtest.h>

#include "console/golden.h"
#include "console/keys.h"
#include "toolbox/dialog.h"
#include "toolbox_fixture.h"

namespace kestra::toolbox {
namespace {

using namespace kestra::console;

// The inside rectangle reads `{top, left, bottom, right}`, with an inside width of `width + 2`: 23
// gives columns 28 to 52 and 43 gives 18 to 62. The bottom row is 13 on 25 lines and 22 on 43.
// Longer text raises the top from 11 to 9, 7, 3, 2 and 1, and at 800 characters it no longer fits.
// At width 0, 74 characters stay on one line (3 to 78) while 75 wrap (4 to 77). Two labels at
// width 0 do not fit.
TEST(AlertGeometry, GrowsWithTheTextAndRefusesWhatDoesNotFit) {
  struct Case {
    int length, width;
    std::vector<std::string> labels;
    int lines;
    AlertGeometry expected;
  };
  const Case cases[] = {
      {20, 23, {"OK", "Cancel", ""}, 25, {{11, 28, 13, 52}, false, true}},
      {20, 0, {"OK", "Cancel", ""}, 25, {{11, 30, 13, 51}, false, false}},
      {150, 0, {"", "", ""}, 25, {{9, 4, 13, 77}, true, true}},
      {74, 0, {"", "", ""}, 25, {{10, 3, 13, 78}, false, true}},
      {75, 0, {"", "", ""}, 25, {{10, 4, 13, 77}, true, true}},
      {20, 23, {"OK", "Cancel", ""}, 43, {{20, 28, 22, 52}, false, true}},
      {30, 47, {"OK", "Send FormFeed 1st", "Cancel"}, 25, {{11, 16, 13, 64}, false, true}},
      {25, 43, {"Append", "Overwrite", "Cancel"}, 25, {{11, 18, 13, 62}, false, true}},
      {300, 0, {"", "", ""}, 25, {{7, 4, 13, 77}, true, true}},
      {600, 0, {"", "", ""}, 25, {{3, 4, 13, 77}, true, true}},
      {700, 0, {"", "", ""}, 25, {{2, 4, 13, 77}, true, true}},
      {800, 0, {"", "", ""}, 25, {{1, 4, 13, 77}, true, false}},
  };
  for (const Case& c : cases) {
    const AlertGeometry g = ComputeAlertGeometry(c.length, c.width, c.labels, c.lines);
    const std::string what = std::to_string(c.length) + " characters, width " +
                             std::to_string(c.width) + ", " + std::to_string(c.lines) + " lines";
    EXPECT_EQ(g.inside.top, c.expected.inside.top) << what;
    EXPECT_EQ(g.inside.bottom, c.expected.inside.bottom) << what;
    EXPECT_EQ(g.inside.left, c.expected.inside.left) << what;
    EXPECT_EQ(g.inside.right, c.expected.inside.right) << what;
    EXPECT_EQ(g.wrapped, c.expected.wrapped) << what;
    EXPECT_EQ(g.fits, c.expected.fits) << what;
  }
}

// Every row is labelled with its number and the cursor is left at 7,30, so any cell or cursor
// position the alert fails to restore shows up in `Dump`.
class Alert : public ToolboxTest {
 protected:
  Alert() {
    display.screen().SetLines(25);
    display.screen().SetColor(7, 1);
    display.screen().ClearScreen();
    for (int row = 1; row <= 25; ++row) {
      display.screen().PutText(row, 1, "background row " + std::to_string(row), 0x17);
    }
    display.screen().Locate(7, 30);
  }
};

// Esc picks Cancel, 2, and Enter the highlighted OK, 1. The cursor comes back at column 1, so the
// test moves it to 30 before comparing dumps. Tab, Tab, Shift-Tab, Enter ends on Cancel: with two
// buttons the second Tab wraps back to OK.
TEST_F(Alert, ShortTextWithTwoButtons) {
  const std::string before = Dump();
  console.Capture().Press(kEscape);
  EXPECT_EQ(ShowAlert(ui, "Delete this record?!", "OK", "Cancel", "", 23), 2);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(testing::MatchesGolden("toolbox/alert_short.txt", console.captures()[0]));
  EXPECT_EQ(display.screen().cursorRow(), 7);
  EXPECT_EQ(display.screen().cursorColumn(), 1);
  display.screen().Locate(7, 30);
  EXPECT_EQ(Dump(), before);

  console.Press(kEnter);
  EXPECT_EQ(ShowAlert(ui, "Delete this record?!", "OK", "Cancel", "", 23), 1);
  console.Press(kTab).Press(kSpace);
  EXPECT_EQ(ShowAlert(ui, "Delete this record?!", "OK", "Cancel", "", 23), 2);
  console.Press(kTab).Press(kTab).Press(kShiftTab).Press(kEnter);
  EXPECT_EQ(ShowAlert(ui, "Delete this record?!", "OK", "Cancel", "", 23), 2);
}

// A width of 0 is too narrow for two buttons (`fits` is false in the geometry above), so nothing
// is drawn and the queued Enter is left unread.
TEST_F(Alert, TooNarrowForItsButtonsShowsNothing) {
  const std::string before = Dump();
  console.Press(kEnter);
  EXPECT_EQ(ShowAlert(ui, "Delete this record?!", "OK", "Cancel", "", 0), 0);
  EXPECT_EQ(console.pending(), 1u);  // no key was taken
  EXPECT_EQ(Dump(), before);
}

// This 150-character text with the default labels is the wrapped geometry case `{9, 4, 13, 77}`.
TEST_F(Alert, LongTextIsWrappedInAWideBox) {
  const std::string text =
      "This function will import data.  First, I will close all files.  If a file is currently "
      "open, you will have to reopen it when I am finished.  Proceed?";
  ASSERT_EQ(text.size(), 150u);
  console.Capture().Press(kEnter);
  EXPECT_EQ(ShowAlert(ui, text), 1);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(testing::MatchesGolden("toolbox/alert_long.txt", console.captures()[0]));
}

TEST_F(Alert, ALongWordNeverCostsTheTextItsEnd) {
  // The box has two text rows; kept whole, the path pushes "be written (error 53)." onto a third.
  const std::string path = "/home/anna/Documents/Finance/Reports/2025/growth-listing-all.csv";
  const std::string text = "The file " + path + " cannot be written (error 53).";
  const std::string thirdOfRows = "The file " + std::string(140, 'x') + " cannot";
  for (const std::string& t : {text, thirdOfRows}) {
    SCOPED_TRACE(t);
    // The text rows inside the box (columns 4 to 77), from the row under its top to the rule.
    std::string shown;
    // Runs when the alert waits for its key. Text rows are those whose third character is the
    // code-page vertical bar, and `substr(3, 74)` takes columns 4 to 77.
    console.Then([&shown](const Screen& screen) {
      for (int row = 1; row <= screen.lines(); ++row) {
        const std::string line = screen.RowText(screen.visiblePage(), row);
        if (line[2] != '\xB3') continue;  // not a text row of the box
        shown += line.substr(3, 74);
      }
    });
    console.Press(kEnter);
    EXPECT_EQ(ShowAlert(ui, t), 1);
    // Every character of the text is there, in order, broken anywhere if need be.
    const auto letters = [](std::string_view s) {
      std::string kept;
      for (const char c : s) {
        if (c != ' ') kept += c;
      }
      return kept;
    };
    EXPECT_NE(letters(shown).find(letters(t)), std::string::npos) << shown;
  }
}

// With no labels there is one OK: Esc gives 1, and so do `'x'`, Tab, Enter, with all three keys
// consumed.
TEST_F(Alert, NoLabelsGiveOneOkForEnterAndEsc) {
  console.Press(kEscape);
  EXPECT_EQ(ShowAlert(ui, "Invalid date"), 1);
  console.Press('x').Press(kTab).Press(kEnter);
  EXPECT_EQ(ShowAlert(ui, "Invalid date"), 1);
  EXPECT_EQ(console.pending(), 0u);
}

// Lower-case "cancel" still counts as Cancel for Esc (3). The click goes to row 13, four columns
// into where `EvenButtonColumns` puts the second button within the 45-column inside that starts at
// column 18.
TEST_F(Alert, EscChoosesCancelWhereverItStandsAndAClickChoosesItsButton) {
  console.Press(kEscape);
  EXPECT_EQ(ShowAlert(ui, "This file already exists.", "Append", "Overwrite", "cancel", 43), 3);
  console.Press(kTab).Press(kEscape);  // no Cancel: Esc takes the highlighted button
  EXPECT_EQ(ShowAlert(ui, "Make a choice", "Yes", "No", "", 30), 2);
  // "Overwrite" stands second on row 13 of the box (columns 18-62).
  const std::vector<int> columns = EvenButtonColumns(45, {"Append", "Overwrite", "Cancel"});
  console.Click(13, 18 + columns[1] - 1 + 4);
  EXPECT_EQ(ShowAlert(ui, "This file already exists.", "Append", "Overwrite", "Cancel", 43), 2);
  console.Click(12, 40).Click(3, 3).Press(kEnter);  // clicks off the buttons do nothing
  EXPECT_EQ(ShowAlert(ui, "This file already exists.", "Append", "Overwrite", "Cancel", 43), 1);
}

// No keys are queued, so input ends at once: the two-button alert answers 2 (Cancel), as Esc
// would, and the single-OK alert answers 1.
TEST_F(Alert, EndOfInputAnswersLikeEsc) {
  EXPECT_EQ(ShowAlert(ui, "Delete this record?!", "OK", "Cancel", "", 23), 2);
  EXPECT_EQ(ShowAlert(ui, "Invalid date"), 1);
}

}  // namespace
}  // namespace kestra::toolbox
