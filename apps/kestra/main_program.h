// The whole run of the program: start-up, the main menu loop and the exit sequence.
//
// Start-up, in order: today from the clock; the colours (monochrome defaults, or the colour
// defaults and kestra.cfg); the command-line switches; the screen size; the index kestra.dat
// opened in slot 1 (created with its header when new, refused when of another version); the
// start-up directory; the menu bar; the main screen. A screen size the display refuses or an
// index that cannot be used ends the run early, leaving its message on the screen.
#pragma once

#include <string_view>

#include "kestra/main_menu.h"
#include "shell/program.h"

namespace kestra::shell {

// Runs the program on `program` (whose `monochrome` the caller has set from the display).
// Returns the exit status: 0 after File/Exit, 1 when start-up ended early.
int RunKestra(Program& program, std::string_view commandLine);

}  // namespace kestra::shell
