// Shell completion for the batch commands, made from the command line's own table: each
// command word with its options and arguments, and what goes where. A place for an investment's
// name asks `kestra completion names` at completion time, so the names are those of kestra.dat
// in the directory the user is in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestra::batch {

// What completes a value or an argument, told by the placeholder the help shows for it
// (NAME, NAME=P, SYMBOL=NAME, FILE, price|shares|balance ...).
struct Fill {
  enum class Kind {
    kText,              // typed by the user: nothing is offered
    kNames,             // an investment's name
    kNamesThenEquals,   // NAME=P: a name and its '='
    kNamesAfterEquals,  // SYMBOL=NAME: a name after the '='
    kFiles,
    kWords,  // one of `words`
  };
  Kind kind = Kind::kText;
  std::vector<std::string> words;
};

// The fill of a placeholder.
Fill FillOf(std::string_view placeholder);

struct CompletedOption {
  std::vector<std::string> flags;  // "--out", "-h"
  std::string summary;
  std::optional<Fill> value;  // none: a flag without a value
};

struct CompletedCommand {
  std::string word;
  std::string summary;
  std::vector<CompletedOption> options;
  std::vector<Fill> arguments;
  bool lastRepeats = false;  // the last argument may be given again and again
};

// The commands, and the options before a command (--help, --version).
struct CompletionTable {
  std::vector<CompletedCommand> commands;
  std::vector<CompletedOption> options;
};

enum class CompletionShell { kBash, kZsh, kFish };

// The shells by their names: bash, zsh, fish.
std::optional<CompletionShell> CompletionShellNamed(std::string_view name);

// The script that completes `kestra` in the shell.
std::string CompletionScript(CompletionShell shell, const CompletionTable& table);

}  // namespace kestra::batch
