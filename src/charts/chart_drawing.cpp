// A chart is drawn in two steps: LayOutChart places every part in character cells, then the
// parts are drawn in order, each over those before it.
#include "charts/chart_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "charts/chart_layout.h"

namespace kestra::charts {

namespace {

// Series colours on a 16-colour screen, the brightest and most distinct first; blue and the
// dark grey of the grid are left out, as they barely show on black.
constexpr std::array<int, 12> kSixteenColourSeries = {14, 11, 10, 12, 13, 9, 15, 6, 3, 2, 5, 4};
constexpr std::array<uint16_t, 4> kPatterns = {0xFFFF, 0x0FFF, 0x3333, 0x18FF};
constexpr std::array<Marker, 6> kMarkers = {Marker::kNone,    Marker::kSquare,   Marker::kCross,
                                            Marker::kDiamond, Marker::kTriangle, Marker::kCircle};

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

namespace {

// The surface measured in character cells, and the text colour everything but the series and
// the grid is drawn in.
struct Pen {
  ChartSurface& surface;
  int cw;
  int ch;
  int colour;

  int RowCentre(int row) const { return row * ch + ch / 2; }
  void TextAt(int col, int row, std::string_view s) const {
    surface.Text(col * cw, RowCentre(row), s, colour);
  }
};

void DrawTitle(const Pen& pen, const ChartTitle& title, int row, int columns) {
  const std::string s = Cut(
      title.text, std::min<size_t>(kTitleLength, static_cast<size_t>(std::max(columns - 2, 0))));
  int col = 1;
  if (title.justify == Justify::kCenter) col = (columns - Length(s)) / 2;
  if (title.justify == Justify::kRight) col = columns - 1 - Length(s);
  pen.TextAt(std::max(col, 0), row, s);
}

// The main title and subtitle as justified; the y-axis title at the left, above the frame.
void DrawTitles(const Pen& pen, const ChartSettings& settings, const ChartLayout& layout) {
  if (layout.mainTitleRow >= 0) {
    DrawTitle(pen, settings.mainTitle, layout.mainTitleRow, layout.columns);
  }
  if (layout.subTitleRow >= 0) {
    DrawTitle(pen, settings.subTitle, layout.subTitleRow, layout.columns);
  }
  if (!settings.yAxis.title.text.empty()) {
    pen.TextAt(
        1, layout.frame.top - 1,
        Cut(settings.yAxis.title.text, static_cast<size_t>(std::max(layout.columns - 2, 0))));
  }
}

// Grid lines at the ticks strictly inside the plot area: the frame stands on the outer ones.
void DrawGrid(ChartSurface& surface, const Mapping& map, const ChartLayout& layout,
              const ChartSettings& settings, int colour) {
  const Box& area = map.area;
  if (settings.xAxis.grid) {
    for (const double v : layout.x.ticks) {
      const int x = Round(map.X(v));
      if (x > area.left && x < area.right) surface.GridLine(x, area.top, x, area.bottom, colour);
    }
  }
  if (settings.yAxis.grid) {
    for (const double v : layout.y.ticks) {
      const int y = Round(map.Y(v));
      if (y > area.top && y < area.bottom) surface.GridLine(area.left, y, area.right, y, colour);
    }
  }
}

// Every x tick, and the labels centred under them, thinned out so that neighbours keep a
// character apart.
void DrawXTicks(const Pen& pen, const Mapping& map, const ChartLayout& layout) {
  const std::vector<double>& ticks = layout.x.ticks;
  const std::vector<std::string>& labels = layout.x.labels;
  std::vector<std::pair<int, int>> spans;
  for (size_t i = 0; i < ticks.size(); ++i) {
    const int x = Round(map.X(ticks[i]));
    pen.surface.TickX(layout.frame, x, pen.colour);
    const int start = x - Length(labels[i]) * pen.cw / 2;
    spans.emplace_back(start, start + Length(labels[i]) * pen.cw);
  }
  const int step = ThinningStep(spans, pen.cw);
  for (size_t i = 0; i < ticks.size(); i += static_cast<size_t>(step)) {
    pen.surface.Text(std::max(spans[i].first, 0), pen.RowCentre(layout.xLabelRow), labels[i],
                     pen.colour);
  }
}

// Every y tick, and the labels right-aligned left of the frame, one to a character row at most;
// thinned from the bottom up.
void DrawYTicks(const Pen& pen, const Mapping& map, const ChartLayout& layout) {
  const std::vector<double>& ticks = layout.y.ticks;
  const std::vector<std::string>& labels = layout.y.labels;
  std::vector<std::pair<int, int>> spans;
  for (size_t i = ticks.size(); i-- > 0;) {
    const int y = Round(map.Y(ticks[i]));
    pen.surface.TickY(layout.frame, y, pen.colour);
    spans.emplace_back(y - pen.ch / 2, y - pen.ch / 2 + pen.ch);
  }
  const int step = ThinningStep(spans, 0);
  for (size_t k = 0; k < spans.size(); k += static_cast<size_t>(step)) {
    const size_t i = ticks.size() - 1 - k;
    const int y = spans[k].first + pen.ch / 2;
    const int col = layout.frame.left - 1 - Length(labels[i]);
    pen.surface.Text(col * pen.cw, y, labels[i], pen.colour);
  }
}

// Each series' points joined in order, the lines clipped to the plot area. Markers where the
// style has one, a few characters apart; a lone point always has one.
void DrawSeriesLines(ChartSurface& surface, const Mapping& map, const ChartLayout& layout,
                     std::span<const PlotSeries> series, int cw) {
  const Box& area = map.area;
  const double xFactor = layout.x.factor;
  const double yFactor = layout.y.factor;
  for (size_t s = 0; s < series.size(); ++s) {
    const SeriesStyle style = StyleOfSeries(static_cast<int>(s), surface.colourCount());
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
      const bool inside = x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
      if (inside && (n == 1 || (style.marker != Marker::kNone && x - lastMarkX >= 4 * cw))) {
        surface.Mark(Round(x), Round(y), style);
        lastMarkX = x;
      }
    }
  }
}

void DrawNoData(const Pen& pen, const Box& frame) {
  const int col = (frame.left + frame.right - Length(kNoDataText)) / 2 + 1;
  pen.TextAt(col, (frame.top + frame.bottom) / 2, kNoDataText);
}

// The x-axis title, centred under the frame.
void DrawXTitle(const Pen& pen, const ChartSettings& settings, const ChartLayout& layout) {
  if (layout.xTitleRow < 0) return;
  const std::string title =
      Cut(settings.xAxis.title.text, static_cast<size_t>(std::max(layout.columns - 2, 0)));
  pen.TextAt((layout.frame.left + layout.frame.right + 1 - Length(title)) / 2, layout.xTitleRow,
             title);
}

// The legend's lines, each centred.
void DrawLegend(const Pen& pen, const ChartLayout& layout) {
  for (size_t line = 0; line < layout.legend.size(); ++line) {
    int col = std::max((layout.columns - LegendLineWidth(layout.legend[line])) / 2, 0);
    const int row = layout.legendTop + static_cast<int>(line);
    for (const LegendEntry& e : layout.legend[line]) {
      pen.surface.LegendSample(col * pen.cw, pen.RowCentre(row), kLegendSampleChars,
                               StyleOfSeries(e.series, pen.surface.colourCount()));
      pen.TextAt(col + kLegendSampleChars + 1, row, e.label);
      col += kLegendSampleChars + 1 + Length(e.label) + kLegendGapChars;
    }
  }
}

}  // namespace

void DrawXYChart(ChartSurface& surface, const ChartSettings& settings,
                 std::span<const PlotSeries> series) {
  const Pen pen{surface, surface.charWidth(), surface.charHeight(),
                TextColour(surface.colourCount())};
  const ChartLayout layout =
      LayOutChart(surface.width() / pen.cw, surface.height() / pen.ch, settings, series);
  const Box area = surface.PlotArea(layout.frame);
  const Mapping map{area, layout.x.scale.minimum, layout.x.scale.maximum, layout.y.scale.minimum,
                    layout.y.scale.maximum};

  // Later steps draw over earlier ones: the grid goes under everything else.
  DrawTitles(pen, settings, layout);
  if (layout.hasData) DrawGrid(surface, map, layout, settings, GridColour(surface.colourCount()));
  surface.Frame(layout.frame, pen.colour);
  if (layout.hasData) {
    DrawXTicks(pen, map, layout);
    DrawYTicks(pen, map, layout);
    DrawSeriesLines(surface, map, layout, series, pen.cw);
  } else {
    DrawNoData(pen, layout.frame);
  }
  DrawXTitle(pen, settings, layout);
  DrawLegend(pen, layout);
}

}  // namespace kestra::charts
