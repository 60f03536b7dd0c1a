// What the Graphs command remembers for the rest of the run: the dialog's choices (element,
// density, y-axis, grid), the input text; and the graphics mode once charts have chosen one.
#pragma once

#include <optional>
#include <string>

#include "charts/chart_picture.h"
#include "shell/program.h"

namespace kestra::chart_command {

struct GraphsChoices {
  charts::ChartChoices chart;
  std::string chartInputText;
  std::optional<int> chartMode;
};

inline GraphsChoices& Remembered(shell::Program& program) {
  return program.memory.Of<GraphsChoices>();
}
inline const GraphsChoices& Remembered(const shell::Program& program) {
  return program.memory.Of<GraphsChoices>();
}

}  // namespace kestra::chart_command
