// What the Graphs command remembers for the rest of the run (the numbers are those of its
// dialog's buttons): element 1-3, density 4 all values or 5 changes only, y-axis 6 absolute
// values or 7 % change, the grid, the input text; and the graphics mode once charts have chosen
// one.
#pragma once

#include <cstdint>
#include <string>

#include "shell/program.h"

namespace kestra::chart_command {

struct GraphsChoices {
  int16_t chartElement = 1;
  int16_t chartDensity = 4;
  int16_t chartYAxis = 6;
  bool chartGrid = true;
  std::string chartInputText;
  bool chartModeChosen = false;
  int16_t chartMode = 0;
};

inline GraphsChoices& Remembered(shell::Program& program) {
  return program.memory.Of<GraphsChoices>();
}
inline const GraphsChoices& Remembered(const shell::Program& program) {
  return program.memory.Of<GraphsChoices>();
}

}  // namespace kestra::chart_command
