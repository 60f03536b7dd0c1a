// Drawing a chart for the Graphs command: the graphics mode chosen once per run, the chart's
// settings from the user's choices, the chart shown in place of the screen until a key, and on
// the 720 x 348 monochrome screen (mode 3) its printout after Ctrl+E or Ctrl+I.
#pragma once

#include "charts/chart_picture.h"
#include "shell/program.h"
#include "values/result.h"

namespace kestra::chart_command {

// The choices the Graphs command keeps for the run, as the drawing needs them.
charts::ChartChoices ChoicesOf(const shell::Program& program);

// Chooses the mode if none has been chosen in this run (`requestedMode` from /G, -1 to
// detect), draws the chart, waits for a key and prints in mode 3. Refusals are shown as
// message boxes.
void DrawChart(shell::Program& program, int requestedMode, const engine::ChartData& data);

}  // namespace kestra::chart_command
