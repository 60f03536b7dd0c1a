/*
 * Adapts the engine's chart data to the chart component. ChartSettingsFor sets the titles, a fixed
 * x scale over the years and the grid; PlotSeriesOf views each series' points inside the drawing
 * arrays; DrawChartPicture looks up the graphics mode and draws a canvas with both.
 * TerminalPicture joins a cell picture and a canvas into one console picture, with each cell's
 * colour mapped to one of the 16 PC colours.
 */
#include "charts/chart_picture.h"

#include <cmath>
#include <string>

#include "charts/axis_scale.h"
#include "charts/chart_pictures.h"
#include "values/rounding.h"

namespace kestra::charts {

namespace {

constexpr const char* kElementTitles[] = {"Sh. Price", "# Shares", "$ Balance"};

// Returns the first of the 16 PC colours equal to the given one, and 15 when none matches.
int PcColourNumber(const Rgb& colour) {
  for (int i = 0; i < 16; ++i) {
    if (PcColour(i) == colour) return i;
  }
  return 15;
}

}  // namespace

ChartSettings ChartSettingsFor(const engine::ChartData& data, const ChartChoices& choices,
                               const GraphicsMode& mode) {
  ChartSettings settings = DefaultChartSettings();
  settings.mainTitle = {data.title.substr(0, kTitleLength), Justify::kCenter};
  // A lone series is named in the subtitle, since the legend only appears with several.
  if (data.series.size() == 1) {
    settings.subTitle = {data.series[0].label.substr(0, kTitleLength), Justify::kCenter};
  }
  settings.legendPlace = LegendPlace::kBottom;
  settings.xAxis.title.text = "Year";
  settings.xAxis.autoScale = false;
  settings.xAxis.scaleMin = std::floor(data.xMinimum);
  settings.xAxis.scaleMax = values::RoundToWhole(static_cast<double>(data.xMaximum) + 0.5);
  settings.xAxis.scaleFactor = 1.0;
  settings.xAxis.tickInterval =
      TickInterval(settings.xAxis.scaleMin, settings.xAxis.scaleMax, mode.tickLimit);
  settings.xAxis.tickFormat = TickFormat::kDecimal;
  // An element outside 1 to 3 falls back to 1, which keeps the index into kElementTitles in range.
  const int element = choices.element >= 1 && choices.element <= 3 ? choices.element : 1;
  // For example, percent change with element 2 gives "% Chg # Shares".
  settings.yAxis.title.text =
      std::string(choices.percentChange ? "% Chg " : "") + kElementTitles[element - 1];
  if (choices.grid) settings.xAxis.grid = settings.yAxis.grid = true;
  return settings;
}

std::vector<PlotSeries> PlotSeriesOf(const engine::ChartArrays& arrays,
                                     const engine::ChartData& data) {
  std::vector<PlotSeries> series;
  for (int s = 1; s <= arrays.seriesCount; ++s) {
    // The point count comes from the data's series and the start from the arrays; the spans view
    // `arrays`, so it must outlive the returned series.
    const size_t n = data.series[static_cast<size_t>(s - 1)].x.size();
    const size_t first = arrays.Index(1, s);
    series.push_back({arrays.labels[static_cast<size_t>(s - 1)],
                      std::span<const float>(arrays.x).subspan(first, n),
                      std::span<const float>(arrays.y).subspan(first, n)});
  }
  return series;
}

Result<Canvas> DrawChartPicture(const engine::ChartData& data, const ChartChoices& choices,
                                int mode) {
  const std::optional<GraphicsMode> graphics = FindGraphicsMode(mode);
  if (!graphics) return Failure{kBadScreenMode};
  const engine::ChartArrays arrays = engine::ArraysForDrawing(data);
  const std::vector<PlotSeries> series = PlotSeriesOf(arrays, data);
  return DrawChartCanvas(*graphics, ChartSettingsFor(data, choices, *graphics), series);
}

console::Picture TerminalPicture(const CellPicture& cells, const Canvas& canvas) {
  console::Picture picture;
  picture.columns = cells.columns;
  picture.lines = cells.lines;
  const std::vector<Rgb>& palette = canvas.palette();
  for (const PictureGlyph& cell : cells.cells) {
    // A palette index past the palette's end shows as PC colour 15.
    const Rgb colour = cell.colour < palette.size() ? palette[cell.colour] : PcColour(15);
    picture.cells.push_back({cell.glyph, console::MakeAttribute(PcColourNumber(colour), 0)});
  }
  picture.image.width = canvas.width();
  picture.image.height = canvas.height();
  picture.image.pixels = canvas.pixels();
  for (const Rgb& c : palette) {
    // Packed as 0xRRGGBB.
    picture.image.palette.push_back(static_cast<uint32_t>(c.red) << 16 |
                                    static_cast<uint32_t>(c.green) << 8 | c.blue);
  }
  return picture;
}

}  // namespace kestra::charts
