#include "charts/chart_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "charts/axis_scale.h"
#include "values/text.h"

namespace kestra::charts {

namespace {

// Series colours on a 16-colour screen, the brightest and most distinct first; blue and the
// dark grey of the grid are left out, as they barely show on black.
constexpr std::array<int, 12> kSixteenColourSeries = {14, 11, 10, 12, 13, 9, 15, 6, 3, 2, 5, 4};
constexpr std::array<uint16_t, 4> kPatterns = {0xFFFF, 0x0FFF, 0x3333, 0x18FF};
constexpr std::array<Marker, 6> kMarkers = {Marker::kNone,    Marker::kSquare,   Marker::kCross,
                                            Marker::kDiamond, Marker::kTriangle, Marker::kCircle};

constexpr int kLegendSampleChars = 3;
constexpr int kLegendGapChars = 3;

std::vector<int> SeriesColours(int colourCount) {
  if (colourCount >= 16) return {kSixteenColourSeries.begin(), kSixteenColourSeries.end()};
  if (colourCount >= 4) return {3, 1, 2};
  return {1};
}

std::string Cut(std::string_view text, size_t length) {
  return std::string(text.substr(0, length));
}

int Length(std::string_view text) {
  return static_cast<int>(text.size());
}

// The first index of every k-th item such that neighbours shown keep `gap` apart; spans are
// (start, end) in dots, in increasing order.
int ThinningStep(const std::vector<std::pair<int, int>>& spans, int gap) {
  for (int step = 1; step < static_cast<int>(spans.size()); ++step) {
    bool fits = true;
    for (size_t i = static_cast<size_t>(step); i < spans.size() && fits;
         i += static_cast<size_t>(step)) {
      fits = spans[i].first - spans[i - static_cast<size_t>(step)].second >= gap;
    }
    if (fits) return step;
  }
  return std::max<int>(1, static_cast<int>(spans.size()));
}

struct Mapping {
  Box area;
  double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
  double X(double x) const {
    return area.left + (x - xMin) / (xMax - xMin) * (area.right - area.left);
  }
  double Y(double y) const {
    return area.bottom - (y - yMin) / (yMax - yMin) * (area.bottom - area.top);
  }
};

// Clips the segment to the area (Liang-Barsky); false when nothing of it is inside.
bool Clip(double& x0, double& y0, double& x1, double& y1, const Box& area) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - area.left, area.right - x0, y0 - area.top, area.bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = nx0;
  y0 = ny0;
  return true;
}

int Round(double v) {
  return static_cast<int>(std::lround(v));
}

struct LegendEntry {
  int series;
  std::string label;
};

}  // namespace

SeriesStyle StyleOfSeries(int i, int colourCount) {
  const std::vector<int> colours = SeriesColours(colourCount);
  const int n = static_cast<int>(colours.size());
  const int variant = i / n;
  SeriesStyle style;
  style.colour = colours[static_cast<size_t>(i % n)];
  style.pattern = kPatterns[static_cast<size_t>(variant % 4)];
  style.marker = kMarkers[static_cast<size_t>((variant / 4) % 6)];
  return style;
}

int TextColour(int colourCount) {
  return colourCount >= 16 ? 15 : colourCount - 1;
}

int GridColour(int colourCount) {
  return colourCount >= 16 ? 8 : 1;
}

void DrawXYChart(ChartSurface& surface, const ChartSettings& settings,
                 std::span<const PlotSeries> series) {
  const int cw = surface.charWidth();
  const int ch = surface.charHeight();
  const int columns = surface.width() / cw;
  const int rows = surface.height() / ch;
  const int colours = surface.colourCount();
  const int text = TextColour(colours);
  auto rowCentre = [ch](int row) { return row * ch + ch / 2; };
  auto textAt = [&](int col, int row, std::string_view s) {
    surface.Text(col * cw, rowCentre(row), s, text);
  };
  auto placed = [&](const ChartTitle& title, int row) {
    const std::string s = Cut(
        title.text, std::min<size_t>(kTitleLength, static_cast<size_t>(std::max(columns - 2, 0))));
    int col = 1;
    if (title.justify == Justify::kCenter) col = (columns - Length(s)) / 2;
    if (title.justify == Justify::kRight) col = columns - 1 - Length(s);
    textAt(std::max(col, 0), row, s);
  };

  // Titles from the top.
  int row = 0;
  if (!settings.mainTitle.text.empty()) placed(settings.mainTitle, row++);
  if (!settings.subTitle.text.empty()) placed(settings.subTitle, row++);
  if (!settings.yAxis.title.text.empty()) ++row;  // the y-axis title stands above the frame
  const int frameTop = row;

  // The legend from the bottom: entries side by side, wrapped into as many lines as they need.
  // It never takes more than a third of the rows: when the labels do not fit, they are cut
  // shorter until every series has its entry.
  const bool showLegend = settings.legend && series.size() > 1;
  std::vector<std::vector<LegendEntry>> legendLines;
  if (showLegend) {
    const int room = columns - 2;
    const size_t most = static_cast<size_t>(std::max(rows / 3, 1));
    const auto layout = [&](size_t labelRoom) {
      std::vector<std::vector<LegendEntry>> lines;
      int used = 0;
      for (size_t i = 0; i < series.size(); ++i) {
        // A description's trailing blanks would only push the other entries away.
        LegendEntry entry{static_cast<int>(i), Cut(values::TrimRight(series[i].label), labelRoom)};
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
    };
    size_t labelRoom = static_cast<size_t>(std::max(room - kLegendSampleChars - 1, 1));
    legendLines = layout(labelRoom);
    while (legendLines.size() > most && labelRoom > 1) legendLines = layout(--labelRoom);
    if (legendLines.size() > most) legendLines.resize(most);  // a screen too narrow for any
  }
  int bottom = rows - 1 - static_cast<int>(legendLines.size());
  const int legendTop = bottom + 1;
  // Where rows are plenty (tall screens of small type), blank rows keep the legend, the axis
  // title and the tick labels apart.
  const bool roomy = rows >= 40;
  if (!legendLines.empty() && roomy) --bottom;
  const bool hasXTitle = !settings.xAxis.title.text.empty();
  const int xTitleRow = hasXTitle ? bottom-- : -1;
  if (hasXTitle && roomy) --bottom;
  const int xLabelRow = bottom--;
  const int frameBottom = std::max(bottom, frameTop + 2);

  // The data's extent.
  bool any = false;
  double xLow = std::numeric_limits<double>::max(), xHigh = -xLow;
  double yLow = xLow, yHigh = -xLow;
  for (const PlotSeries& s : series) {
    const size_t n = std::min(s.x.size(), s.y.size());
    for (size_t i = 0; i < n; ++i) {
      if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) continue;
      any = true;
      xLow = std::min<double>(xLow, s.x[i]);
      xHigh = std::max<double>(xHigh, s.x[i]);
      yLow = std::min<double>(yLow, s.y[i]);
      yHigh = std::max<double>(yHigh, s.y[i]);
    }
  }

  // The y scale decides the width of its labels, and with it where the frame starts.
  const int plotRows = frameBottom - frameTop;
  const double yFactor = settings.yAxis.scaleFactor != 0 ? settings.yAxis.scaleFactor : 1;
  AxisScale yScale;
  std::vector<double> yTicks;
  if (any) {
    if (settings.yAxis.autoScale) {
      yScale = AutoScale(yLow / yFactor, yHigh / yFactor, std::clamp(plotRows / 2, 1, 10));
    } else {
      yScale = {settings.yAxis.scaleMin, settings.yAxis.scaleMax, settings.yAxis.tickInterval};
    }
    if (!(yScale.maximum > yScale.minimum)) yScale.maximum = yScale.minimum + 1;
    yTicks = TickValues(yScale.minimum, yScale.maximum, yScale.step);
  }
  std::vector<std::string> yLabels;
  int yLabelWidth = 0;
  for (const double v : yTicks) {
    yLabels.push_back(settings.yAxis.tickFormat == TickFormat::kExponential
                          ? ExponentialTickLabel(v)
                          : TickLabel(v, yScale.step));
    yLabelWidth = std::max(yLabelWidth, Length(yLabels.back()));
  }

  // The x scale.
  AxisScale xScale;
  const double xFactor = settings.xAxis.scaleFactor != 0 ? settings.xAxis.scaleFactor : 1;
  if (any) {
    if (settings.xAxis.autoScale) {
      const int most = std::max((columns - yLabelWidth - 4) / 8, 1);
      xScale = AutoScale(xLow / xFactor, xHigh / xFactor, most);
    } else {
      xScale = {settings.xAxis.scaleMin, settings.xAxis.scaleMax,
                settings.xAxis.tickInterval > 0 ? settings.xAxis.tickInterval : 1};
    }
    if (!(xScale.maximum > xScale.minimum)) xScale.maximum = xScale.minimum + 1;
  }
  const std::vector<double> xTicks =
      any ? TickValues(xScale.minimum, xScale.maximum, xScale.step) : std::vector<double>{};
  std::vector<std::string> xLabels;
  for (const double v : xTicks) {
    xLabels.push_back(settings.xAxis.tickFormat == TickFormat::kExponential
                          ? ExponentialTickLabel(v)
                          : TickLabel(v, xScale.step, false));
  }

  Box frame;
  frame.top = frameTop;
  frame.bottom = frameBottom;
  frame.left = yLabelWidth > 0 ? yLabelWidth + 2 : 1;
  const int lastHalf = xLabels.empty() ? 0 : (Length(xLabels.back()) + 1) / 2;
  frame.right = std::max(columns - 1 - std::max(lastHalf, 1), frame.left + 2);

  // Y-axis title, top left.
  if (!settings.yAxis.title.text.empty()) {
    textAt(1, frameTop - 1,
           Cut(settings.yAxis.title.text, static_cast<size_t>(std::max(columns - 2, 0))));
  }

  const Box area = surface.PlotArea(frame);
  Mapping map{area, xScale.minimum, xScale.maximum, yScale.minimum, yScale.maximum};
  const int grid = GridColour(colours);

  // Grid first, so that everything else is drawn over it.
  if (any && settings.xAxis.grid) {
    for (const double v : xTicks) {
      const int x = Round(map.X(v));
      if (x > area.left && x < area.right) surface.GridLine(x, area.top, x, area.bottom, grid);
    }
  }
  if (any && settings.yAxis.grid) {
    for (const double v : yTicks) {
      const int y = Round(map.Y(v));
      if (y > area.top && y < area.bottom) surface.GridLine(area.left, y, area.right, y, grid);
    }
  }

  surface.Frame(frame, text);

  if (any) {
    // X ticks and their labels, thinned out so that neighbours keep a character apart.
    std::vector<std::pair<int, int>> spans;
    for (size_t i = 0; i < xTicks.size(); ++i) {
      const int x = Round(map.X(xTicks[i]));
      surface.TickX(frame, x, text);
      const int start = x - Length(xLabels[i]) * cw / 2;
      spans.emplace_back(start, start + Length(xLabels[i]) * cw);
    }
    const int xStep = ThinningStep(spans, cw);
    for (size_t i = 0; i < xTicks.size(); i += static_cast<size_t>(xStep)) {
      surface.Text(std::max(spans[i].first, 0), rowCentre(xLabelRow), xLabels[i], text);
    }
    // Y ticks and labels, one label to a character row at most.
    std::vector<std::pair<int, int>> ySpans;
    for (size_t i = yTicks.size(); i-- > 0;) {
      const int y = Round(map.Y(yTicks[i]));
      surface.TickY(frame, y, text);
      ySpans.emplace_back(y - ch / 2, y - ch / 2 + ch);
    }
    const int yStep = ThinningStep(ySpans, 0);
    for (size_t k = 0; k < ySpans.size(); k += static_cast<size_t>(yStep)) {
      const size_t i = yTicks.size() - 1 - k;
      const int y = ySpans[k].first + ch / 2;
      const int col = frame.left - 1 - Length(yLabels[i]);
      surface.Text(col * cw, y, yLabels[i], text);
    }

    // The series, each point joined to the next.
    for (size_t s = 0; s < series.size(); ++s) {
      const SeriesStyle style = StyleOfSeries(static_cast<int>(s), colours);
      const size_t n = std::min(series[s].x.size(), series[s].y.size());
      double lastMarkX = -1e9;
      for (size_t i = 0; i < n; ++i) {
        const double x = map.X(series[s].x[i] / xFactor);
        const double y = map.Y(series[s].y[i] / yFactor);
        if (i + 1 < n) {
          double x0 = x, y0 = y;
          double x1 = map.X(series[s].x[i + 1] / xFactor), y1 = map.Y(series[s].y[i + 1] / yFactor);
          if (Clip(x0, y0, x1, y1, area))
            surface.Line(Round(x0), Round(y0), Round(x1), Round(y1), style);
        }
        // Markers where the style has one, a few characters apart; a lone point always.
        const bool inside = x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
        if (inside && (n == 1 || (style.marker != Marker::kNone && x - lastMarkX >= 4 * cw))) {
          surface.Mark(Round(x), Round(y), style);
          lastMarkX = x;
        }
      }
    }
  } else {
    const int col = (frame.left + frame.right - Length(kNoDataText)) / 2 + 1;
    textAt(col, (frame.top + frame.bottom) / 2, kNoDataText);
  }

  if (hasXTitle) {
    const std::string title =
        Cut(settings.xAxis.title.text, static_cast<size_t>(std::max(columns - 2, 0)));
    textAt((frame.left + frame.right + 1 - Length(title)) / 2, xTitleRow, title);
  }

  // The legend, each line centred.
  for (size_t line = 0; line < legendLines.size(); ++line) {
    int width = 0;
    for (const LegendEntry& e : legendLines[line]) {
      width += (width > 0 ? kLegendGapChars : 0) + kLegendSampleChars + 1 + Length(e.label);
    }
    int col = std::max((columns - width) / 2, 0);
    const int legendRow = legendTop + static_cast<int>(line);
    for (const LegendEntry& e : legendLines[line]) {
      surface.LegendSample(col * cw, rowCentre(legendRow), kLegendSampleChars,
                           StyleOfSeries(e.series, colours));
      textAt(col + kLegendSampleChars + 1, legendRow, e.label);
      col += kLegendSampleChars + 1 + Length(e.label) + kLegendGapChars;
    }
  }
}

}  // namespace kestra::charts
