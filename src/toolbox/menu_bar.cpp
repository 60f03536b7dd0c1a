/*
 * Keeps a table of menus whose item 0 is the title, and draws the bar and one dropdown from it. A
 * menu or item counts only while every one before it is defined, because MenuCount and ItemCount
 * stop at the first gap. WaitChoice runs a ChoiceWait, a state machine over display events. It
 * highlights titles and opens one menu at a time, saving the screen cells beneath it. It returns
 * the chosen menu and item, an empty choice, or the closed flag.
 */
#include "toolbox/menu_bar.h"

#include <algorithm>

#include "console/keys.h"
#include "toolbox/frame.h"
#include "values/text.h"

namespace kestra::toolbox {

using namespace kestra::console;

namespace {

// An access letter answers to a typed character in either case.
bool IsAccessLetter(char letter, int key) {
  // Both sides go through UpperAscii, so a typed 'f' matches the access letter 'F'.
  return values::UpperAscii(letter) == values::UpperAscii(static_cast<char>(key));
}

}  // namespace

void MenuBar::SetItem(int menu, int item, int state, std::string text, int accessPosition) {
  // Menus run from 1 to kMenuCount; item 0 is the title and items run from 1 to kMenuItemCount;
  // out-of-range calls change nothing.
  if (menu < 1 || menu > kMenuCount || item < 0 || item > kMenuItemCount) return;
  Item& it = items_[menu][item];
  it.defined = true;
  it.state = state;
  it.text = std::move(text);
  // Access is a position from 1 in the text; any value outside 1 to the text's length leaves the
  // item without a highlighted letter or letter key.
  it.access = accessPosition;
}

void MenuBar::SetShortcut(int menu, int item, int key) {
  // Only items already defined by SetItem take a shortcut or a state.
  if (Get(menu, item)) items_[menu][item].shortcut = key;
}

void MenuBar::SetState(int menu, int item, int state) {
  if (Get(menu, item)) items_[menu][item].state = state;
}

int MenuBar::State(int menu, int item) const {
  const Item* it = Get(menu, item);
  // Undefined or out-of-range items read as disabled, so navigation and Enter skip them.
  return it ? it->state : kItemDisabled;
}

void MenuBar::ToggleCheck(int menu, int item) {
  if (!Get(menu, item)) return;
  int& state = items_[menu][item].state;
  // Only enabled and checked swap; a disabled item keeps its state.
  if (state == kItemEnabled) {
    state = kItemChecked;
  } else if (state == kItemChecked) {
    state = kItemEnabled;
  }
}

const MenuBar::Item* MenuBar::Get(int menu, int item) const {
  if (menu < 1 || menu > kMenuCount || item < 0 || item > kMenuItemCount) return nullptr;
  const Item& it = items_[menu][item];
  return it.defined ? &it : nullptr;
}

int MenuBar::MenuCount() const {
  int n = 0;
  while (n < kMenuCount && Get(n + 1, 0)) ++n;
  // Counts the defined titles from menu 1 up to the first gap; menus after a gap are not counted.
  return n;
}

int MenuBar::ItemCount(int menu) const {
  int n = 0;
  while (n < kMenuItemCount && Get(menu, n + 1)) ++n;
  return n;
}

int MenuBar::TitleColumn(int menu) const {
  int col = 2;
  // Each title takes its text plus one blank on either side: titles "File" and "Edit" put menu 3
  // at 2 + 6 + 6 = 14.
  for (int m = 1; m < menu; ++m) col += static_cast<int>(Get(m, 0)->text.size()) + 2;
  return col;
}

int MenuBar::MenuAtColumn(int col) const {
  for (int m = 1; m <= MenuCount(); ++m) {
    const int start = TitleColumn(m);
    // The hit area is the padded title, the same cells Draw fills for it.
    if (col >= start && col < start + static_cast<int>(Get(m, 0)->text.size()) + 2) return m;
  }
  return 0;
}

console::Rect MenuBar::ItemArea(int menu) const {
  int width = 0;
  for (int i = 1; i <= ItemCount(menu); ++i) {
    width = std::max(width, static_cast<int>(Get(menu, i)->text.size()));
  }
  width += 3;  // check mark column, the text, one blank after it
  // Moved left when needed, so that the frame, one column right of the area, ends at column
  // kColumns at most.
  const int left = std::min(TitleColumn(menu) + 1, kColumns - width);
  // Items start two rows below the bar, leaving row_ + 1 for the frame's top edge; item i sits on
  // row row_ + 1 + i.
  return {row_ + 2, left, row_ + 1 + ItemCount(menu), left + width - 1};
}

void MenuBar::Draw(Screen& screen, int highlighted) const {
  // The whole bar row is blanked first, so cells not covered by a title keep no earlier drawing.
  screen.Fill({row_, 1, row_, kColumns}, {' ', colors_.item.Text()});
  for (int m = 1; m <= MenuCount(); ++m) {
    const Item& title = *Get(m, 0);
    const Palette& palette = m == highlighted ? colors_.selected : colors_.item;
    const Attribute text = palette.Text();
    const Attribute access = palette.Highlight();
    const int col = TitleColumn(m);
    screen.PutText(row_, col, " " + title.text + " ", text);
    if (title.access >= 1 && title.access <= static_cast<int>(title.text.size())) {
      // The letter sits at col + access because the title is written after one leading blank.
      screen.Put(row_, col + title.access,
                 {static_cast<uint8_t>(title.text[title.access - 1]), access});
    }
  }
}

void MenuBar::DrawMenu(Screen& screen, int menu, int current) const {
  const Rect area = ItemArea(menu);
  DrawFrame(screen, {area.top - 1, area.left - 1, area.bottom + 1, area.right + 1},
            colors_.item.Text());
  for (int i = 1; i <= ItemCount(menu); ++i) {
    const Item& item = *Get(menu, i);
    const int row = area.top + i - 1;
    const Palette& palette = i == current ? colors_.selected : colors_.item;
    Attribute text = palette.Text();
    Attribute access = palette.Highlight();
    // A disabled item uses the disabled colour for both its text and its access letter, so no
    // letter stands out.
    if (item.state == kItemDisabled) {
      text = MakeAttribute(colors_.disabled, palette.back);
      access = text;
    }
    // The line spans the whole area: column 0 holds the check mark, the text starts at 1, and
    // blanks fill the rest.
    std::string line(static_cast<size_t>(area.right - area.left + 1), ' ');
    if (item.state == kItemChecked) line[0] = static_cast<char>(kCheckMark);
    line.replace(1, item.text.size(), item.text);
    screen.PutText(row, area.left, line, text);
    if (item.access >= 1 && item.access <= static_cast<int>(item.text.size())) {
      // Offset by access, not access - 1, because the text starts at column 1 of the line.
      screen.Put(row, area.left + item.access,
                 {static_cast<uint8_t>(item.text[item.access - 1]), access});
    }
  }
}

int MenuBar::MenuOfAltKey(int key) const {
  // Keys that are not Alt+character give no letter and so no menu.
  const auto letter = AltKeyCharacter(key);
  if (!letter) return 0;
  for (int m = 1; m <= MenuCount(); ++m) {
    const Item& t = *Get(m, 0);
    // The first matching title wins here, whereas MenuOfLetter takes the last.
    if (t.access >= 1 && t.access <= static_cast<int>(t.text.size()) &&
        IsAccessLetter(t.text[t.access - 1], *letter)) {
      return m;
    }
  }
  return 0;
}

int MenuBar::FirstEnabled(int menu) const {
  return NextEnabled(menu, 0, 1);
}

int MenuBar::NextEnabled(int menu, int item, int step) const {
  const int n = ItemCount(menu);
  for (int k = 1; k <= n; ++k) {
    // Wraps round items 1 to n. With n 4, item 4 and step 1, k = 1 gives 1. From item 0 with step
    // 1, the first candidate is 1, which is how FirstEnabled works. The result is 0 when every
    // item is disabled or the menu has none.
    const int candidate = ((item - 1 + step * k) % n + n) % n + 1;
    if (State(menu, candidate) != kItemDisabled) return candidate;
  }
  return 0;
}

int MenuBar::ItemOfLetter(int menu, int key) const {
  int letter = key;
  // Alt+letter counts as the plain letter, so either one picks an item of the open menu.
  if (const auto alt = AltKeyCharacter(key)) letter = *alt;
  if (!IsCharacterKey(letter)) return 0;
  for (int i = 1; i <= ItemCount(menu); ++i) {
    const Item& it = *Get(menu, i);
    // Disabled items never match, so their letters fall through to the caller's other keys.
    if (it.state != kItemDisabled && it.access >= 1 &&
        it.access <= static_cast<int>(it.text.size()) &&
        IsAccessLetter(it.text[it.access - 1], letter)) {
      return i;
    }
  }
  return 0;
}

int MenuBar::MenuOfLetter(int key) const {
  if (!IsCharacterKey(key)) return 0;
  // Should two titles share a letter, the later one opens.
  int found = 0;
  for (int m = 1; m <= MenuCount(); ++m) {
    const Item& t = *Get(m, 0);
    if (t.access >= 1 && t.access <= static_cast<int>(t.text.size()) &&
        IsAccessLetter(t.text[t.access - 1], key)) {
      found = m;
    }
  }
  return found;
}

std::optional<MenuChoice> MenuBar::ItemOfShortcut(int key) const {
  for (int m = 1; m <= MenuCount(); ++m) {
    for (int i = 1; i <= ItemCount(m); ++i) {
      const Item& it = *Get(m, i);
      // Zero means no shortcut; the first enabled item in menu order whose shortcut is the key
      // wins.
      if (it.shortcut != 0 && it.shortcut == key && it.state != kItemDisabled) {
        return MenuChoice{m, i};
      }
    }
  }
  return std::nullopt;
}

// The state of one wait: which title is highlighted (`active_`), which menu is open (`open_`,
// always the active one) and its highlighted item. Each event is one step of the state machine
// described in menu_bar.h; a step that ends the wait returns the choice.
class MenuBar::ChoiceWait {
 public:
  ChoiceWait(const MenuBar& bar, Display& display)
      : bar_(bar), display_(display), screen_(display.screen()) {}

  MenuChoice Run() {
    // The cursor is hidden during the wait, and its earlier visibility is put back at the end.
    const bool cursorShown = screen_.cursorVisible();
    screen_.ShowCursor(false);
    std::optional<MenuChoice> choice;
    // Each pass redraws before waiting; an empty event is skipped.
    while (!choice) {
      Show();
      const std::optional<Event> event = display_.WaitEvent();
      if (event) choice = Step(*event);
    }
    // The cells under an open menu are put back before the bar is redrawn, and the screen is
    // presented once.
    CloseMenu();
    bar_.Draw(screen_);
    screen_.ShowCursor(cursorShown);
    display_.Present();
    return *choice;
  }

 private:
  using Choice = std::optional<MenuChoice>;
  // The default MenuChoice: the wait ended with nothing chosen.
  static constexpr MenuChoice kNothing{};

  // Idle means no title highlighted and no menu open; keys then can only start using the bar.
  bool Idle() const { return open_ == 0 && active_ == 0; }

  void Show() {
    bar_.Draw(screen_, active_);
    if (open_) bar_.DrawMenu(screen_, open_, item_);
  }

  Choice Step(const Event& event) {
    switch (event.kind) {
      case EventKind::kClosed:
        // A closed display ends the wait at once with the closed flag set.
        return MenuChoice{0, 0, true};
      case EventKind::kRelease:
        // Button releases are ignored.
        return std::nullopt;
      case EventKind::kClick:
        return Click(event.row, event.col);
      default:
        // Every other event kind is handled as a key.
        return Key(event.key);
    }
  }

  // A title opens its menu; an enabled item of the open menu is chosen; a click anywhere else
  // ends the wait once the bar is in use.
  Choice Click(int row, int col) {
    // A title click opens that menu even when idle; a click on the bar between or past the titles
    // falls through.
    if (row == bar_.row_) {
      if (const int m = bar_.MenuAtColumn(col)) {
        OpenMenu(m);
        return std::nullopt;
      }
    }
    if (open_) {
      const Rect area = bar_.ItemArea(open_);
      if (row >= area.top && row <= area.bottom && col >= area.left && col <= area.right) {
        // Rows map to items from 1; a click on a disabled item leaves the menu open.
        const int clicked = row - area.top + 1;
        if (bar_.State(open_, clicked) != kItemDisabled) return MenuChoice{open_, clicked};
        return std::nullopt;
      }
    }
    // Any other click ends an active wait with nothing chosen and is ignored when idle.
    if (!Idle()) return kNothing;
    return std::nullopt;
  }

  // Keys every state shares come first: shortcuts, then Alt+letter, Esc and the neighbours.
  Choice Key(int key) {
    // Shortcuts act in every state, idle included, and end the wait at once.
    if (const Choice chosen = bar_.ItemOfShortcut(key)) return chosen;
    if (Idle()) {
      IdleKey(key);
      return std::nullopt;
    }
    // Alt+letter of another title switches menus; the open menu's own Alt+letter goes on to
    // OpenMenuKey, where it can pick an item.
    if (const int m = bar_.MenuOfAltKey(key); m && m != open_) {
      OpenMenu(m);
      return std::nullopt;
    }
    // Esc ends the wait with nothing chosen from any state except idle.
    if (key == kEscape) return kNothing;
    if (key == kLeft || key == kRight) {
      MoveToNeighbour(key == kRight ? 1 : -1);
      return std::nullopt;
    }
    return open_ ? OpenMenuKey(key) : ActiveBarKey(key);
  }

  void IdleKey(int key) {
    if (const int m = bar_.MenuOfAltKey(key)) {
      OpenMenu(m);
    } else if (key == kF10 || key == kAltAlone) {
      // F10 or Alt alone highlights the first title without opening it.
      active_ = 1;
    }
  }

  // A title highlighted, no menu open.
  Choice ActiveBarKey(int key) {
    // A second F10 or Alt alone leaves the bar with nothing chosen.
    if (key == kF10 || key == kAltAlone) return kNothing;
    if (key == kEnter || key == kDown) {
      // Enter or Down opens the highlighted menu; a plain letter opens the menu whose title has
      // that access letter.
      OpenMenu(active_);
    } else if (const int m = bar_.MenuOfLetter(key)) {
      OpenMenu(m);
    }
    return std::nullopt;
  }

  Choice OpenMenuKey(int key) {
    if (key == kUp || key == kDown) {
      // Moves to the next enabled item, wrapping; when every item is disabled it becomes 0, which
      // Enter then ignores.
      item_ = bar_.NextEnabled(open_, item_, key == kDown ? 1 : -1);
    } else if (key == kEnter) {
      if (item_ && bar_.State(open_, item_) != kItemDisabled) return MenuChoice{open_, item_};
    } else if (const int chosen = bar_.ItemOfLetter(open_, key)) {
      return MenuChoice{open_, chosen};
    } else if (key == kF10 || key == kAltAlone) {
      return kNothing;
    }
    return std::nullopt;
  }

  // Left and Right go round the titles; an open menu gives way to its neighbour's.
  void MoveToNeighbour(int step) {
    const int menus = bar_.MenuCount();
    // Wraps round the titles: active 1, step -1 and 5 menus give 5.
    const int next = ((active_ - 1 + step) % menus + menus) % menus + 1;
    if (open_) {
      OpenMenu(next);
    } else {
      active_ = next;
    }
  }

  // A menu without items only highlights its title.
  void OpenMenu(int menu) {
    CloseMenu();
    // open_ is already 0 here, so only the title stays highlighted and no cells are saved.
    if (menu < 1 || menu > bar_.MenuCount() || bar_.ItemCount(menu) == 0) {
      active_ = menu;
      return;
    }
    open_ = active_ = menu;
    const Rect area = bar_.ItemArea(menu);
    // The saved block includes the frame, one cell round the item area, so CloseMenu puts back
    // every cell the dropdown covers.
    beneath_ = screen_.Save({area.top - 1, area.left - 1, area.bottom + 1, area.right + 1});
    // Starts on the first enabled item, or on 0 when there is none.
    item_ = bar_.FirstEnabled(menu);
  }

  void CloseMenu() {
    // Restores only while a menu is open, because beneath_ still holds the cells of the last menu
    // opened.
    if (open_) screen_.Restore(beneath_);
    open_ = 0;
  }

  const MenuBar& bar_;
  Display& display_;
  Screen& screen_;
  int open_ = 0;
  int active_ = 0;
  int item_ = 0;
  CellBlock beneath_;  // what the open menu covers
};

MenuChoice MenuBar::WaitChoice(Display& display) {
  // Each call starts idle with a fresh ChoiceWait, so no highlight carries over between waits.
  return ChoiceWait(*this, display).Run();
}

}  // namespace kestra::toolbox
