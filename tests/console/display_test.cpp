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
  for (const Case c :
       {Case{{80, 25}, 25, true}, Case{{80, 25}, 43, false}, Case{{80, 50}, 43, true},
        Case{{132, 60}, 50, true}, Case{{80, 60}, 30, false}, Case{{80, 60}, 0, false},
        Case{{79, 60}, 25, false}, Case{{80, 49}, 50, false}}) {
    HeadlessConsole console(c.device);
    Display display(console);
    display.screen().PutText(1, 1, "kept", 0x07);
    const Status status = display.SetLines(c.lines);
    EXPECT_EQ(status.ok(), c.accepted)
        << c.device.columns << "x" << c.device.lines << " for " << c.lines;
    if (c.accepted) {
      EXPECT_EQ(display.screen().lines(), c.lines);
      EXPECT_EQ(display.screen().At(1, 1).glyph, ' ');
    } else {
      EXPECT_EQ(status.error(), kIllegalFunctionCall);
      EXPECT_EQ(display.screen().lines(), 25);
      EXPECT_EQ(display.screen().At(1, 1).glyph, 'k');
    }
  }
}

TEST(Display, WaitingPresentsTheScreenFirst) {
  HeadlessConsole console;
  Display display(console);
  console.Press('a').Capture();
  display.screen().PutText(1, 1, "before", 0x07);
  ASSERT_EQ(display.WaitEvent(), Event::Key('a'));
  EXPECT_EQ(console.shown().RowText(0, 1).substr(0, 6), "before");
  display.screen().PutText(1, 1, "after ", 0x07);
  EXPECT_EQ(display.WaitEvent(), Event::Closed());  // runs the capture, then input has ended
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_EQ(console.captures()[0].substr(0, 6), "after ");
}

TEST(HeadlessConsole, IdleTimeIsUsedUpByTimedWaits) {
  HeadlessConsole console;
  milliseconds slept{0};
  console.SetIdleHandler([&](milliseconds t) { slept += t; });
  console.Idle(milliseconds(2500)).Press(kEnter).Click(3, 4);
  EXPECT_EQ(console.WaitEvent(milliseconds(0)), std::nullopt);
  EXPECT_EQ(slept.count(), 0);
  EXPECT_EQ(console.WaitEvent(milliseconds(1000)), std::nullopt);
  EXPECT_EQ(console.WaitEvent(milliseconds(1000)), std::nullopt);
  EXPECT_EQ(console.WaitEvent(milliseconds(1000)), std::nullopt);
  EXPECT_EQ(slept.count(), 2500);
  EXPECT_EQ(console.WaitEvent(milliseconds(1000)), Event::Key(kEnter));
  EXPECT_EQ(console.WaitEvent(kWaitForever), Event::Click(3, 4));
  EXPECT_EQ(console.WaitEvent(kWaitForever), Event::Closed());
  EXPECT_EQ(console.WaitEvent(milliseconds(5)), Event::Closed());
}

TEST(HeadlessConsole, AWaitForeverLetsIdleTimePass) {
  HeadlessConsole console;
  milliseconds slept{0};
  console.SetIdleHandler([&](milliseconds t) { slept += t; });
  console.Idle(milliseconds(300000)).Type("Ab");
  EXPECT_EQ(console.WaitEvent(kWaitForever), Event::Key('A'));
  EXPECT_EQ(slept.count(), 300000);
  EXPECT_EQ(console.WaitEvent(kWaitForever), Event::Key('b'));
}

}  // namespace
}  // namespace kestra::console
