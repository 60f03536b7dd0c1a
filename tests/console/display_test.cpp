/*
 * Tests Display over a scripted HeadlessConsole: which line counts SetLines accepts for a device
 * size, how StartingSizeFor classifies a start, how WaitForRoom drops input until the device
 * grows, and that waiting presents the screen first; it also tests how the console spends scripted
 * idle time on timed waits.
 */
#include "console/display.h"

#include <gtest/gtest.h>

#include "console/headless_console.h"
#include "console/keys.h"

namespace kestra::console {
namespace {

using std::chrono::milliseconds;

TEST(Display, LineCountsFollowTheOldDisplayRules) {
  struct Case {
    ScreenSize device;
    int lines;
    bool accepted;
  };
  // 43 lines need at least 50 device rows here, 50 lines need 50 rows and 80 columns, and 30 or 0
  // are refused on any size.
  for (const Case c :
       {Case{{80, 25}, 25, true}, Case{{80, 25}, 43, false}, Case{{80, 50}, 43, true},
        Case{{132, 60}, 50, true}, Case{{80, 60}, 30, false}, Case{{80, 60}, 0, false},
        Case{{79, 60}, 25, false}, Case{{80, 49}, 50, false}}) {
    HeadlessConsole console(c.device);
    Display display(console);
    // The text shows whether the change cleared the screen.
    display.screen().PutText(1, 1, "kept", 0x07);
    const Status status = display.SetLines(c.lines);
    EXPECT_EQ(status.ok(), c.accepted)
        << c.device.columns << "x" << c.device.lines << " for " << c.lines;
    if (c.accepted) {
      EXPECT_EQ(display.screen().lines(), c.lines);
      EXPECT_EQ(display.screen().At(1, 1).glyph, ' ');
    } else {
      EXPECT_EQ(status.error(), kIllegalFunctionCall);
      // A refused change leaves the 25-line screen and its text as they were.
      EXPECT_EQ(display.screen().lines(), 25);
      EXPECT_EQ(display.screen().At(1, 1).glyph, 'k');
    }
  }
}

TEST(Display, AStartingSizeFitsIsWaitedForOrCanNeverBe) {
  struct Case {
    int lines;
    ScreenSize device;
    StartingSize expected;
  };
  // kWaitForRoom is a count the device is too small for now (25 lines on 24 rows or 79 columns);
  // kNever is a count no size satisfies.
  for (const Case c :
       {Case{25, {80, 25}, StartingSize::kFits}, Case{25, {80, 24}, StartingSize::kWaitForRoom},
        Case{25, {79, 40}, StartingSize::kWaitForRoom},
        Case{43, {80, 30}, StartingSize::kWaitForRoom}, Case{43, {132, 43}, StartingSize::kFits},
        Case{50, {80, 49}, StartingSize::kWaitForRoom}, Case{30, {80, 60}, StartingSize::kNever},
        Case{0, {80, 24}, StartingSize::kNever}}) {
    EXPECT_EQ(StartingSizeFor(c.lines, c.device), c.expected)
        << c.lines << " lines on " << c.device.columns << "x" << c.device.lines;
  }
}

TEST(HeadlessConsole, AWaitForRoomDropsInputUntilTheDeviceGrows) {
  HeadlessConsole console({80, 24});
  Display display(console);
  // The script plays in order, so 'x' arrives while the device is still too small.
  console.Press('x').Resize({80, 30}).Press('y');
  EXPECT_TRUE(display.WaitForRoom(25));
  EXPECT_EQ(display.WaitEvent(), Event::Key('y'));  // 'x' was dropped, 'y' came after
  EXPECT_TRUE(display.WaitForRoom(25));             // room already: nothing is played
  console.Press('z').Press(kEscape).Resize({80, 50});
  // 'z' is dropped while waiting, then Esc ends the wait before the resize is played.
  EXPECT_FALSE(display.WaitForRoom(43));  // Esc gives up
  EXPECT_EQ(console.pending(), 1u);       // the resize after it stays unplayed
  // A second console whose script ends with no resize, so the wait can never succeed.
  HeadlessConsole ended({80, 24});
  Display other(ended);
  ended.Press('z');
  EXPECT_FALSE(other.WaitForRoom(25));  // the script ran out
}

TEST(Display, WaitingPresentsTheScreenFirst) {
  HeadlessConsole console;
  Display display(console);
  // The capture is queued after the key, so it runs on the next wait.
  console.Press('a').Capture();
  display.screen().PutText(1, 1, "before", 0x07);
  ASSERT_EQ(display.WaitEvent(), Event::Key('a'));
  EXPECT_EQ(console.shown().RowText(0, 1).substr(0, 6), "before");
  display.screen().PutText(1, 1, "after ", 0x07);
  // The screen is presented before the capture, so it holds "after ", not "before".
  EXPECT_EQ(display.WaitEvent(), Event::Closed());  // runs the capture, then input has ended
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_EQ(console.captures()[0].substr(0, 6), "after ");
}

TEST(HeadlessConsole, IdleTimeIsUsedUpByTimedWaits) {
  HeadlessConsole console;
  milliseconds slept{0};
  console.SetIdleHandler([&](milliseconds t) { slept += t; });
  console.Idle(milliseconds(2500)).Press(kEnter).Click(3, 4);
  // A zero wait spends none of the idle time.
  EXPECT_EQ(console.WaitEvent(milliseconds(0)), std::nullopt);
  EXPECT_EQ(slept.count(), 0);
  // Each 1000 ms wait spends up to 1000 ms of the 2500: 1000, 1000, then the last 500, all with no
  // event.
  EXPECT_EQ(console.WaitEvent(milliseconds(1000)), std::nullopt);
  EXPECT_EQ(console.WaitEvent(milliseconds(1000)), std::nullopt);
  EXPECT_EQ(console.WaitEvent(milliseconds(1000)), std::nullopt);
  EXPECT_EQ(slept.count(), 2500);
  EXPECT_EQ(console.WaitEvent(milliseconds(1000)), Event::Key(kEnter));
  EXPECT_EQ(console.WaitEvent(kWaitForever), Event::Click(3, 4));
  // Once the script is used up every wait, timed or not, reports Closed.
  EXPECT_EQ(console.WaitEvent(kWaitForever), Event::Closed());
  EXPECT_EQ(console.WaitEvent(milliseconds(5)), Event::Closed());
}

TEST(HeadlessConsole, AWaitForeverLetsIdleTimePass) {
  HeadlessConsole console;
  milliseconds slept{0};
  console.SetIdleHandler([&](milliseconds t) { slept += t; });
  console.Idle(milliseconds(300000)).Type("Ab");
  EXPECT_EQ(console.WaitEvent(kWaitForever), Event::Key('A'));
  // A wait forever spends all the idle time in one call before the key.
  EXPECT_EQ(slept.count(), 300000);
  EXPECT_EQ(console.WaitEvent(kWaitForever), Event::Key('b'));
}

}  // namespace
}  // namespace kestra::console
