#include "charts/draw_chart.h"

#include <cmath>
#include <string>

#include "charts/axis_scale.h"
#include "charts/chart_pictures.h"
#include "charts/hercules_picture.h"
#include "console/keys.h"
#include "platform/file_services.h"
#include "records/file_table.h"
#include "shell/messages.h"
#include "shell/trapped_operations.h"
#include "values/rounding.h"

namespace kestra::charts {

namespace {

constexpr const char* kElementTitles[] = {"Sh. Price", "# Shares", "$ Balance"};

int PcColourNumber(const Rgb& colour) {
  for (int i = 0; i < 16; ++i) {
    if (PcColour(i) == colour) return i;
  }
  return 15;
}

// Switches the chart screen to a mode: the mode must be in the table and the device able to
// show pictures. The error status of the component: 0 or kBadScreenMode.
int SetChartScreen(const console::Console& console, int mode) {
  return FindGraphicsMode(mode) && console.CanShowPictures() ? 0 : kBadScreenMode;
}

// Takes the picture off the screen however the chart ends.
class PictureShown {
 public:
  PictureShown(console::Console& console, const console::Picture& picture) : console_(console) {
    console_.ShowPicture(picture);
  }
  ~PictureShown() { console_.HidePicture(); }
  PictureShown(const PictureShown&) = delete;
  PictureShown& operator=(const PictureShown&) = delete;

 private:
  console::Console& console_;
};

void PrintChart(shell::Program& program, const Canvas& canvas, int key) {
  records::FileTable& files = program.table;
  files.OpenRecordFile(records::kSequentialSlot, platform::kPrinterDevice, "B", "W", "", 255);
  if (files.IsOpen(records::kSequentialSlot)) {
    const std::string bytes = HerculesPrintout(HerculesMemory(canvas), key);
    // Printing reports nothing, as it never did.
    (void)files.WriteBytes(records::kSequentialSlot, bytes);
  }
  (void)files.Close(records::kSequentialSlot);
}

}  // namespace

ChartChoices ChoicesOf(const shell::Program& program) {
  ChartChoices choices;
  choices.element = program.chartElement;
  choices.changesOnly = program.chartDensity == 5;
  choices.percentChange = program.chartYAxis == 7;
  choices.grid = program.chartGrid;
  return choices;
}

ChartSettings ChartSettingsFor(const ChartData& data, const ChartChoices& choices,
                               const GraphicsMode& mode) {
  ChartSettings settings = DefaultChartSettings();
  settings.mainTitle = {data.title.substr(0, kTitleLength), Justify::kCenter};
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
  const int element = choices.element >= 1 && choices.element <= 3 ? choices.element : 1;
  settings.yAxis.title.text =
      std::string(choices.percentChange ? "% Chg " : "") + kElementTitles[element - 1];
  if (choices.grid) settings.xAxis.grid = settings.yAxis.grid = true;
  return settings;
}

std::vector<PlotSeries> PlotSeriesOf(const ChartArrays& arrays, const ChartData& data) {
  std::vector<PlotSeries> series;
  for (int s = 1; s <= arrays.seriesCount; ++s) {
    const size_t n = data.series[static_cast<size_t>(s - 1)].x.size();
    const size_t first = arrays.Index(1, s);
    series.push_back({arrays.labels[static_cast<size_t>(s - 1)],
                      std::span<const float>(arrays.x).subspan(first, n),
                      std::span<const float>(arrays.y).subspan(first, n)});
  }
  return series;
}

Result<Canvas> DrawChartPicture(const ChartData& data, const ChartChoices& choices, int mode) {
  const std::optional<GraphicsMode> graphics = FindGraphicsMode(mode);
  if (!graphics) return Failure{kBadScreenMode};
  const ChartArrays arrays = ArraysForDrawing(data);
  const std::vector<PlotSeries> series = PlotSeriesOf(arrays, data);
  return DrawChartCanvas(*graphics, ChartSettingsFor(data, choices, *graphics), series);
}

console::Picture TerminalPicture(const CellPicture& cells, const Canvas& canvas) {
  console::Picture picture;
  picture.columns = cells.columns;
  picture.lines = cells.lines;
  const std::vector<Rgb>& palette = canvas.palette();
  for (const PictureGlyph& cell : cells.cells) {
    const Rgb colour = cell.colour < palette.size() ? palette[cell.colour] : PcColour(15);
    picture.cells.push_back({cell.glyph, console::MakeAttribute(PcColourNumber(colour), 0)});
  }
  picture.image.width = canvas.width();
  picture.image.height = canvas.height();
  picture.image.pixels = canvas.pixels();
  for (const Rgb& c : palette) {
    picture.image.palette.push_back(static_cast<uint32_t>(c.red) << 16 |
                                    static_cast<uint32_t>(c.green) << 8 | c.blue);
  }
  return picture;
}

void DrawChart(shell::Program& program, int requestedMode, const ChartData& data) {
  console::Console& console = program.display().console();
  if (!program.chartModeChosen) {
    int mode = requestedMode;
    if (mode < 0) {
      mode = shell::DetectGraphicsMode(
          [&console](int m) { return m == kTextMode || SetChartScreen(console, m) == 0; });
    }
    if (mode == kTextMode) {
      shell::ShowAlert(program, kNoGraphicsText);
      return;
    }
    program.chartModeChosen = true;
    program.chartMode = static_cast<int16_t>(mode);
  }

  if (SetChartScreen(console, program.chartMode) == kBadScreenMode) {
    shell::ShowAlert(program, kScreenModeProblemText);
    return;
  }
  const GraphicsMode mode = *FindGraphicsMode(program.chartMode);
  const ChartChoices choices = ChoicesOf(program);
  const ChartSettings settings = ChartSettingsFor(data, choices, mode);
  const ChartArrays arrays = ArraysForDrawing(data);
  const std::vector<PlotSeries> series = PlotSeriesOf(arrays, data);
  const Canvas canvas = DrawChartCanvas(mode, settings, series);
  const console::ScreenSize size = console.Size();
  const CellPicture cells = DrawChartCells(size.columns, size.lines, mode, settings, series);

  PictureShown shown(console, TerminalPicture(cells, canvas));
  shell::PlayCompletionTune(program);
  const int key = shell::WaitForKey(program, "", "");
  if (program.chartMode == kHerculesMode && (key == kPrintKeyReset || key == kPrintKeySpacing)) {
    PrintChart(program, canvas, key);
  }
}

}  // namespace kestra::charts
