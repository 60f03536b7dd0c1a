#include "toolbox/focus_cycle.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/keys.h"
#include "toolbox/dialog.h"
#include "toolbox_fixture.h"

namespace kestra::toolbox {
namespace {

using namespace kestra::console;

TEST(FocusCycle, GoesRoundTheRingEitherWay) {
  struct Case {
    std::vector<int> ring;
    int from;
    int steps;
    int expected;
  };
  const Case cases[] = {
      {{4, 7, 9}, 4, 1, 7},   // forwards
      {{4, 7, 9}, 9, 1, 4},   // after the last, the first
      {{4, 7, 9}, 7, -1, 4},  // backwards
      {{4, 7, 9}, 4, -1, 9},  // before the first, the last
      {{4, 7, 9}, 7, 4, 9},   // more steps than the ring holds go on round
      {{4, 7, 9}, 7, -5, 9},  // and backwards too
      {{4, 7, 9}, 5, 1, 4},   // from outside the ring: its first, whichever way
      {{4, 7, 9}, 5, -1, 4},  // backwards from outside too
      {{4, 7, 9}, 0, 1, 4},   // from no control at all
      {{3}, 3, 1, 3},         // a ring of one stays put
      {{}, 6, 1, 6},          // an empty ring leaves the focus where it is
      {{}, 6, -1, 6},         // whichever way
      {{0, 2, 3}, 0, 1, 2},   // a group with no selected button counts as a control, 0
  };
  for (const Case& c : cases) {
    const FocusCycle cycle(c.ring);
    EXPECT_EQ(cycle.Step(c.from, c.steps), c.expected)
        << "ring of " << c.ring.size() << " from " << c.from << " by " << c.steps;
  }
  const FocusCycle ring = {4, 7, 9};
  EXPECT_EQ(ring.Next(9), 4);
  EXPECT_EQ(ring.Previous(4), 9);
  FocusCycle grown = {4, 7};
  grown.Add(9);
  EXPECT_EQ(grown.Next(7), 9);
}

enum Id { kOk = 1, kCancel = 2, kName = 10, kSmall = 11, kLarge = 12 };

// A name field, an option group and two buttons; what is typed shows where the focus is.
class FocusCycleInADialog : public ToolboxTest {
 protected:
  FocusCycleInADialog() : window_(ui, WindowSpec{8, 16, 16, 65, "Focus", true, true}) {
    dialog_.AddEditField(kName, 2, 10, 10, 20);
    dialog_.AddOptionButton(kSmall, 4, 10, "Small", 1, true);
    dialog_.AddOptionButton(kLarge, 5, 10, "Large", 1);
    dialog_.AddPushButton(kOk, 7, 10, "OK");
    dialog_.AddPushButton(kCancel, 7, 30, "Cancel");
    dialog_.SetFocus(kName);
    table_.keys[kEnter] = [](Dialog& d) { return Outcome::Finish(d.focus()); };
  }

  ScopedWindow window_;
  Dialog dialog_{ui, *window_};
  KeyTable table_;
};

TEST_F(FocusCycleInADialog, TabAndShiftTabGoRoundAFixedCycle) {
  BindFocusCycle(table_, {kName, kOk, kCancel});
  struct Case {
    std::vector<int> keys;
    int finishedOn;
  };
  const Case cases[] = {
      {{kTab}, kOk},          {{kTab, kTab}, kCancel},       {{kTab, kTab, kTab}, kName},
      {{kShiftTab}, kCancel}, {{kShiftTab, kShiftTab}, kOk}, {{kTab, kShiftTab}, kName},
  };
  for (const Case& c : cases) {
    dialog_.SetFocus(kName);
    for (const int key : c.keys) console.Press(key);
    console.Press(kEnter);
    EXPECT_EQ(dialog_.Run(table_), c.finishedOn) << "after " << c.keys.size() << " keys";
  }
}

TEST_F(FocusCycleInADialog, ACycleBuiltFromTheDialogFollowsTheSelectedButton) {
  BindFocusCycle(table_, [](const Dialog& d) { return FocusCycle{kName, d.SelectedIn(1), kOk}; });
  console.Press(kTab).Press(kEnter);
  EXPECT_EQ(dialog_.Run(table_), kSmall);

  dialog_.Select(kLarge);
  dialog_.SetFocus(kName);
  console.Press(kTab).Press(kEnter);
  EXPECT_EQ(dialog_.Run(table_), kLarge);
  console.Press(kTab).Press(kTab).Press(kEnter);  // from Large: OK, then round to the name
  EXPECT_EQ(dialog_.Run(table_), kName);
}

TEST_F(FocusCycleInADialog, TheFocusedFieldTakesWhatIsTypedWithItsCursorAtTheEnd) {
  dialog_.SetText(kName, "fund");
  dialog_.SetFocus(kOk);
  table_.keys[kDown] = MoveFocusRound(FocusCycle{kName, kOk}, 1);
  console.Press(kDown).Type("1").Press(kDown).Press(kEnter);
  EXPECT_EQ(dialog_.Run(table_), kOk);
  EXPECT_EQ(dialog_.Text(kName), "fund1");
}

}  // namespace
}  // namespace kestra::toolbox
