// The command line of the batch commands, read with CLI11 from the command table
// (command_table.h):
//
//   kestra COMMAND [ARGUMENTS] [OPTIONS]   a command of the table, its options after it
//   kestra --help | kestra COMMAND --help | kestra --version
//
// A command line is a batch one when its first argument is a command word, --help (-h) or
// --version; anything else (nothing, or the old switches /NS, /L n, /G n) starts the menus.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "batch/exit_status.h"

namespace kestra::batch {

std::vector<std::string_view> CommandWords();

// The words that name a batch command, as the table orders them.
inline const std::vector<std::string_view> kCommandWords = CommandWords();

bool IsBatchCommandLine(const std::vector<std::string>& args);

// The program's name and version, as --version prints it.
std::string VersionText();

}  // namespace kestra::batch
