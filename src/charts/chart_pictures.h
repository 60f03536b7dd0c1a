// A chart drawn whole: on the pixel canvas of a graphics mode, or as the terminal cells that
// show the same chart in that mode's colours.
#pragma once

#include <span>

#include "charts/canvas.h"
#include "charts/cell_surface.h"
#include "charts/chart_drawing.h"
#include "charts/graphics_modes.h"

namespace kestra::charts {

Canvas DrawChartCanvas(const GraphicsMode& mode, const ChartSettings& settings,
                       std::span<const PlotSeries> series);

CellPicture DrawChartCells(int columns, int lines, const GraphicsMode& mode,
                           const ChartSettings& settings, std::span<const PlotSeries> series);

}  // namespace kestra::charts
