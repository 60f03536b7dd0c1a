// kestra: the investment tracker, on the terminal it is started from, with the data files of
// the current directory.
#include <cstdio>
#include <string>

#include "console/display.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "shell/main_program.h"
#include "shell/program.h"
#include "terminal/terminal_console.h"
#include "toolbox/ui.h"

int main(int argc, char** argv) {
  using namespace kestra;
  // The old switches may stand anywhere in the command line.
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += std::string(i > 1 ? " " : "") + argv[i];

  auto terminal = terminal::TerminalConsole::Open();
  if (!terminal) {
    std::fprintf(stderr, "kestra: it needs a terminal to show its screens on.\n");
    return 1;
  }
  console::Display display(**terminal);
  toolbox::Ui ui(display);
  platform::SystemClock clock;
  platform::LocalFiles files;
  shell::Program program(clock, files, ui);
  program.monochrome = (*terminal)->depth() == terminal::ColourDepth::kNone;
  return shell::RunKestra(program, commandLine);
}
