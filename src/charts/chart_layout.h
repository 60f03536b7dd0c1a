// Where the parts of an XY chart go, worked out in character cells before anything is drawn:
// the rows of the titles, the frame, the tick labels and the legend; the scale, ticks and tick
// labels of each axis; the legend's entries wrapped into lines.
//
// Rows, from the top: main title, subtitle, a row for the y-axis title, then the frame. From the
// bottom: the legend's lines, the x-axis title, the x tick labels, then the frame. On roomy
// screens (40 rows or more) a blank row stands between the legend, the x-axis title and the
// tick labels. The frame always keeps at least two rows inside.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "charts/axis_scale.h"
#include "charts/chart_drawing.h"

namespace kestra::charts {

// A legend entry: the series' sample, a blank, its label; entries on a line are kLegendGapChars
// apart.
inline constexpr int kLegendSampleChars = 3;
inline constexpr int kLegendGapChars = 3;

struct LegendEntry {
  int series;
  std::string label;
};
using LegendLine = std::vector<LegendEntry>;

// The characters a legend line takes, gaps included.
int LegendLineWidth(const LegendLine& line);

// One axis: its scale in shown units (values divided by `factor`), its ticks and their labels.
// Without data it has no ticks and keeps the default scale.
struct ChartAxis {
  AxisScale scale;
  double factor = 1;
  std::vector<double> ticks;
  std::vector<std::string> labels;
};

struct ChartLayout {
  int columns = 0;
  int rows = 0;
  int mainTitleRow = -1;  // -1 where there is no such title
  int subTitleRow = -1;
  int xTitleRow = -1;
  int xLabelRow = 0;
  int legendTop = 0;
  Box frame;             // in character cells
  bool hasData = false;  // whether any point has finite coordinates
  ChartAxis x;
  ChartAxis y;
  std::vector<LegendLine> legend;
};

ChartLayout LayOutChart(int columns, int rows, const ChartSettings& settings,
                        std::span<const PlotSeries> series);

}  // namespace kestra::charts
