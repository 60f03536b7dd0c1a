/*
 * Runs operations that report failure as an error code instead of ending the program, and probes
 * screen sizes, graphics modes and display pages by trying them.
 */
#include "shell/trapped_operations.h"

#include "platform/command_interpreter.h"

namespace kestra::shell {

int ProbeScreenLines(Program& program, int lines) {
  return program.display().SetLines(lines).error();
}

int RunShell(Program& program) {
  console::ConsoleRelease release(program.display());
  return platform::RunCommandInterpreter();
}

void DeleteFileQuietly(Program& program, std::string_view name) {
  (void)program.files.Delete(name);
}

int DetectGraphicsMode(const std::function<bool(int)>& trySetMode) {
  for (int mode = 13; mode >= 0; --mode) {
    if (!trySetMode(mode)) continue;
    if (mode == 13 || mode == 12) return 12;
    if (mode == 7 || mode == 2) return 2;
    return mode;
  }
  return 0;
}

int CountDisplayPages(Program& program) {
  console::Screen& screen = program.screen();
  int highest = -1;
  // Stops at the first page that cannot be made active, so the result is -1 when page 0 itself
  // fails, and a page above a gap is never counted.
  for (int page = 0; page <= 7 && screen.SetActivePage(page); ++page) highest = page;
  screen.SetActivePage(0);
  return highest;
}

}  // namespace kestra::shell
