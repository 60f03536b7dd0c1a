/*
 * Passes the engine's program title through to shell callers unchanged.
 */
#include "shell/program.h"

#include "engine/program_title.h"

namespace kestra::shell {

std::string ProgramTitle() {
  return engine::ProgramTitle();
}

}  // namespace kestra::shell
