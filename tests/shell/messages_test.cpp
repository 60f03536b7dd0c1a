/*
 * Checks the shell's waiting and messaging services on the ProgramTest console. WaitForKey filters
 * and echoes keys and plays a tune while idle. Also covered are PressAnyKey, the centred
 * WorkingMessage, ScreenSink's batched redraws, alerts, and trapped probes that return failure as
 * a value.
 */
#include "shell/messages.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "engine/program_title.h"
#include "program_fixture.h"
#include "shell/main_screen.h"
#include "shell/screen_sink.h"
#include "shell/trapped_operations.h"

namespace kestra::shell {
namespace {

using namespace std::chrono_literals;

TEST_F(ProgramTest, WaitForKeyTakesOnlyAllowedKeysInEitherCase) {
  // Letters that are not allowed, PageDown and the mouse click and release are all consumed and
  // skipped; n comes back upper-cased.
  console.Type("xq").Press(console::kPageDown).Click(3, 3).Release(3, 3).Type("n");
  EXPECT_EQ(WaitForKey(program, "", "YN"), 'N');
  EXPECT_EQ(console.pending(), 0u);
  console.Type("y");
  EXPECT_EQ(WaitForKey(program, "", "YN"), 'Y');
  console.Press(console::kPageUp);
  // An empty allowed set takes any key, including a special one.
  EXPECT_EQ(WaitForKey(program, "", ""), console::kPageUp);
  EXPECT_EQ(WaitForKey(program, "", ""), console::kEscape);  // the end of input
}

TEST_F(ProgramTest, WaitForKeyShowsItsPromptAndEchoesTheKey) {
  program.settings.colors.prompt = 2;
  program.settings.colors.intense = 15;
  program.screen().Locate(3, 1);
  console.Type("s");
  // The prompt is drawn at column 1 in the prompt colour, then a blank, and the key echoes at
  // column 9 in the intense colour.
  EXPECT_EQ(WaitForKey(program, "Select:", "123456789S\x1b"), 'S');
  EXPECT_EQ(Text(3, 3), "Select: S");
  const console::Screen& s = program.screen();
  EXPECT_EQ(s.At(3, 1).attribute, console::MakeAttribute(2, program.settings.colors.back));
  EXPECT_EQ(s.At(3, 9).attribute, console::MakeAttribute(15, program.settings.colors.back));
  EXPECT_FALSE(s.cursorVisible());
  console.Press(console::kEnter);
  WaitForKey(program, "Again:", "");
  EXPECT_EQ(s.cursorRow(), 4);  // Enter ends the line instead of being echoed
}

TEST_F(ProgramTest, AnIdleWaitPlaysTheTuneEvery299SecondsOnlyWithSound) {
  // The idle spans add up to 298, 300, 599 and 699 seconds, crossing 299 and 598 once each, so the
  // beep count reaches two before a is read.
  console.Idle(298s).Idle(2s).Idle(299s).Idle(100s).Type("a");
  EXPECT_EQ(WaitForKey(program, "", ""), 'A');
  EXPECT_EQ(console.beeps(), 2);
  program.settings.soundOff = true;
  console.Idle(1000s).Type("b");
  EXPECT_EQ(WaitForKey(program, "", ""), 'B');
  EXPECT_EQ(console.beeps(), 2);
}

TEST_F(ProgramTest, PressAnyKeyAsksAtColumn29AndBlanksTheRowAfter) {
  program.screen().Locate(10, 1);
  // This runs while the key is awaited: the request starts at column 29, which is index 28 of the
  // row.
  console.Then([](const console::Screen& shown) {
    EXPECT_EQ(shown.RowText(0, 10).substr(28, 23), "Press a key to continue");
  });
  console.Type("x");
  PressAnyKey(program);
  EXPECT_EQ(Text(10, 10), "");
  EXPECT_EQ(program.screen().cursorRow(), 10);
  EXPECT_EQ(program.screen().cursorColumn(), 1);
}

TEST_F(ProgramTest, TheWorkingMessageSitsAtTheMiddleRowUntilItGoes) {
  program.settings.screenLines = 25;
  (void)program.display().SetLines(25);
  const std::string before = Dump();
  {
    WorkingMessage working(program, "Reading...");
    // Inside columns 35 to 46 on row 12: a blank each side of the text.
    EXPECT_EQ(program.screen().RowText(0, 12).substr(34, 12), " Reading... ");
    EXPECT_EQ(console.shown().RowText(0, 12).substr(34, 12), " Reading... ");
    EXPECT_EQ(program.ui.windows().count(), 1u);
  }
  // Leaving the scope puts the screen back exactly as it was.
  EXPECT_EQ(Dump(), before);
  // Gone from the terminal as well, without waiting for a key.
  EXPECT_EQ(console.shown().RowText(0, 12), program.screen().RowText(0, 12));
}

TEST_F(ProgramTest, ProgressTextShowsAtOnceButADotPerRecordIsNotARedrawEach) {
  ScreenSink sink(display);
  display.screen().Locate(3, 1);
  const int before = console.presents();
  sink.Write("Rebuilding FUND.DAT");
  EXPECT_EQ(console.presents(), before + 1);  // the first text is shown at once
  EXPECT_EQ(console.shown().RowText(0, 3).substr(0, 19), "Rebuilding FUND.DAT");
  // The first 61 dots fill row 3 from column 20 to 80, right after the 19-character text.
  for (int i = 0; i < 20000; ++i) sink.Write(".");
  EXPECT_LT(console.presents(), before + 1000);
  // The screen holds every dot; the next wait shows it.
  EXPECT_EQ(display.screen().RowText(0, 3).substr(19, 61), std::string(61, '.'));
}

TEST_F(ProgramTest, AlertsBeepOnlyWithSoundOn) {
  console.Press(console::kEnter);
  // Enter and Escape both close the alert with 1; only the beep depends on soundOff.
  EXPECT_EQ(ShowAlert(program, "Invalid Selection"), 1);
  EXPECT_EQ(console.beeps(), 1);
  program.settings.soundOff = true;
  console.Press(console::kEscape);
  EXPECT_EQ(ShowAlert(program, "Invalid Selection"), 1);
  EXPECT_EQ(console.beeps(), 1);
}

TEST_F(ProgramTest, TrappedOperationsReportInsteadOfFailing) {
  // A probe returns 0 on success and nonzero on failure, and a failure leaves the line count as it
  // was; once the console has 40 rows, 43 is refused as well.
  EXPECT_EQ(ProbeScreenLines(program, 43), 0);
  EXPECT_EQ(program.screen().lines(), 43);
  EXPECT_NE(ProbeScreenLines(program, 30), 0);
  EXPECT_EQ(program.screen().lines(), 43);
  console.SetSize({80, 40});
  EXPECT_NE(ProbeScreenLines(program, 43), 0);
  EXPECT_EQ(CountDisplayPages(program), 7);
  EXPECT_EQ(program.screen().activePage(), 0);
  // The second call shows that the name's case need not match the file's.
  DeleteFileQuietly(program, "missing.dat");
  dir.Write("OLD.DAT", "x");
  DeleteFileQuietly(program, "old.dat");
  EXPECT_FALSE(dir.Has("OLD.DAT"));
  const struct {
    int best;
    int expected;
  } modes[] = {{13, 12}, {12, 12}, {11, 11}, {9, 9}, {7, 2}, {2, 2}, {1, 1}, {-1, 0}};
  for (const auto& m : modes) {
    EXPECT_EQ(DetectGraphicsMode([&](int mode) { return mode <= m.best; }), m.expected) << m.best;
  }
}

TEST_F(ProgramTest, TheTitleCarriesTheVersionAndRelease) {
  EXPECT_EQ(engine::ProgramTitle(), "QUILLFUND 5.92");
}

}  // namespace
}  // namespace kestra::shell
