/*
 * Drives MenuBar through the headless console with the program's menus loaded from a table, where
 * item 0 of each menu is its title. WaitChoice reads queued keys and clicks until an item is
 * chosen or the menu is abandoned. It returns a MenuChoice whose menu is 0 when nothing was chosen
 * and whose inputEnded is set when the queue runs out. The tests cover navigation, access letters,
 * shortcuts, clicks, greyed and checked items, and the restoring of the cells an open menu
 * covered.
 */
#include "toolbox/menu_bar.h"

#include <gtest/gtest.h>

#include <functional>

#include "console/golden.h"
#include "console/keys.h"
#include "toolbox_fixture.h"

namespace kestra::toolbox {
namespace {

using namespace kestra::console;

// The program's own menus, with no investment open (Add, Change, List and Basis Worksheet
// greyed), Sound On checked and Screen Colors greyed as on a monochrome display.
class MenuBarTest : public ToolboxTest {
 protected:
  MenuBarTest() {
    display.screen().SetLines(25);
    display.screen().SetColor(7, 1);
    display.screen().ClearScreen();
    display.screen().PutText(1, 1, "12-31-1995              QUILLFUND 5.92", MakeAttribute(1, 7));
    struct Row {
      int menu, item;
      const char* text;
      int access;
    };
    const Row rows[] = {
        {1, 0, "File", 1},          {1, 1, "Open", 1},          {1, 2, "Change", 1},
        {1, 3, "Import", 1},        {1, 4, "Rebuild", 1},       {1, 5, "Exit  Ctrl-X", 2},
        {2, 0, "Transactions", 1},  {2, 1, "Add", 1},           {2, 2, "Change", 1},
        {2, 3, "List", 1},          {2, 4, "Combined IRR", 10}, {2, 5, "Basis Worksheet", 1},
        {2, 6, "Graphs", 1},        {3, 0, "Miscellaneous", 1}, {3, 1, "Instructions", 1},
        {3, 2, "Shell to DOS", 10}, {3, 3, "Sound On", 1},      {3, 4, "Screen Colors", 8},
        {3, 5, "Screen Lines", 8},
    };
    for (const Row& r : rows) bar.SetItem(r.menu, r.item, kItemEnabled, r.text, r.access);
    bar.SetShortcut(1, 5, CtrlKey('x'));
    bar.ToggleCheck(3, 3);
    bar.SetState(3, 4, kItemDisabled);
    for (int item : {1, 2, 3, 5}) bar.SetState(2, item, kItemDisabled);
    // The bar sits on screen row 5, which is where the click tests find the titles.
    bar.SetRow(5);
    bar.SetColors(MenuColors{{0, 7, 15}, {7, 0, 15}, 8});
    bar.Draw(display.screen());
  }
  MenuBar bar;
};

TEST_F(MenuBarTest, OpenMenuGolden) {
  // Alt+M opens Miscellaneous on Instructions, and two Downs highlight Sound On before the
  // capture.
  console.Press(AltKey('m')).Press(kDown).Press(kDown).Capture().Press(kEscape);
  // The screen is dumped before WaitChoice opens anything, so the final comparison shows the
  // menu's cells restored after Esc.
  const std::string before = Dump();
  const MenuChoice choice = bar.WaitChoice(display);
  EXPECT_EQ(choice.menu, 0);
  EXPECT_FALSE(choice.inputEnded);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(testing::MatchesGolden("toolbox/menu_open.txt", console.captures()[0]));
  EXPECT_EQ(Dump(), before);  // the menu's cells are back
}

TEST_F(MenuBarTest, KeysChooseItems) {
  struct Case {
    const char* name;
    std::function<void(HeadlessConsole&)> script;
    int menu, item;
  };
  // F10 only activates the bar, so after Right moves to Transactions the first Enter opens it and
  // the second chooses Combined IRR, the first item not greyed. After an Alt letter the menu is
  // already open, so a single Enter chooses.
  const Case cases[] = {
      {"Alt+F Enter", [](HeadlessConsole& c) { c.Press(AltKey('f')).Press(kEnter); }, 1, 1},
      {"Down to Exit",
       [](HeadlessConsole& c) {
         c.Press(AltKey('F'));
         for (int i = 0; i < 4; ++i) c.Press(kDown);
         c.Press(kEnter);
       },
       1, 5},
      {"Up wraps to Exit",
       [](HeadlessConsole& c) { c.Press(AltKey('f')).Press(kUp).Press(kEnter); }, 1, 5},
      {"shortcut Ctrl-X", [](HeadlessConsole& c) { c.Type("q").Press(CtrlKey('x')); }, 1, 5},
      {"F10 Right Enter Enter",
       [](HeadlessConsole& c) { c.Press(kF10).Press(kRight).Press(kEnter).Press(kEnter); }, 2, 4},
      {"access letter of a greyed item does nothing",
       [](HeadlessConsole& c) { c.Press(AltKey('t')).Type("cg"); }, 2, 6},
      {"Alt letter of an item", [](HeadlessConsole& c) { c.Press(AltKey('t')).Press(AltKey('i')); },
       2, 4},
      {"Down skips the greyed item",
       [](HeadlessConsole& c) {
         c.Press(AltKey('m')).Press(kDown).Press(kDown).Press(kDown).Press(kEnter);
       },
       3, 5},
      {"Left wraps round the menus",
       [](HeadlessConsole& c) {
         c.Press(AltKey('f')).Press(kRight).Press(kLeft).Press(kLeft).Press(kEnter);
       },
       3, 1},
      {"another Alt letter opens that menu",
       [](HeadlessConsole& c) { c.Press(AltKey('f')).Press(AltKey('m')).Type("s"); }, 3, 3},
      {"letter on the active bar opens", [](HeadlessConsole& c) { c.Press(kF10).Type("mD"); }, 3,
       2},
      {"Esc chooses nothing", [](HeadlessConsole& c) { c.Press(AltKey('f')).Press(kEscape); }, 0,
       0},
      {"F10 twice chooses nothing", [](HeadlessConsole& c) { c.Press(kF10).Press(kF10); }, 0, 0},
  };
  for (const Case& c : cases) {
    c.script(console);
    const MenuChoice choice = bar.WaitChoice(display);
    EXPECT_EQ(choice.menu, c.menu) << c.name;
    EXPECT_EQ(choice.item, c.item) << c.name;
    // The cases share one console, so each script must be used up by its own WaitChoice, or its
    // leftovers would feed the next case.
    EXPECT_EQ(console.pending(), 0u) << c.name;
  }
}

TEST_F(MenuBarTest, ClicksOpenMenusAndChooseItems) {
  EXPECT_EQ(bar.TitleColumn(3), 22);
  const Rect misc = bar.ItemArea(3);
  console.Click(5, 25);                        // "Miscellaneous"
  // Item rows start at misc.top for item 1, so top + 3 is item 4. A click on a greyed item leaves
  // the menu open.
  console.Click(misc.top + 3, misc.left + 2);  // Screen Colors: greyed, nothing happens
  console.Click(misc.top + 4, misc.left + 2);  // Screen Lines
  MenuChoice choice = bar.WaitChoice(display);
  EXPECT_EQ(choice.menu, 3);
  EXPECT_EQ(choice.item, 5);
  EXPECT_EQ(console.pending(), 0u);

  console.Click(5, 3).Click(20, 70);  // open File, click beside it: closed, nothing chosen
  choice = bar.WaitChoice(display);
  EXPECT_EQ(choice.menu, 0);
  // With no menu open, a click off the bar does nothing. The click at row 8 then chooses File's
  // second item, Change.
  console.Click(12, 40).Click(5, 3).Click(6 + 2, 4);  // beside the bar: ignored; File, Change
  choice = bar.WaitChoice(display);
  EXPECT_EQ(choice.menu, 1);
  EXPECT_EQ(choice.item, 2);
}

TEST_F(MenuBarTest, StatesAndTheEndOfInput) {
  EXPECT_EQ(bar.State(3, 3), kItemChecked);
  bar.ToggleCheck(3, 3);
  EXPECT_EQ(bar.State(3, 3), kItemEnabled);
  // ToggleCheck flips only between checked and enabled, so a greyed item is left greyed.
  bar.ToggleCheck(3, 4);  // a greyed item stays greyed
  EXPECT_EQ(bar.State(3, 4), kItemDisabled);
  bar.SetState(1, 5, kItemDisabled);
  console.Press(CtrlKey('x'));  // the shortcut of a greyed item does nothing
  const MenuChoice choice = bar.WaitChoice(display);
  // Ctrl+X is ignored for the greyed Exit, so the queue runs out with nothing chosen.
  EXPECT_TRUE(choice.inputEnded);
  EXPECT_EQ(choice.menu, 0);
}

}  // namespace
}  // namespace kestra::toolbox
