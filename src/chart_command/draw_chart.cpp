/*
 * Draws a chart for the Graphs command. DrawChart settles the graphics mode once per run, from /G
 * or by detection, and remembers it in the Graphs choices. It then checks the mode against the
 * console and builds the chart twice, as a pixel canvas and as text cells. Both are shown together
 * until a key, after which PrintChart may send the canvas to the printer device. PictureShown ties
 * the showing of the picture to a scope.
 */
#include "chart_command/draw_chart.h"

#include <cmath>
#include <string>

#include "chart_command/graphs_choices.h"
#include "charts/axis_scale.h"
#include "charts/chart_pictures.h"
#include "charts/hercules_picture.h"
#include "console/keys.h"
#include "platform/file_services.h"
#include "records/record_file.h"
#include "shell/messages.h"
#include "shell/trapped_operations.h"
#include "values/rounding.h"

namespace kestra::chart_command {

namespace {

constexpr int kPrintoutRecordLength = 255;

// Switches the chart screen to a mode: the mode must be in the table and the device able to
// show pictures. The error status of the component: 0 or kBadScreenMode.
int SetChartScreen(const console::Console& console, int mode) {
  return charts::FindGraphicsMode(mode) && console.CanShowPictures() ? 0 : charts::kBadScreenMode;
}

// Takes the picture off the screen however the chart ends.
class PictureShown {
 public:
  PictureShown(console::Console& console, const console::Picture& picture) : console_(console) {
    console_.ShowPicture(picture);
  }
  // Runs on every way out of DrawChart, exceptions included.
  ~PictureShown() { console_.HidePicture(); }
  PictureShown(const PictureShown&) = delete;
  PictureShown& operator=(const PictureShown&) = delete;

 private:
  console::Console& console_;
};

void PrintChart(shell::Program& program, const charts::Canvas& canvas, int key) {
  Result<records::RecordFile> printer =
      records::RecordFile::Open(program.files, platform::kPrinterDevice, records::FileMode::kBinary,
                                platform::Access::kWrite, kPrintoutRecordLength);
  // Without a printer the chart ends silently.
  if (!printer) return;
  const std::string bytes = charts::HerculesPrintout(charts::HerculesMemory(canvas), key);
  // Printing reports nothing, as it never did.
  (void)printer->WriteBytes(bytes);
}

}  // namespace

charts::ChartChoices ChoicesOf(const shell::Program& program) {
  return chart_command::Remembered(program).chart;
}

void DrawChart(shell::Program& program, int requestedMode, const engine::ChartData& data) {
  console::Console& console = program.display().console();
  if (!chart_command::Remembered(program).chartMode) {
    int mode = requestedMode;
    if (mode < 0) {
      // Text mode is always an acceptable answer; any other mode must pass the same check used
      // below.
      mode = shell::DetectGraphicsMode(
          [&console](int m) { return m == charts::kTextMode || SetChartScreen(console, m) == 0; });
    }
    // Text mode is not remembered, so the next chart in the run detects again.
    if (mode == charts::kTextMode) {
      shell::ShowAlert(program, charts::kNoGraphicsText);
      return;
    }
    chart_command::Remembered(program).chartMode = mode;
  }

  const int chosenMode = *chart_command::Remembered(program).chartMode;
  // Checked for every chart, the remembered mode included.
  if (SetChartScreen(console, chosenMode) == charts::kBadScreenMode) {
    shell::ShowAlert(program, charts::kScreenModeProblemText);
    return;
  }
  // The dereference holds because SetChartScreen has just found the mode in the table.
  const charts::GraphicsMode mode = *charts::FindGraphicsMode(chosenMode);
  const charts::ChartChoices choices = ChoicesOf(program);
  const charts::ChartSettings settings = charts::ChartSettingsFor(data, choices, mode);
  const engine::ChartArrays arrays = engine::ArraysForDrawing(data);
  const std::vector<charts::PlotSeries> series = charts::PlotSeriesOf(arrays, data);
  const charts::Canvas canvas = charts::DrawChartCanvas(mode, settings, series);
  const console::ScreenSize size = console.Size();
  // Sized to the console's columns and lines, not the mode's pixels.
  const charts::CellPicture cells =
      charts::DrawChartCells(size.columns, size.lines, mode, settings, series);

  PictureShown shown(console, charts::TerminalPicture(cells, canvas));
  shell::PlayCompletionTune(program);
  const int key = shell::WaitForKey(program, "", "");
  // Printing happens while the chart is still shown; `shown` hides it only on return.
  if (chosenMode == charts::kHerculesMode &&
      (key == charts::kPrintKeyReset || key == charts::kPrintKeySpacing)) {
    PrintChart(program, canvas, key);
  }
}

}  // namespace kestra::chart_command
