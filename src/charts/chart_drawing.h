// The chart component: an XY line chart of one or more series drawn on a ChartSurface, with its
// titles, frame, axes, tick labels, grid and legend.
//
// Layout, in character rows from the top: main title, subtitle, y-axis title, the framed plot,
// the x tick labels, the x-axis title, then the legend (several series only). The y tick labels
// stand right-aligned left of the frame. Tick labels that would touch are thinned out evenly,
// so no two labels ever overlap; a chart with no points shows "No data" in an empty frame.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "charts/chart_settings.h"
#include "charts/chart_surface.h"

namespace kestra::charts {

// One series: its label and its points (x[i], y[i]); the shorter of the two spans counts.
struct PlotSeries {
  std::string_view label;
  std::span<const float> x;
  std::span<const float> y;
};

inline constexpr std::string_view kNoDataText = "No data";

void DrawXYChart(ChartSurface& surface, const ChartSettings& settings,
                 std::span<const PlotSeries> series);

// How series i (from 0) is drawn among `count` on a surface of `colourCount` colours: distinct
// colours first; where they run out, line patterns, then markers.
SeriesStyle StyleOfSeries(int i, int colourCount);
// The colours of text and frame, and of the grid.
int TextColour(int colourCount);
int GridColour(int colourCount);

}  // namespace kestra::charts
