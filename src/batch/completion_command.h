// kestra completion bash|zsh|fish
// A script that completes kestra's commands, options and investment names in the shell, made
// from the command line's own table; `kestra completion names` (the scripts' own word) lists
// the investments of the current directory, one a line.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "batch/batch_run.h"
#include "batch/completion_scripts.h"
#include "batch/exit_status.h"
#include "values/result.h"

namespace CLI {
class App;
}

namespace kestra::batch {

// A script for a shell, made from the command line's table; without a shell, the names of the
// investments, for the scripts to offer.
struct CompletionRequest {
  std::optional<CompletionShell> shell;
  CompletionTable table;
};

struct CompletionOptions {
  using Request = CompletionRequest;
  std::string shell;
  const CLI::App* commandLine = nullptr;  // the whole command line, whose table the script offers

  void AddTo(CLI::App& command);
  Result<CompletionRequest, Told> Read(std::ostream& err) const;
};

int RunCompletion(const CompletionRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch
