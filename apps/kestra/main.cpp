// kestra: the investment tracker, on the terminal it is started from, with the data files of
// the current directory; or, when the command line names a batch command, that command alone,
// without the screen.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/command_line.h"
#include "console/display.h"
#include "kestra/main_program.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "shell/program.h"
#include "terminal/terminal_console.h"
#include "toolbox/ui.h"

namespace {

int Run(int argc, char** argv) {
  using namespace kestra;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (batch::IsBatchCommandLine(args)) {
    // A report sent to a file or a pipe goes out in large blocks rather than the C library's
    // few kilobytes (a listing of a million lines is a hundred megabytes); a terminal keeps its
    // line buffering. Standard error still flushes what is pending first.
    static std::array<char, std::size_t{1} << 16>
        outputBuffer;  // the C library ignores a size alone
    if (::isatty(STDOUT_FILENO) == 0) {
      std::setvbuf(stdout, outputBuffer.data(), _IOFBF, outputBuffer.size());
    }
    platform::SystemClock clock;
    platform::LocalFiles files;
    batch::BatchEnvironment env{files, clock, std::cout, std::cerr};
    return batch::RunBatch(args, env);
  }

  // One writer per data directory: a second kestra on the same data is turned away before it
  // shows anything.
  platform::LocalFiles files;
  const platform::DirectoryLock lock = files.LockForWriting("kestra");
  if (!lock.MayWrite()) {
    std::fprintf(stderr, "kestra: %s\n", lock.RefusalText().c_str());
    return 1;
  }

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
  shell::Program program(clock, files, ui);
  program.settings.monochrome = (*terminal)->depth() == terminal::ColourDepth::kNone;
  return shell::RunKestra(program, commandLine);
}

}  // namespace

int main(int argc, char** argv) {
  // Every failure is a value but memory running out (and what the library may still throw);
  // the terminal is given back, as its owner goes out of scope, before the message is printed.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("kestra: out of memory.\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestra: %s\n", e.what());
  }
  return 1;
}
