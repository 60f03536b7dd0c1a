// The batch commands: the same code the menus run, without a screen, for scripts. Each command
// is a row of the command table (command_table.h) with a file of its own; the reports write to
// a file or to standard output, messages go to standard error, and the exit status says how it
// went (exit_status.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "batch/command_line.h"
#include "platform/clock.h"
#include "platform/file_services.h"

namespace kestra::batch {

struct BatchEnvironment {
  platform::FileServices& files;  // the current directory's
  platform::Clock& clock;
  std::ostream& out;  // standard output
  std::ostream& err;  // standard error
};

// Runs the batch command of `args` (without the program's name); returns the exit status.
int RunBatch(const std::vector<std::string>& args, BatchEnvironment& env);

}  // namespace kestra::batch
