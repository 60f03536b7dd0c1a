// A chart as a picture, from the series read from saved listings and the choices made for it:
// its settings, its series as the drawing takes them, the canvas of a graphics mode and the
// terminal picture. No screen or program state: the Graphs command and kestra chart both draw
// through it.
#pragma once

#include <vector>

#include "charts/canvas.h"
#include "charts/cell_surface.h"
#include "charts/chart_drawing.h"
#include "charts/chart_settings.h"
#include "console/picture.h"
#include "engine/chart_series.h"
#include "values/result.h"

namespace kestra::charts {

// The chart component's error status after it refused a screen mode.
inline constexpr int kBadScreenMode = 25;

inline constexpr const char* kNoGraphicsText =
    "Sorry, to use this function, you need a video board capable of displaying graphics.  If "
    "you are using a monochrome monitor, try running MSHERC prior to running this program.";
inline constexpr const char* kScreenModeProblemText =
    "There is a problem with the graphics screen mode.  If you are using a monochrome monitor, "
    "try running MSHERC prior to running this program.";

// What the user chose in the dialog, as the drawing needs it.
struct ChartChoices {
  int element = engine::kSharePrice;
  bool percentChange = false;
  bool changesOnly = false;
  bool grid = true;

  engine::SeriesChoices series() const { return {element, percentChange, changesOnly}; }
};

// The settings of a chart of `data`: titles (the subtitle only for one series), legend below,
// "Year" on a manual x scale from the whole year below the first point to the year nearest
// half a year past the last one, with a tick interval within the mode's limit, the y-axis
// title of the element, grids when chosen.
ChartSettings ChartSettingsFor(const engine::ChartData& data, const ChartChoices& choices,
                               const GraphicsMode& mode);

// The series as the drawing takes them: each from the arrays, with its own points only (the
// zeros that pad a shorter series are not points).
std::vector<PlotSeries> PlotSeriesOf(const engine::ChartArrays& arrays,
                                     const engine::ChartData& data);

// The chart on the canvas of a mode, as the picture export and the printout use it; fails with
// kBadScreenMode for a number outside the mode table.
Result<Canvas> DrawChartPicture(const engine::ChartData& data, const ChartChoices& choices,
                                int mode);

// The terminal picture of a chart: cells filling columns x lines, and the canvas's pixels.
console::Picture TerminalPicture(const CellPicture& cells, const Canvas& canvas);

}  // namespace kestra::charts
