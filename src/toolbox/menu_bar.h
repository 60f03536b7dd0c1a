// The menu bar: up to 10 menus of up to 20 items on one screen row, each item with a state
// (0 cannot be chosen, drawn in the disabled colour; 1 enabled; 2 enabled and checked, a check
// mark before its text), an access letter (drawn highlighted; typing it chooses) and optionally
// a shortcut key that chooses it without opening the menu.
//
// WaitChoice runs the bar until the user has chosen, in this state machine:
//
//   idle    -- Alt+letter of a title, a click on a title --> open (that menu)
//           -- F10, Alt alone --> active (first title highlighted)
//           -- a shortcut key of an enabled item --> chosen
//   active  -- Left/Right: other title; Enter, Down, the title's letter --> open
//           -- Esc, F10, Alt alone --> nothing chosen
//   open    -- Up/Down: next enabled item; Left/Right: neighbour menu; Enter, the item's letter
//              (with or without Alt), a click on the item --> chosen (enabled items only)
//           -- Alt+letter or a click on another title --> open (that menu)
//           -- Esc, a click elsewhere --> nothing chosen
//
// The cells under an open menu are put back when it closes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/display.h"
#include "toolbox/palette.h"

namespace kestra::toolbox {

inline constexpr int kMenuCount = 10;
inline constexpr int kMenuItemCount = 20;

enum MenuItemState { kItemDisabled = 0, kItemEnabled = 1, kItemChecked = 2 };

struct MenuChoice {
  int menu = 0;  // 0: nothing chosen
  int item = 0;
  bool inputEnded = false;  // the wait ended because input ended
};

class MenuBar {
 public:
  // Item 0 is the menu's title. The access position counts from 1 within the text.
  void SetItem(int menu, int item, int state, std::string text, int accessPosition);
  void SetShortcut(int menu, int item, int key);
  void SetState(int menu, int item, int state);
  int State(int menu, int item) const;
  // Checks an unchecked enabled item and unchecks a checked one.
  void ToggleCheck(int menu, int item);
  void SetRow(int row) { row_ = row; }
  int row() const { return row_; }
  void SetColors(const MenuColors& colors) { colors_ = colors; }
  const MenuColors& colors() const { return colors_; }

  // Draws the bar, with title `highlighted` (0 for none) shown selected.
  void Draw(console::Screen& screen, int highlighted = 0) const;
  MenuChoice WaitChoice(console::Display& display);

  // Where things are, for mouse clicks and tests: the column of a menu's title on the bar, and
  // the screen rectangle (inside its frame) of a menu's items.
  int TitleColumn(int menu) const;
  console::Rect ItemArea(int menu) const;

 private:
  struct Item {
    bool defined = false;
    int state = kItemEnabled;
    std::string text;
    int access = 0;
    int shortcut = 0;
  };
  const Item* Get(int menu, int item) const;
  int ItemCount(int menu) const;
  int MenuCount() const;
  int MenuAtColumn(int col) const;
  int MenuOfAltKey(int key) const;
  int MenuOfLetter(int key) const;
  std::optional<MenuChoice> ItemOfShortcut(int key) const;
  int FirstEnabled(int menu) const;
  int NextEnabled(int menu, int item, int step) const;
  int ItemOfLetter(int menu, int key) const;
  void DrawMenu(console::Screen& screen, int menu, int current) const;

  class ChoiceWait;  // one run of WaitChoice's state machine

  std::array<std::array<Item, kMenuItemCount + 1>, kMenuCount + 1> items_{};
  int row_ = 1;
  MenuColors colors_;
};

}  // namespace kestra::toolbox
