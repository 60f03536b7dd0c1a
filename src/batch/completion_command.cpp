#include "batch/completion_command.h"

#include <CLI/CLI.hpp>

#include "batch/option_reading.h"
#include "engine/data_directory.h"
#include "values/text.h"

namespace kestra::batch {

namespace {

// The investments of kestra.dat here, in small letters as the examples type them; nothing when
// there is no index or it cannot be read (a completion never complains).
void ListNames(BatchEnvironment& env) {
  auto directory = engine::DataDirectory::Open(env.files, engine::Access::kReadOnly);
  if (!directory) return;
  for (const engine::IndexEntry& entry : directory->index()) {
    env.out << values::LowerAscii(values::TrimRight(entry.name)) << "\n";
  }
}

// The completion table, read off the parser itself so that the scripts offer exactly the
// commands and options it takes. A placeholder tells what a value is (NAME, FILE, a|b|c).
CompletedOption CompletedOf(const CLI::Option& option) {
  CompletedOption completed;
  for (const std::string& name : option.get_snames()) completed.flags.push_back("-" + name);
  for (const std::string& name : option.get_lnames()) completed.flags.push_back("--" + name);
  completed.summary = option.get_description();
  if (option.get_items_expected_max() > 0) completed.value = FillOf(option.get_type_name());
  return completed;
}

CompletionTable TableOf(const CLI::App& app) {
  CompletionTable table;
  for (const CLI::Option* option : app.get_options()) {
    if (option->nonpositional()) table.options.push_back(CompletedOf(*option));
  }
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    CompletedCommand completed{command->get_name(), command->get_description(), {}, {}, false};
    for (const CLI::Option* option : command->get_options()) {
      if (option->nonpositional()) {
        completed.options.push_back(CompletedOf(*option));
        continue;
      }
      const std::string type = option->get_type_name();
      completed.arguments.push_back(
          FillOf(type.find('|') != std::string::npos ? type : option->get_name()));
      completed.lastRepeats = option->get_items_expected_max() > 1;
    }
    table.commands.push_back(std::move(completed));
  }
  return table;
}

}  // namespace

void CompletionOptions::AddTo(CLI::App& command) {
  commandLine = command.get_parent();
  command.add_option("SHELL", shell, "The shell the script is for")
      ->type_name("bash|zsh|fish")
      ->required();
}

Result<CompletionRequest, Told> CompletionOptions::Read(std::ostream& err) const {
  // "names" is the scripts' own word, left out of the help.
  const std::optional<CompletionShell> named = CompletionShellNamed(shell);
  if (!named && shell != "names") {
    return Refuse(err, "completion " + shell + ": the shells are bash, zsh and fish.");
  }
  return CompletionRequest{named, TableOf(*commandLine)};
}

int RunCompletion(const CompletionRequest& request, BatchEnvironment& env) {
  if (request.shell) {
    env.out << CompletionScript(*request.shell, request.table);
  } else {
    ListNames(env);
  }
  return kDone;
}

}  // namespace kestra::batch
