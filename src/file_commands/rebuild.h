// File/Rebuild: packs kestra.dat and then the file of every investment in it, so that deleted
// records are dropped and the free lists are empty. Record numbers change, so the index table is
// loaded again and no investment file is left open.
#pragma once

#include "shell/program.h"

namespace kestra::file_commands {

// Asks first (OK or Cancel); then shows the progress of every file on a screen of its own and
// waits for a key at the end. An index that has gone missing is created again, empty, so that
// the program can go on; the screen says so.
void RebuildCommand(shell::Program& program);

}  // namespace kestra::file_commands
