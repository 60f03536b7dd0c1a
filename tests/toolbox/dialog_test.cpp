/*
 * Exercises the Dialog toolbox through a fixture window that holds one control of each kind, with
 * a key table deciding what Tab, Shift+Tab, Enter, Esc, Space and Down do. Each test queues
 * presses, clicks, drags and captures on the headless console and then calls Run, which returns
 * the id passed to Outcome::Finish. It then reads the focus, text, selection and list line back
 * from the dialog. Window stacking, moving and the restoring of covered cells are checked
 * alongside the column spacing that EvenButtonColumns produces.
 */
#include "toolbox/dialog.h"

#include <gtest/gtest.h>

#include "console/golden.h"
#include "console/keys.h"
#include "toolbox_fixture.h"

namespace kestra::toolbox {
namespace {

using namespace kestra::console;

// These are the control ids given to the Add calls, and the push button ids are also what Run
// returns when those buttons finish the dialog. The option group has its own number, 1.
enum Id { kOk = 1, kCancel = 2, kName = 10, kSmall = 11, kLarge = 12, kGrid = 13, kItems = 14 };

// A dialog with one control of every kind, and a key table in the style of the program's own:
// Tab and Shift+Tab go round, Enter and Esc finish, Space chooses a focused button.
class EveryControl : public ToolboxTest {
 protected:
  EveryControl() : window_(ui, WindowSpec{8, 16, 20, 65, "Every Control", true, true}) {
    dialog_.AddLabel(2, 3, "Name:");
    dialog_.AddBox(1, 9, 3, 20);
    dialog_.AddEditField(kName, 2, 10, 10, 20, "fund1");
    // Small starts as the selected button of group 1. Large joins the same group, so selecting one
    // unselects the other.
    dialog_.AddOptionButton(kSmall, 2, 25, "Small", 1, true);
    dialog_.AddOptionButton(kLarge, 3, 25, "Large", 1);
    dialog_.AddCheckBox(kGrid, 5, 3, "Display grid", true);
    dialog_.AddLabel(5, 25, "Warning", MakeAttribute(15, 7));
    dialog_.AddList(kItems, 6, 25, 20, 3, {"alpha", "beta", "gamma", "delta"});
    dialog_.AddRule(10);
    const auto columns = EvenButtonColumns(50, {"OK", "Cancel"});
    dialog_.AddPushButton(kOk, 12, columns[0], "OK");
    dialog_.AddPushButton(kCancel, 12, columns[1], "Cancel");
    dialog_.SetFocus(kName);

    // The option group takes part in the cycle through its selected button.
    const auto cycle = [](const Dialog& d) {
      // The cycle is rebuilt on every key, so it holds whichever option button is selected now.
      // With none selected, SelectedIn gives 0 in its place.
      return std::vector<int>{kName, d.SelectedIn(1), kGrid, kItems, kOk, kCancel};
    };
    table_.keys[kTab] = [cycle](Dialog& d) {
      d.SetFocus(d.NextInCycle(cycle(d), 1));
      return Outcome::Continue();
    };
    table_.keys[kShiftTab] = [cycle](Dialog& d) {
      d.SetFocus(d.NextInCycle(cycle(d), -1));
      return Outcome::Continue();
    };
    table_.keys[kEnter] = [](Dialog& d) {
      // Enter ends with Cancel only when Cancel has the focus. From any other control, including
      // the name field, it ends with OK.
      return Outcome::Finish(d.focus() == kCancel ? kCancel : kOk);
    };
    table_.keys[kEscape] = [](Dialog&) { return Outcome::Finish(kCancel); };
    table_.keys[kSpace] = [](Dialog& d) {
      // Space on either push button finishes with that button's id, and on the check box it flips
      // the check. Anywhere else, Pass hands the key on instead of consuming it.
      if (d.KindOf(d.focus()) == ControlKind::kPushButton) return Outcome::Finish(d.focus());
      if (d.focus() == kGrid) {
        d.SetChecked(kGrid, !d.IsChecked(kGrid));
        return Outcome::Continue();
      }
      return Outcome::Pass();
    };
    table_.keys[kDown] = [](Dialog& d) {
      // Down acts only in the option group, where it moves selection and focus together to the
      // other button. Elsewhere the key is passed on, which is how Down moves the list's line in
      // the first test.
      if (d.KindOf(d.focus()) != ControlKind::kOptionButton) return Outcome::Pass();
      const int next = d.focus() == kSmall ? kLarge : kSmall;
      d.Select(next);
      d.SetFocus(next);
      return Outcome::Continue();
    };
  }

  // This must be declared before dialog_, because members are built in declaration order and
  // dialog_'s initializer dereferences window_.
  ScopedWindow window_;
  Dialog dialog_{ui, *window_};
  KeyTable table_;
};

TEST_F(EveryControl, DrawsEveryKindOfControl) {
  console.Press(kTab).Press(kTab).Press(kTab).Press(kDown).Press(kTab).Capture();
  EXPECT_EQ(dialog_.Run(table_), kCancel);  // the script ends: Cancel
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(testing::MatchesGolden("toolbox/every_control.txt", console.captures()[0]));
  EXPECT_EQ(dialog_.focus(), kOk);
  EXPECT_EQ(dialog_.ListLine(kItems), 2);
}

TEST_F(EveryControl, KeysReachTheFocusedControl) {
  // Backspace drops the 1 and 23 is typed, then Tab reaches Small and Down selects and focuses
  // Large. The next Tab goes from Large to the check box and Space clears it. Two Shift+Tabs
  // return to the name field, where x is appended.
  console.Press(kBackspace).Type("23").Press(kTab).Press(kDown).Press(kTab).Press(kSpace);
  console.Press(kShiftTab).Press(kShiftTab).Type("x").Press(kEnter);
  EXPECT_EQ(dialog_.Run(table_), kOk);
  EXPECT_EQ(dialog_.Text(kName), "fund23x");
  EXPECT_EQ(dialog_.SelectedIn(1), kLarge);
  EXPECT_FALSE(dialog_.IsSelected(kSmall));
  EXPECT_FALSE(dialog_.IsChecked(kGrid));
  dialog_.Deselect(1);  // e.g. a destination typed in a field instead of chosen
  EXPECT_EQ(dialog_.SelectedIn(1), 0);
  dialog_.Select(kSmall);
  EXPECT_EQ(dialog_.SelectedIn(1), kSmall);
}

// Each click acts on the control under it without any Tab: the option button is selected, the
// check box flips and the list line becomes 3. In the name field the cursor goes between the
// characters clicked at, so X goes in after fu.
TEST_F(EveryControl, ClicksSelectToggleFocusAndChoose) {
  const Window& w = *window_;
  console.Click(w.ScreenRow(3), w.ScreenColumn(26));  // "Large"
  console.Click(w.ScreenRow(5), w.ScreenColumn(4));   // the check box
  console.Click(w.ScreenRow(8), w.ScreenColumn(30));  // "gamma"
  console.Click(w.ScreenRow(2), w.ScreenColumn(12));  // into the name, after "fu"
  console.Type("X");
  console.Click(w.ScreenRow(11), w.ScreenColumn(30));  // nothing there
  const auto cancel = EvenButtonColumns(50, {"OK", "Cancel"})[1];
  console.Click(w.ScreenRow(12), w.ScreenColumn(cancel + 3));
  EXPECT_EQ(dialog_.Run(table_), kCancel);
  EXPECT_EQ(dialog_.SelectedIn(1), kLarge);
  EXPECT_FALSE(dialog_.IsChecked(kGrid));
  EXPECT_EQ(dialog_.ListLine(kItems), 3);
  EXPECT_EQ(dialog_.Text(kName), "fuXnd1");
  // The button that ended the dialog is shown pressed: the window colours reversed.
  const Cell pressed = console.shown().At(w.ScreenRow(12), w.ScreenColumn(cancel + 2));
  EXPECT_EQ(pressed.glyph, 'C');
  EXPECT_EQ(pressed.attribute, ui.palette().Reversed());
}

TEST_F(EveryControl, ACharacterTheCodePageCannotHoldIsRefusedInAnAlert) {
  // Two refused characters (a pasted 日本), then the Enter that closes the alert.
  console.Type("a").Press(kUnmappable).Press(kUnmappable).Capture().Press(kEnter);
  console.Type("b").Capture().Press(kEnter);
  // One Enter is enough to close the alert after both refused characters, and neither adds
  // anything to the field. The second Enter, after b, reaches the key table and finishes with OK.
  EXPECT_EQ(dialog_.Run(table_), kOk);
  EXPECT_EQ(dialog_.Text(kName), "fund1ab");
  ASSERT_EQ(console.captures().size(), 2u);
  EXPECT_NE(console.captures()[0].find(kRefusedCharacterText), std::string::npos)
      << console.captures()[0];
  EXPECT_EQ(console.captures()[1].find(kRefusedCharacterText), std::string::npos)
      << console.captures()[1];
}

TEST_F(EveryControl, ARefusedCharacterOutsideAnEditFieldIsIgnored) {
  console.Press(kTab).Press(kTab).Press(kTab).Press(kUnmappable).Capture().Press(kEscape);
  EXPECT_EQ(dialog_.Run(table_), kCancel);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_EQ(console.captures()[0].find(kRefusedCharacterText), std::string::npos);
  EXPECT_EQ(dialog_.focus(), kItems);
  EXPECT_EQ(dialog_.ListLine(kItems), 1);
}

TEST_F(EveryControl, RunsAgainWithItsContentsAndNoPressedButton) {
  // The first Run appends ! and ends on Enter, and the second Run starts with that text still in
  // the field.
  console.Type("!").Press(kEnter);
  ASSERT_EQ(dialog_.Run(table_), kOk);
  console.Press(kEscape);
  ASSERT_EQ(dialog_.Run(table_), kCancel);
  EXPECT_EQ(dialog_.Text(kName), "fund1!");
}

TEST_F(EveryControl, DraggingTheTitleLineMovesTheWindowWithinTheScreen) {
  console.Drag(7, 30, 10, 25);           // the title line, three rows down and five columns left
  console.Click(8, 30).Release(30, 30);  // inside the window: no drag
  console.Drag(10, 30, 60, 130);         // far off: stops at the screen's bottom right edge
  console.Press(kEscape);
  EXPECT_EQ(dialog_.Run(table_), kCancel);
  // The far drag is clamped, so the window's bottom edge sits on the last screen line and its
  // right edge on column 80.
  EXPECT_EQ(window_->spec().bottom + 1, display.screen().lines());
  EXPECT_EQ(window_->spec().right + 1, 80);
  std::string row7 = "background row 7";
  row7.resize(80, ' ');
  EXPECT_EQ(display.screen().RowText(0, 7), row7);  // what the window covered at first is back
  const Window& w = *window_;
  // ScreenRow and ScreenColumn follow the moved window, so a click placed through them still lands
  // on OK.
  console.Press(kTab).Click(w.ScreenRow(12),
                            w.ScreenColumn(EvenButtonColumns(50, {"OK", "Cancel"})[0]) + 2);
  EXPECT_EQ(dialog_.Run(table_), kOk);
}

TEST(EvenButtonColumns, SpreadButtonsWithEqualGaps) {
  // The expected columns fix the spacing for two and three buttons at widths from 70 down to 10.
  EXPECT_EQ(EvenButtonColumns(70, {"OK", "Cancel"}), (std::vector<int>{19, 44}));
  EXPECT_EQ(EvenButtonColumns(70, {"OK", "Cancel", "Delete"}), (std::vector<int>{12, 30, 52}));
  EXPECT_EQ(EvenButtonColumns(39, {"OK", "Cancel"}), (std::vector<int>{8, 22}));
  EXPECT_EQ(EvenButtonColumns(41, {"OK", "Skip", "Cancel"}), (std::vector<int>{5, 16, 29}));
  EXPECT_EQ(EvenButtonColumns(10, {"OK", "Cancel"}), (std::vector<int>{1, 8}));
}

TEST_F(ToolboxTest, WindowsPutBackWhatTheyCovered) {
  const std::string before = Dump();
  Window& lower = ui.OpenWindow({5, 10, 15, 60, "Lower", true, false});
  ui.OpenWindow({8, 20, 20, 50, "Upper", true, false});
  ui.OpenWindow({2, 2, 3, 8, "", true, false});
  // The three windows are stacked, each opened over the ones before it.
  EXPECT_EQ(ui.windows().count(), 3u);
  EXPECT_EQ(display.screen().At(16, 9).glyph, 0xC0);
  ui.windows().Close(lower.id());  // takes the two opened after it along
  EXPECT_EQ(ui.windows().count(), 0u);
  // Closing the lowest window restores the screen exactly, including the cells the upper windows
  // covered.
  EXPECT_EQ(Dump(), before);

  {
    ScopedWindow a(ui, {5, 10, 15, 60, "A", true, false});
    ScopedWindow b(ui, {6, 12, 9, 30, "B", true, false});
    // CloseAll also closes windows held by ScopedWindow objects. Their destructors then run on
    // closed windows, and the screen stays as it was before.
    ui.windows().CloseAll();
    EXPECT_FALSE(a.IsOpen());
  }
  EXPECT_EQ(Dump(), before);
}

TEST_F(ToolboxTest, AMovedWindowTakesItsContentsAlong) {
  const std::string before = Dump();
  Window& w = ui.OpenWindow({5, 10, 7, 30, "Move me", true, true});
  w.Put(2, 2, "contents");
  // MoveBy shifts the window three rows down and five columns right, carrying what was put in it.
  // The background it uncovers on row 6 shows again.
  w.MoveBy(3, 5);
  EXPECT_EQ(display.screen().RowText(0, 9).substr(15, 8), "contents");
  EXPECT_EQ(display.screen().RowText(0, 6).substr(0, 16), "background row 6");
  ui.windows().CloseTop();
  EXPECT_EQ(Dump(), before);
}

}  // namespace
}  // namespace kestra::toolbox
