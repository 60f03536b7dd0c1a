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
  return values::UpperAscii(letter) == values::UpperAscii(static_cast<char>(key));
}

}  // namespace

void MenuBar::SetItem(int menu, int item, int state, std::string text, int accessPosition) {
  if (menu < 1 || menu > kMenuCount || item < 0 || item > kMenuItemCount) return;
  Item& it = items_[menu][item];
  it.defined = true;
  it.state = state;
  it.text = std::move(text);
  it.access = accessPosition;
}

void MenuBar::SetShortcut(int menu, int item, int key) {
  if (Get(menu, item)) items_[menu][item].shortcut = key;
}

void MenuBar::SetState(int menu, int item, int state) {
  if (Get(menu, item)) items_[menu][item].state = state;
}

int MenuBar::State(int menu, int item) const {
  const Item* it = Get(menu, item);
  return it ? it->state : kItemDisabled;
}

void MenuBar::ToggleCheck(int menu, int item) {
  if (!Get(menu, item)) return;
  int& state = items_[menu][item].state;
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
  return n;
}

int MenuBar::ItemCount(int menu) const {
  int n = 0;
  while (n < kMenuItemCount && Get(menu, n + 1)) ++n;
  return n;
}

int MenuBar::TitleColumn(int menu) const {
  int col = 2;
  for (int m = 1; m < menu; ++m) col += static_cast<int>(Get(m, 0)->text.size()) + 2;
  return col;
}

int MenuBar::MenuAtColumn(int col) const {
  for (int m = 1; m <= MenuCount(); ++m) {
    const int start = TitleColumn(m);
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
  const int left = std::min(TitleColumn(menu) + 1, kColumns - width);
  return {row_ + 2, left, row_ + 1 + ItemCount(menu), left + width - 1};
}

void MenuBar::Draw(Screen& screen, int highlighted) const {
  const MenuColors& c = colors_;
  screen.Fill({row_, 1, row_, kColumns}, {' ', MakeAttribute(c.fore, c.back)});
  for (int m = 1; m <= MenuCount(); ++m) {
    const Item& title = *Get(m, 0);
    const bool selected = m == highlighted;
    const Attribute text =
        selected ? MakeAttribute(c.selectedFore, c.selectedBack) : MakeAttribute(c.fore, c.back);
    const Attribute access = selected ? MakeAttribute(c.selectedAccess, c.selectedBack)
                                      : MakeAttribute(c.access, c.back);
    const int col = TitleColumn(m);
    screen.PutText(row_, col, " " + title.text + " ", text);
    if (title.access >= 1 && title.access <= static_cast<int>(title.text.size())) {
      screen.Put(row_, col + title.access,
                 {static_cast<uint8_t>(title.text[title.access - 1]), access});
    }
  }
}

void MenuBar::DrawMenu(Screen& screen, int menu, int current) const {
  const MenuColors& c = colors_;
  const Rect area = ItemArea(menu);
  const Attribute plain = MakeAttribute(c.fore, c.back);
  DrawFrame(screen, {area.top - 1, area.left - 1, area.bottom + 1, area.right + 1}, plain);
  for (int i = 1; i <= ItemCount(menu); ++i) {
    const Item& item = *Get(menu, i);
    const int row = area.top + i - 1;
    const bool selected = i == current;
    Attribute text = selected ? MakeAttribute(c.selectedFore, c.selectedBack) : plain;
    Attribute access = selected ? MakeAttribute(c.selectedAccess, c.selectedBack)
                                : MakeAttribute(c.access, c.back);
    if (item.state == kItemDisabled) {
      text =
          selected ? MakeAttribute(c.disabled, c.selectedBack) : MakeAttribute(c.disabled, c.back);
      access = text;
    }
    std::string line(static_cast<size_t>(area.right - area.left + 1), ' ');
    if (item.state == kItemChecked) line[0] = static_cast<char>(kCheckMark);
    line.replace(1, item.text.size(), item.text);
    screen.PutText(row, area.left, line, text);
    if (item.access >= 1 && item.access <= static_cast<int>(item.text.size())) {
      screen.Put(row, area.left + item.access,
                 {static_cast<uint8_t>(item.text[item.access - 1]), access});
    }
  }
}

int MenuBar::MenuOfAltKey(int key) const {
  const auto letter = AltKeyCharacter(key);
  if (!letter) return 0;
  for (int m = 1; m <= MenuCount(); ++m) {
    const Item& t = *Get(m, 0);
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
    const int candidate = ((item - 1 + step * k) % n + n) % n + 1;
    if (State(menu, candidate) != kItemDisabled) return candidate;
  }
  return 0;
}

int MenuBar::ItemOfLetter(int menu, int key) const {
  int letter = key;
  if (const auto alt = AltKeyCharacter(key)) letter = *alt;
  if (!IsCharacterKey(letter)) return 0;
  for (int i = 1; i <= ItemCount(menu); ++i) {
    const Item& it = *Get(menu, i);
    if (it.state != kItemDisabled && it.access >= 1 &&
        it.access <= static_cast<int>(it.text.size()) &&
        IsAccessLetter(it.text[it.access - 1], letter)) {
      return i;
    }
  }
  return 0;
}

MenuChoice MenuBar::WaitChoice(Display& display) {
  Screen& screen = display.screen();
  const bool cursorShown = screen.cursorVisible();
  screen.ShowCursor(false);
  int open = 0;       // the menu shown open, 0 for none
  int active = 0;     // the highlighted title
  int item = 0;       // the highlighted item of the open menu
  CellBlock beneath;  // what the open menu covers

  const auto closeMenu = [&] {
    if (open) screen.Restore(beneath);
    open = 0;
  };
  const auto openMenu = [&](int menu) {
    closeMenu();
    if (menu < 1 || menu > MenuCount() || ItemCount(menu) == 0) {
      active = menu;
      return;
    }
    open = active = menu;
    const Rect area = ItemArea(menu);
    beneath = screen.Save({area.top - 1, area.left - 1, area.bottom + 1, area.right + 1});
    item = FirstEnabled(menu);
  };
  const auto finish = [&](MenuChoice choice) {
    closeMenu();
    Draw(screen);
    screen.ShowCursor(cursorShown);
    display.Present();
    return choice;
  };
  const auto shortcut = [&](int key) -> int {
    for (int m = 1; m <= MenuCount(); ++m) {
      for (int i = 1; i <= ItemCount(m); ++i) {
        const Item& it = *Get(m, i);
        if (it.shortcut != 0 && it.shortcut == key && it.state != kItemDisabled) return m * 100 + i;
      }
    }
    return 0;
  };

  while (true) {
    Draw(screen, active);
    if (open) DrawMenu(screen, open, item);
    const std::optional<Event> event = display.WaitEvent();
    if (!event) continue;
    if (event->kind == EventKind::kClosed) return finish({0, 0, true});
    if (event->kind == EventKind::kRelease) continue;
    const int menus = MenuCount();
    if (event->kind == EventKind::kClick) {
      if (event->row == row_) {
        const int m = MenuAtColumn(event->col);
        if (m) {
          openMenu(m);
          continue;
        }
      }
      if (open) {
        const Rect area = ItemArea(open);
        if (event->row >= area.top && event->row <= area.bottom && event->col >= area.left &&
            event->col <= area.right) {
          const int clicked = event->row - area.top + 1;
          if (State(open, clicked) != kItemDisabled) return finish({open, clicked});
          continue;
        }
      }
      if (open || active) return finish({});
      continue;
    }

    const int key = event->key;
    if (const int code = shortcut(key)) return finish({code / 100, code % 100});
    if (!open && !active) {
      if (const int m = MenuOfAltKey(key)) {
        openMenu(m);
      } else if (key == kF10 || key == kAltAlone) {
        active = 1;
      }
      continue;
    }
    if (const int m = MenuOfAltKey(key); m && m != open) {
      openMenu(m);
      continue;
    }
    switch (key) {
      case kEscape:
        return finish({});
      case kLeft:
      case kRight: {
        const int step = key == kRight ? 1 : -1;
        const int next = ((active - 1 + step) % menus + menus) % menus + 1;
        if (open) {
          openMenu(next);
        } else {
          active = next;
        }
        continue;
      }
      default:
        break;
    }
    if (!open) {
      if (key == kF10 || key == kAltAlone) return finish({});
      if (key == kEnter || key == kDown) {
        openMenu(active);
      } else if (IsCharacterKey(key)) {
        for (int m = 1; m <= menus; ++m) {
          const Item& t = *Get(m, 0);
          if (t.access >= 1 && IsAccessLetter(t.text[t.access - 1], key)) openMenu(m);
        }
      }
      continue;
    }
    if (key == kUp || key == kDown) {
      item = NextEnabled(open, item, key == kDown ? 1 : -1);
    } else if (key == kEnter) {
      if (item && State(open, item) != kItemDisabled) return finish({open, item});
    } else if (const int chosen = ItemOfLetter(open, key)) {
      return finish({open, chosen});
    } else if (key == kF10 || key == kAltAlone) {
      return finish({});
    }
  }
}

}  // namespace kestra::toolbox
