#include "charts/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "values/text.h"

namespace kestra::charts {

namespace {

int Length(std::string_view text) {
  return static_cast<int>(text.size());
}

// The legend's entries side by side, wrapped at `room` characters, each label cut to
// `labelRoom`.
std::vector<LegendLine> WrapLegend(std::span<const PlotSeries> series, int room, size_t labelRoom) {
  std::vector<LegendLine> lines;
  int used = 0;
  for (size_t i = 0; i < series.size(); ++i) {
    // A description's trailing blanks would only push the other entries away.
    LegendEntry entry{static_cast<int>(i),
                      std::string(values::TrimRight(series[i].label).substr(0, labelRoom))};
    const int width = kLegendSampleChars + 1 + Length(entry.label);
    if (lines.empty() || used + kLegendGapChars + width > room) {
      lines.emplace_back();
      used = width;
    } else {
      used += kLegendGapChars + width;
    }
    lines.back().push_back(std::move(entry));
  }
  return lines;
}

// The legend never takes more than a third of the rows: when the labels do not fit, they are
// cut shorter until every series has its entry.
std::vector<LegendLine> LegendLines(std::span<const PlotSeries> series, int columns, int rows) {
  const int room = columns - 2;
  const size_t most = static_cast<size_t>(std::max(rows / 3, 1));
  size_t labelRoom = static_cast<size_t>(std::max(room - kLegendSampleChars - 1, 1));
  std::vector<LegendLine> lines = WrapLegend(series, room, labelRoom);
  while (lines.size() > most && labelRoom > 1) lines = WrapLegend(series, room, --labelRoom);
  if (lines.size() > most) lines.resize(most);  // a screen too narrow for any
  return lines;
}

// The rows of titles, frame, tick labels and legend, given the legend's lines; the frame's
// columns come later, from the tick labels.
void PlaceRows(ChartLayout& layout, const ChartSettings& settings) {
  int row = 0;
  if (!settings.mainTitle.text.empty()) layout.mainTitleRow = row++;
  if (!settings.subTitle.text.empty()) layout.subTitleRow = row++;
  if (!settings.yAxis.title.text.empty()) ++row;  // the y-axis title stands above the frame
  layout.frame.top = row;

  int bottom = layout.rows - 1 - static_cast<int>(layout.legend.size());
  layout.legendTop = bottom + 1;
  const bool roomy = layout.rows >= 40;
  if (!layout.legend.empty() && roomy) --bottom;
  if (!settings.xAxis.title.text.empty()) {
    layout.xTitleRow = bottom--;
    if (roomy) --bottom;
  }
  layout.xLabelRow = bottom--;
  layout.frame.bottom = std::max(bottom, layout.frame.top + 2);
}

// The smallest and largest coordinates of the points, leaving out those that are not finite.
struct DataExtent {
  bool any = false;
  double xLow = std::numeric_limits<double>::max();
  double xHigh = -std::numeric_limits<double>::max();
  double yLow = std::numeric_limits<double>::max();
  double yHigh = -std::numeric_limits<double>::max();
};

DataExtent ExtentOf(std::span<const PlotSeries> series) {
  DataExtent e;
  for (const PlotSeries& s : series) {
    const size_t n = std::min(s.x.size(), s.y.size());
    for (size_t i = 0; i < n; ++i) {
      if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) continue;
      e.any = true;
      e.xLow = std::min<double>(e.xLow, s.x[i]);
      e.xHigh = std::max<double>(e.xHigh, s.x[i]);
      e.yLow = std::min<double>(e.yLow, s.y[i]);
      e.yHigh = std::max<double>(e.yHigh, s.y[i]);
    }
  }
  return e;
}

double FactorOf(const AxisSettings& axis) {
  return axis.scaleFactor != 0 ? axis.scaleFactor : 1;
}

// A scale whose maximum is not above its minimum is widened to one unit; then the ticks and
// their labels.
void FinishAxis(ChartAxis& axis, TickFormat format, bool thousands) {
  if (!(axis.scale.maximum > axis.scale.minimum)) axis.scale.maximum = axis.scale.minimum + 1;
  axis.ticks = TickValues(axis.scale.minimum, axis.scale.maximum, axis.scale.step);
  for (const double v : axis.ticks) {
    axis.labels.push_back(format == TickFormat::kExponential
                              ? ExponentialTickLabel(v)
                              : TickLabel(v, axis.scale.step, thousands));
  }
}

// Automatic y steps: one to every two rows of the plot, at most ten.
ChartAxis YAxisOf(const AxisSettings& settings, const DataExtent& extent, int plotRows) {
  ChartAxis axis;
  axis.factor = FactorOf(settings);
  if (!extent.any) return axis;
  if (settings.autoScale) {
    axis.scale = AutoScale(extent.yLow / axis.factor, extent.yHigh / axis.factor,
                           std::clamp(plotRows / 2, 1, 10));
  } else {
    axis.scale = {settings.scaleMin, settings.scaleMax, settings.tickInterval};
  }
  FinishAxis(axis, settings.tickFormat, true);
  return axis;
}

// Automatic x steps: one to every eight columns beside the y tick labels. Years read better
// without a thousands comma, so x labels never have one.
ChartAxis XAxisOf(const AxisSettings& settings, const DataExtent& extent, int columns,
                  int yLabelWidth) {
  ChartAxis axis;
  axis.factor = FactorOf(settings);
  if (!extent.any) return axis;
  if (settings.autoScale) {
    const int most = std::max((columns - yLabelWidth - 4) / 8, 1);
    axis.scale = AutoScale(extent.xLow / axis.factor, extent.xHigh / axis.factor, most);
  } else {
    axis.scale = {settings.scaleMin, settings.scaleMax,
                  settings.tickInterval > 0 ? settings.tickInterval : 1};
  }
  FinishAxis(axis, settings.tickFormat, false);
  return axis;
}

int WidestLabel(const std::vector<std::string>& labels) {
  int widest = 0;
  for (const std::string& label : labels) widest = std::max(widest, Length(label));
  return widest;
}

// The frame's columns: the y tick labels and a blank to its left, half the last x tick label to
// its right.
void PlaceFrameColumns(ChartLayout& layout, int yLabelWidth) {
  const std::vector<std::string>& xLabels = layout.x.labels;
  layout.frame.left = yLabelWidth > 0 ? yLabelWidth + 2 : 1;
  const int lastHalf = xLabels.empty() ? 0 : (Length(xLabels.back()) + 1) / 2;
  layout.frame.right = std::max(layout.columns - 1 - std::max(lastHalf, 1), layout.frame.left + 2);
}

}  // namespace

int LegendLineWidth(const LegendLine& line) {
  int width = 0;
  for (const LegendEntry& e : line) {
    width += (width > 0 ? kLegendGapChars : 0) + kLegendSampleChars + 1 + Length(e.label);
  }
  return width;
}

ChartLayout LayOutChart(int columns, int rows, const ChartSettings& settings,
                        std::span<const PlotSeries> series) {
  ChartLayout layout;
  layout.columns = columns;
  layout.rows = rows;
  if (settings.legend && series.size() > 1) layout.legend = LegendLines(series, columns, rows);
  PlaceRows(layout, settings);

  // The y scale decides the width of its labels, and with it where the frame starts and how
  // many x ticks fit.
  const DataExtent extent = ExtentOf(series);
  layout.hasData = extent.any;
  layout.y = YAxisOf(settings.yAxis, extent, layout.frame.bottom - layout.frame.top);
  const int yLabelWidth = WidestLabel(layout.y.labels);
  layout.x = XAxisOf(settings.xAxis, extent, columns, yLabelWidth);
  PlaceFrameColumns(layout, yLabelWidth);
  return layout;
}

}  // namespace kestra::charts
