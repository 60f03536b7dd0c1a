// The "Screen Lines" dialog: 25, 43 or 50 text lines for the rest of the run.
#pragma once

#include "shell/program.h"

namespace kestra::shell {

// What the dialog ended with: OK or Cancel, and the line count selected when it ended.
struct ScreenLinesChoice {
  bool ok = false;
  int lines = 25;
};

// Runs the dialog once, with the option for the current screen lines selected and focused. The
// window is closed when it returns.
ScreenLinesChoice ChooseScreenLines(Program& program);

// The dialog; after OK the screen is set to the chosen size, which becomes the screen lines. A
// size the display cannot show is refused with a message and the dialog comes back.
void ChangeScreenLines(Program& program);

}  // namespace kestra::shell
