// Operations that may fail without ending the program: each returns 0 or the error code.
#pragma once

#include <functional>
#include <string_view>

#include "shell/program.h"

namespace kestra::shell {

// Sets the text screen to 80 columns by `lines`; the display refuses sizes it cannot show.
int ProbeScreenLines(Program& program, int lines);

// Hands the terminal to the command interpreter until it ends: 0, 7 (memory) or 5 (cannot run).
int RunShell(Program& program);

// Deletes a file, ignoring every failure.
void DeleteFileQuietly(Program& program, std::string_view name);

// The best graphics mode, found by trying modes 13 down to 0 with `trySetMode`: 12 when 13 or
// 12 works, 2 when 7 or 2 works, otherwise the first mode that works (0: none).
int DetectGraphicsMode(const std::function<bool(int)>& trySetMode);

// The highest text display page (0-7) that can be made active; page 0 is active afterwards.
int CountDisplayPages(Program& program);

}  // namespace kestra::shell
