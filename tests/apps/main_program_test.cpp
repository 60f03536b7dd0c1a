/*
 * Runs the whole program through RunKestra, using ProgramTest's scripted console and its temporary
 * data directory. Each test first queues keys, typed text, resizes and captures on the console,
 * then calls Run, which plays that queue; a capture holds the screen as it stood at that point in
 * the queue, and is compared with a golden file or searched for text. Results are read from the
 * exit status, the files left in dir, the queue's leftover keys and program's settings and screen.
 */
#include "kestra/main_program.h"

#include <gtest/gtest.h>

#include "console/golden.h"
#include "console/keys.h"
#include "shell/program_fixture.h"
#include "support/temp_dir.h"

namespace kestra::shell {
namespace {

using testing::FromHex;

class MainProgramTest : public ProgramTest {
 protected:
  int Run(std::string_view commandLine = "") {
    int status = RunKestra(program, commandLine);
    return status;
  }
  // The 62-byte index a first run writes: ten given bytes followed by 52 zeros.
  static std::string Header() {
    return FromHex("05 00 ff ff ff ff 00 00 00 00") + std::string(52, '\0');
  }
  // Most tests end their script with Ctrl-X so that Run returns with status 0.
  const int ctrlX = console::CtrlKey('x');
};

TEST_F(MainProgramTest, AFirstRunCreatesTheIndexAndShowsTheMainScreen) {
  // The capture is queued before Ctrl-X, so it holds the main screen the first run draws.
  console.Capture().Press(ctrlX);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(dir.Read("kestra.dat"), Header());
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(::kestra::testing::MatchesGolden("shell/main_screen.txt", console.captures()[0]));
}

TEST_F(MainProgramTest, AnExistingIndexIsReadAndKeptAsItIs) {
  dir.Write("KESTRA.DAT", Header());
  console.Press(ctrlX);
  EXPECT_EQ(Run(), 0);
  // The file is found under its upper-case name, and no second, lower-case index is written.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"KESTRA.DAT"});
}

TEST_F(MainProgramTest, AnIndexOfAnotherVersionEndsTheRunWithItsMessageOnScreen) {
  // It differs from Header only in its first byte; the run ends with status 1 and leaves the file
  // exactly as it was.
  const std::string old = FromHex("04 00 ff ff ff ff") + std::string(56, '\0');
  dir.Write("kestra.dat", old);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Text(1, 3),
            "Reading Kestra.dat\n"
            "The file 'Kestra.dat' is the wrong format.  Convert your data files to\n"
            "version 5, using KESMEND.EXE, then try again.");
  EXPECT_EQ(dir.Read("kestra.dat"), old);
}

TEST_F(MainProgramTest, AScreenSizeTheDisplayRefusesEndsTheRunBeforeTheIndex) {
  // Both switches are refused, the second with no number at all, even though the console is 80 x
  // 45; the typed x is taken by the wait behind "Press a key", leaving nothing pending.
  for (const char* line : {"/L 30", "/l"}) {
    SCOPED_TRACE(line);
    console.SetSize({80, 45});
    console.Type("x");
    EXPECT_EQ(Run(line), 1);
    EXPECT_EQ(Text(1, 1),
              "Your equipment does not support the requested display size.  Press a key.");
    EXPECT_EQ(console.pending(), 0u);  // the key was waited for
    EXPECT_FALSE(dir.Has("kestra.dat"));
  }
}

TEST_F(MainProgramTest, AWindowTooSmallIsWaitedForAndTheProgramStartsWhenItGrows) {
  struct Case {
    const char* line;
    console::ScreenSize before;
    console::ScreenSize after;
    int lines;
  };
  // In each case the window is too small at first and large enough after the resize; in the last,
  // 70 columns are too narrow, and a window of 100 x 52 is then enough for 50 lines.
  for (const Case& c : {Case{"", {80, 24}, {80, 25}, 25}, Case{"/L 43", {80, 30}, {80, 43}, 43},
                        Case{"/l 50", {70, 60}, {100, 52}, 50}}) {
    SCOPED_TRACE(c.line);
    console.SetSize(c.before);
    // A key at the notice is dropped; the main screen comes once the window is large enough.
    console.Press(ctrlX).Resize(c.after).Capture().Press(ctrlX);
    EXPECT_EQ(Run(c.line), 0);
    EXPECT_EQ(program.screen().lines(), c.lines);
    ASSERT_FALSE(console.captures().empty());
    EXPECT_NE(console.captures().back().find("QUILLFUND 5.92"), std::string::npos);
    EXPECT_EQ(dir.Read("kestra.dat"), Header());
  }
}

TEST_F(MainProgramTest, GivingUpTheWaitForALargerWindowEndsWithTheEquipmentMessage) {
  // With Esc, the x before it is dropped and the y after it stays queued; without any keys,
  // running out of input gives up the wait in the same way.
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Esc" : "input ends");
    console.SetSize({80, 45});
    if (escape) console.Type("x").Press(console::kEscape).Type("y");
    EXPECT_EQ(Run("/L 50"), 1);
    EXPECT_EQ(Text(1, 2),
              "Your equipment does not support the requested display size.\n"
              "This terminal is 80 x 45; 50 lines need 80 x 50.");
    EXPECT_EQ(console.pending(), escape ? 1u : 0u);  // no key is waited for after Esc
    EXPECT_FALSE(dir.Has("kestra.dat"));
  }
}

TEST_F(MainProgramTest, FortyThreeLinesGiveAFortyThreeLineMainScreen) {
  console.Press(ctrlX);
  EXPECT_EQ(Run("/L 43"), 0);
  EXPECT_EQ(program.screen().lines(), 43);
}

TEST_F(MainProgramTest, NoSoundLeavesSoundOnUncheckedUntilChosen) {
  // With /ns the first capture shows Sound On unchecked; choosing it with s turns sound on, so the
  // second capture shows the check.
  console.Press(console::AltKey('m')).Capture().Type("s").Press(console::AltKey('m')).Capture();
  console.Press(console::kEscape).Press(ctrlX);
  EXPECT_EQ(Run("kestra /ns"), 0);
  ASSERT_EQ(console.captures().size(), 2u);
  EXPECT_NE(console.captures()[0].find("│ Sound On"), std::string::npos);
  EXPECT_NE(console.captures()[1].find("│√Sound On"), std::string::npos);
  EXPECT_FALSE(program.settings.soundOff);
}

TEST_F(MainProgramTest, ScreenLinesFromTheMenuRedrawsTheMainScreenAtTheNewSize) {
  // Alt+M, Screen Lines (its access letter is L), Down to 43 lines, Enter for OK.
  console.Press(console::AltKey('m')).Type("l").Press(console::kDown).Press(console::kEnter);
  console.Capture().Press(ctrlX);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(program.screen().lines(), 43);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_NE(console.captures()[0].find("QUILLFUND 5.92"), std::string::npos);
}

TEST_F(MainProgramTest, ScreenColorsFromTheMenuChangesTheColoursOfTheMainScreen) {
  // Alt+M, Screen Colors (access letter C), 1 for the background, 4, Enter, then Esc.
  console.Press(console::AltKey('m')).Type("c").Type("1").Type("4").Press(console::kEnter);
  console.Press(console::kEscape).Press(ctrlX);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(program.settings.colors.back, 4);
  // The cell at (3, 1) is drawn in colour 15 on the new background 4.
  EXPECT_EQ(program.screen().At(3, 1).attribute, console::MakeAttribute(15, 4));
  EXPECT_FALSE(dir.Has("kestra.cfg"));  // not saved without S
}

TEST_F(MainProgramTest, TheAnalysisMenuAndItsFirstDialogAsTheSwitchShowsThem) {
  // Alt+A opens the fourth menu; H chooses Holdings, whose dialog is captured, then OK and the
  // destination dialog, captured and cancelled.
  console.Press(console::AltKey('a')).Capture().Type("h").Capture();
  console.Press(console::kEnter).Capture().Press(console::kEscape).Press(ctrlX);
  EXPECT_EQ(Run("/x"), 0);
  ASSERT_EQ(console.captures().size(), 3u);
  // Captures are numbered in the order they were queued: 0 the menu, 1 the Holdings dialog, 2 the
  // destination dialog.
  EXPECT_TRUE(::kestra::testing::MatchesGolden("shell/analysis_destination_dialog.txt",
                                               console.captures()[2]));
  EXPECT_TRUE(::kestra::testing::MatchesGolden("shell/analysis_menu.txt", console.captures()[0]));
  EXPECT_TRUE(::kestra::testing::MatchesGolden("shell/analysis_holdings_dialog.txt",
                                               console.captures()[1]));
}

TEST_F(MainProgramTest, TransactionsNeedingAnOpenFileAreGreyed) {
  console.Press(console::AltKey('t')).Capture().Press(console::kEscape).Press(ctrlX);
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(
      ::kestra::testing::MatchesGolden("shell/transactions_menu.txt", console.captures()[0]));
}

TEST_F(MainProgramTest, AMonochromeDisplayGreysScreenColorsAndIgnoresTheConfiguration) {
  // The file asks for foreground 3, yet a monochrome run keeps 7 on 0.
  dir.Write("kestra.cfg", "\"fore: \",3\r\n");
  program.settings.monochrome = true;
  console.Press(ctrlX);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(program.settings.colors.fore, 7);
  EXPECT_EQ(program.settings.colors.back, 0);
  EXPECT_EQ(program.menu.State(3, 4), 0);
}

}  // namespace
}  // namespace kestra::shell
