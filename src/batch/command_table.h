// The batch commands as one table. Each row is a command: its word, the line that sums it up
// (in --help and in the shells' completion), where it stands when the commands are listed after
// a wrong one, and the command itself: its options as typed, the request they make and the run
// of that request. --help, the unknown command's message and the completion scripts are made
// from the table, so a new command is a row in command_table.cpp and a file of its own
// (`holdings_command.h` shows the shape).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "values/result.h"

namespace CLI {
class App;
}

namespace kestra::batch {

// A command's options bound to its part of the command line, then read and run.
class Command {
 public:
  virtual ~Command() = default;
  // The options, arguments and help footer of the command's part of the command line.
  virtual void AddOptions(CLI::App& command) = 0;
  // What was typed made into the command's request and run; kWrongCommandLine once a value that
  // is none is told.
  virtual int Run(BatchEnvironment& env) = 0;
};

// The command whose options as typed are an `Options` (with its `Request`, `AddTo(CLI::App&)`
// and `Read(std::ostream& err)`, which gives the request or the refusal once it told why) and
// whose request is run by `run`.
template <typename Options, int (*run)(const typename Options::Request&, BatchEnvironment&)>
class CommandOf final : public Command {
 public:
  void AddOptions(CLI::App& command) override { options_.AddTo(command); }
  int Run(BatchEnvironment& env) override {
    const Result<typename Options::Request, Told> request = options_.Read(env.err);
    return request ? run(*request, env) : request.failure().code;
  }

 private:
  Options options_;
};

template <typename Options, int (*run)(const typename Options::Request&, BatchEnvironment&)>
std::unique_ptr<Command> MakeCommand() {
  return std::make_unique<CommandOf<Options, run>>();
}

// The kinds of command, in the order the list after a wrong command names them.
enum class CommandFamily { kReport, kImport, kChart, kExport, kLots, kReturns, kSetup };

struct BatchCommand {
  std::string_view word;
  std::string_view summary;
  CommandFamily family;
  std::unique_ptr<Command> (*make)();
  // What --help shows after the options: how the command works out what it writes (empty when
  // the command's options give it themselves).
  std::string_view help = {};
};

// The rows, in the order --help and the completion scripts show them.
std::span<const BatchCommand> BatchCommands();

// The command of `word`, if there is one.
const BatchCommand* FindCommand(std::string_view word);

// "list, combined, ... and completion": the words by family, as a sentence names them.
std::string CommandWordsSentence();

}  // namespace kestra::batch
