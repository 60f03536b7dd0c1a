// Miscellaneous/Shell to DOS: hands the terminal to the command interpreter and comes back to
// the directory the program started in.
#pragma once

#include "shell/program.h"

namespace kestra::shell {

void ShellToDos(Program& program);

}  // namespace kestra::shell
