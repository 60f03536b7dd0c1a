// Starting the user's command interpreter and waiting for it: $COMSPEC when set, else $SHELL,
// else /bin/sh. The caller hands the terminal over before and takes it back after.
#pragma once

#include <string>

namespace kestra::platform {

// The interpreter that RunCommandInterpreter starts.
std::string CommandInterpreterPath();

// 0 when the interpreter ran (whatever it returned), 5 when it cannot be run, 7 when memory is
// short, another code for other failures.
int RunCommandInterpreter();

}  // namespace kestra::platform
