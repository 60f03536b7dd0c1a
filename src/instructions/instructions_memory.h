// What Miscellaneous/Instructions remembers for the rest of the run: the manual's lines, read
// from kestra.doc the first time it is used.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/program.h"

namespace kestra::instructions {

struct InstructionsMemory {
  std::optional<std::vector<std::string>> instructionLines;
};

inline InstructionsMemory& Remembered(shell::Program& program) {
  return program.memory.Of<InstructionsMemory>();
}
inline const InstructionsMemory& Remembered(const shell::Program& program) {
  return program.memory.Of<InstructionsMemory>();
}

}  // namespace kestra::instructions
