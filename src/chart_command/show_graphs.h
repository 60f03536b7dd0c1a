// Transactions/Graphs: the "Charting" dialog, the check of the names typed in it, the reading
// of the series and the chart.
#pragma once

#include <array>
#include <string>

#include "shell/program.h"

namespace kestra::chart_command {

// The names in the input text: split at blanks and commas (runs count as one), the first 15
// in slots 1 to 15, the rest of the slots empty.
std::array<std::string, 15> ChartFileNames(std::string text);

// The command. The dialog comes back, as the user left it, after a refused name ("Illegal
// pathname" for a .DAT file, "Can't access " and the name for one that cannot be read) or when
// no file gave a series.
void ShowGraphs(shell::Program& program);

}  // namespace kestra::chart_command
