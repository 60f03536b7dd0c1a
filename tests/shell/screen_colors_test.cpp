#include "shell/screen_colors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/golden.h"
#include "console/keys.h"
#include "platform/message_sink.h"
#include "program_fixture.h"
#include "shell/colors.h"
#include "shell/configuration.h"

namespace kestra::shell {
namespace {

using console::MakeAttribute;

// The colours page runs on the fixture's 25-line screen, with the colour defaults.

// Checks at this point of the script that a row of the screen as shown reads `expected`.
void ExpectRowShown(console::HeadlessConsole& console, int row, std::string expected) {
  console.Then([row, expected](const console::Screen& shown) {
    std::string text = shown.RowText(shown.visiblePage(), row);
    text.erase(text.find_last_not_of(' ') + 1);
    EXPECT_EQ(text, expected) << "row " << row;
  });
}

// Checks at this point of the script that some row of the screen as shown holds `expected`.
void ExpectShownSomewhere(console::HeadlessConsole& console, std::string expected) {
  console.Then([expected](const console::Screen& shown) {
    bool found = false;
    for (int row = 1; row <= shown.lines(); ++row) {
      found = found || shown.RowText(shown.visiblePage(), row).find(expected) != std::string::npos;
    }
    EXPECT_TRUE(found) << expected;
  });
}

TEST_F(ProgramTest, ColorsPageShowsTheChartAndTheNineSettings) {
  console.Capture().Press(console::kEscape);
  ChangeScreenColors(program);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(testing::MatchesGolden("shell/screen_colors.txt", console.captures()[0]));
}

TEST_F(ProgramTest, ColorsPageChartFillsTheLast16RowsOfAnyScreen) {
  ASSERT_TRUE(display.SetLines(50).ok());
  program.settings.screenLines = 50;
  console.Press(console::kEscape);
  ChangeScreenColors(program);
  const console::Screen& s = program.screen();
  EXPECT_EQ(Text(34, 35), "\n      Background  |          Foreground (Add 16 to make blink)");
  // Each background's rows are drawn on it, the labels in the opposite colour and every number
  // in its own colour; the numbers run " 0  1 ... 15 " from column 21.
  for (int b = 0; b < 8; ++b) {
    SCOPED_TRACE(b);
    const int row = 35 + 2 * b;
    for (int col = 1; col <= 80; ++col) {
      EXPECT_EQ(console::BackgroundOf(s.At(row, col).attribute), b) << col;
      EXPECT_EQ(console::BackgroundOf(s.At(row + 1, col).attribute), b) << col;
    }
    EXPECT_EQ(s.At(row, 19).glyph, '|');
    EXPECT_EQ(s.At(row, 19).attribute, MakeAttribute(b ^ 7, b));
    EXPECT_EQ(s.At(row + 1, 11).glyph, '0' + b);
    EXPECT_EQ(s.At(row + 1, 11).attribute, MakeAttribute(b ^ 7, b));
    EXPECT_EQ(s.At(row + 1, 19).attribute, MakeAttribute(b ^ 7, b));
    for (int f = 0; f < 16; ++f) {
      const int last = f < 10 ? 22 + 3 * f : 53 + 4 * (f - 10);  // the number's last digit
      EXPECT_EQ(s.At(row + 1, last).glyph, '0' + f % 10) << f;
      EXPECT_EQ(s.At(row + 1, last).attribute, MakeAttribute(f, b)) << f;
    }
  }
}

// Each item asks for its value on row 9 and takes the highest value allowed; one more is refused
// with "Invalid Selection" and the same request comes again.
TEST_F(ProgramTest, ColorsPageEachItemAsksForItsSettingWithinItsRange) {
  const struct {
    char key;
    std::string request;
    int16_t ColorSettings::*member;
    int highest;
  } items[] = {
      {'1', "Input new background color (0 to 7)", &ColorSettings::back, 7},
      {'2', "Input new foreground color (0 to 15)", &ColorSettings::fore, 15},
      {'3', "Input new menu background color (0 to 7)", &ColorSettings::menuback, 7},
      {'4', "Input new menu foreground color (0 to 15)", &ColorSettings::menufore, 15},
      {'5', "Input new border color (0 to 15)", &ColorSettings::border, 15},
      {'6', "Input new user input color (0 to 31)", &ColorSettings::intense, 31},
      {'7', "Input new disabled menu item color (0 to 31)", &ColorSettings::disabled, 31},
      {'8', "Input new column title color (0 to 31)", &ColorSettings::column, 31},
      {'9', "Input new prompt color (0 to 31)", &ColorSettings::prompt, 31},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(item.key);
    program.settings.colors = ColourDefaults();
    const std::string asked = "Select: " + std::string(1, item.key) + "  " + item.request + ": ";
    const std::string tooHigh = std::to_string(item.highest + 1);
    console.Type(std::string(1, item.key));
    ExpectRowShown(console, 9, asked.substr(0, asked.size() - 1));
    console.Type(tooHigh).Press(console::kEnter);
    ExpectShownSomewhere(console, "Invalid Selection");
    console.Press(console::kEnter);
    ExpectRowShown(console, 9, asked.substr(0, asked.size() - 1));
    console.Type(std::to_string(item.highest)).Press(console::kEnter).Press(console::kEscape);
    ChangeScreenColors(program);
    EXPECT_EQ(program.settings.colors.*item.member, item.highest);
    EXPECT_EQ(console.pending(), 0u);
  }
}

// Answers for the background (0 to 7): a number read from the text, rounded halves to even.
TEST_F(ProgramTest, ColorsPageAnswersAreReadAsNumbersRoundedHalvesToEven) {
  const struct {
    std::string answer;
    int16_t back;  // the setting afterwards (the default is 1)
    bool refused;
  } cases[] = {
      {"5", 5, false},   {" 5", 5, false}, {"6.5", 6, false},  {"7.5", 1, true},
      {"abc", 0, false}, {"5x", 5, false}, {"-0.4", 0, false}, {"-1", 1, true},
      {"1 0", 1, true},  {"8", 1, true},   {"1e9", 1, true},   {"99999999999999999999", 1, true},
      {"3e0", 3, false}, {"+2", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    program.settings.colors = ColourDefaults();
    const int beepsBefore = console.beeps();
    // A refusal is answered with OK and the request is then left empty; an accepted answer
    // redraws the page, whose key wait ignores both Enters.
    console.Type("1").Type(c.answer).Press(console::kEnter).Press(console::kEnter);
    console.Press(console::kEnter).Press(console::kEscape);
    ChangeScreenColors(program);
    EXPECT_EQ(program.settings.colors.back, c.back);
    EXPECT_EQ(console.beeps() - beepsBefore, c.refused ? 1 : 0);  // the alert's beep
  }
}

TEST_F(ProgramTest, ColorsPageForegroundRefuses40AndAnEmptyAnswerChangesNothing) {
  console.Type("2").Type("40").Press(console::kEnter);
  ExpectShownSomewhere(console, "Invalid Selection");
  console.Press(console::kEnter).Press(console::kEnter).Press(console::kEscape);
  ChangeScreenColors(program);
  EXPECT_EQ(program.settings.colors.fore, 7);

  console.Type("2").Press(console::kEnter).Press(console::kEscape);
  ChangeScreenColors(program);
  EXPECT_EQ(program.settings.colors.fore, 7);
  EXPECT_EQ(console.beeps(), 1);
}

TEST_F(ProgramTest, ColorsPageEchoesTypingInTheInputColourAndTakesItBack) {
  program.settings.colors.intense = 14;
  console.Type("8").Type("12");
  console.Then([](const console::Screen& shown) {
    const std::string row = shown.RowText(0, 9);
    const size_t at = row.find(": 12");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(shown.At(0, 9, static_cast<int>(at) + 3).attribute, MakeAttribute(14, 1));
    EXPECT_EQ(shown.At(0, 9, static_cast<int>(at) + 1).attribute, MakeAttribute(2, 1));
    EXPECT_TRUE(shown.cursorVisible());
  });
  console.Press(console::kBackspace).Press(console::kBackspace).Type("3").Press(console::kEnter);
  console.Press(console::kEscape);
  ChangeScreenColors(program);
  EXPECT_EQ(program.settings.colors.column, 3);
}

TEST_F(ProgramTest, ColorsPageTakesTheEndOfInputAsAnEmptyAnswer) {
  console.Type("9").Type("3");  // the script ends while the answer is typed
  ChangeScreenColors(program);
  EXPECT_EQ(program.settings.colors.prompt, 2);
}

TEST_F(ProgramTest, ColorsPageRedrawsTheSettingsInTheNewColoursAfterAChange) {
  console.Type("1").Type("3").Press(console::kEnter);
  console.Type("2").Type("14").Press(console::kEnter);
  console.Capture().Press(console::kEscape);
  ChangeScreenColors(program);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(testing::MatchesGolden("shell/screen_colors_changed.txt", console.captures()[0]));
}

TEST_F(ProgramTest, ColorsPageSelectIgnoresOtherKeys) {
  console.Capture();
  // Del comes through the wait (its scan code spells "S") but saves nothing.
  console.Type("0x?").Press(console::kF1).Press(console::kDelete).Press(console::kEnter);
  console.Capture().Press(console::kEscape);
  ChangeScreenColors(program);
  ASSERT_EQ(console.captures().size(), 2u);
  EXPECT_EQ(console.captures()[0], console.captures()[1]);
  EXPECT_FALSE(dir.Has("kestra.cfg"));
  EXPECT_EQ(program.settings.colors.back, ColourDefaults().back);
}

TEST_F(ProgramTest, ColorsPageKeySSavesTheNineSettingsAndThePageStays) {
  dir.Write("KESTRA.CFG", "\"fore: \",3\r\n");
  console.Type("2").Type("14").Press(console::kEnter);
  console.Type("9").Type("3").Press(console::kEnter);
  console.Capture().Type("s").Capture().Press(console::kEscape);
  ChangeScreenColors(program);
  // The existing file is overwritten under its own name.
  EXPECT_EQ(dir.Read("KESTRA.CFG"),
            "\"fore: \",14\r\n\"back: \",1\r\n\"border: \",5\r\n\"intense: \",15\r\n"
            "\"disabled: \",8\r\n\"column: \",4\r\n\"prompt: \",3\r\n\"menuback: \",7\r\n"
            "\"menufore: \",0\r\n");
  ASSERT_EQ(console.captures().size(), 2u);
  // The working window is gone and the page is as it was.
  EXPECT_EQ(console.captures()[0], console.captures()[1]);
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

TEST_F(ProgramTest, ColorsPageEscWithoutSaveKeepsTheChangesForTheRun) {
  const std::string saved = "\"fore: \",3\r\n\"back: \",0\r\n";
  dir.Write("kestra.cfg", saved);
  console.Type("3").Type("2").Press(console::kEnter);
  console.Type("4").Type("15").Press(console::kEnter);
  console.Type("6").Type("30").Press(console::kEnter);
  console.Type("7").Type("9").Press(console::kEnter).Press(console::kEscape);
  ChangeScreenColors(program);
  EXPECT_EQ(program.settings.colors.menuback, 2);
  EXPECT_EQ(program.settings.colors.menufore, 15);
  // The menu bar and the windows have the new colours.
  const toolbox::MenuColors& menu = program.menu.colors();
  EXPECT_EQ(menu.item.fore, 15);
  EXPECT_EQ(menu.item.back, 2);
  EXPECT_EQ(menu.item.highlight, 30);
  EXPECT_EQ(menu.disabled, 9);
  EXPECT_EQ(menu.selected.fore, 2);
  EXPECT_EQ(menu.selected.back, 15);
  EXPECT_EQ(program.ui.palette().fore, 15);
  EXPECT_EQ(program.ui.palette().back, 2);
  EXPECT_EQ(program.screen().textWindowTop(), 1);
  EXPECT_EQ(program.screen().textWindowBottom(), 25);
  // The next start reads the file as it was.
  EXPECT_EQ(dir.Read("kestra.cfg"), saved);
  platform::CapturingSink sink;
  const ColorSettings next = ReadConfiguration(program.files, sink, false);
  EXPECT_EQ(next.fore, 3);
  EXPECT_EQ(next.menuback, ColourDefaults().menuback);
}

TEST_F(ProgramTest, ColorsPageReportsAFileThatCannotBeWritten) {
  std::filesystem::create_directory(dir / "kestra.cfg");
  console.Type("S");
  ExpectShownSomewhere(console, "Error: The file Kestra.cfg could not be written.");
  console.Press(console::kEnter).Press(console::kEscape);
  ChangeScreenColors(program);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

}  // namespace
}  // namespace kestra::shell
