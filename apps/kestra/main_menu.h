// The main menu as one table. Each row is one command: its menu's title and its own text (the
// access letter marked with "&"), the key that chooses it without the menu (if any), the rule
// that greys or checks it, what it runs and what the main screen does after it. The menu bar is
// built from the rows in order (a title's first row opens its menu, which lists the rows that
// name it), a choice runs its row, and the states follow the rules before every wait.
//
//   1. A menu's access letters are distinct, and so are the titles' and the shortcuts.
//   2. At most 10 menus of at most 20 items (what the menu bar holds).
//   3. The rows shown only with /X come after all others, so the others keep their places.
#pragma once

#include <span>
#include <string_view>

#include "shell/program.h"
#include "toolbox/menu_bar.h"

namespace kestra::shell {

// What the main loop does once a command has run.
enum class AfterCommand { kRedraw, kKeepScreen, kEndProgram };

struct MainMenuItem {
  std::string_view title;  // "&File"
  std::string_view text;   // "E&xit  Ctrl-X"
  int shortcut = 0;        // a key code, or 0
  toolbox::MenuItemState (*state)(const Program&) = nullptr;
  void (*run)(Program&) = nullptr;  // nothing to run for Exit
  AfterCommand after = AfterCommand::kRedraw;
  bool analysis = false;  // on the bar only with /X (these rows come last)
};

// The rows, in the menu bar's order.
std::span<const MainMenuItem> MainMenuItems();

// A text with its access letter marked by "&": the text without the mark, and the letter's
// position from 1 (0 when nothing is marked).
struct MarkedText {
  std::string text;
  int access = 0;
};
MarkedText ReadMarkedText(std::string_view marked);

// The main menu's items, their shortcut and states.
void DefineMainMenu(Program& program);

// Greys, enables and checks the items as their rules say for the program's state now (the
// Transactions items that need an investment file are enabled when one is open).
void UpdateMenuStates(Program& program);

// Runs the command of a menu choice (none when nothing was chosen).
AfterCommand RunMenuCommand(Program& program, const toolbox::MenuChoice& choice);

}  // namespace kestra::shell
