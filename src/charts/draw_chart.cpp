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

// Switches the chart screen to a mode: the mode must be in the table and the device able to
// show pictures. The error status of the component: 0 or kBadScreenMode.
int SetChartScreen(const console::Console& console, int mode) {
  return FindGraphicsMode(mode) && console.CanShowPictures() ? 0 : kBadScreenMode;
}

// Takes the picture off the screen however the chart ends.
class PictureShown {
 public:
  // Showing in the constructor and hiding in the destructor takes the picture down however the
  // enclosing scope is left.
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
  // The printer is opened for binary writing in the sequential slot, and the slot is closed
  // whether or not it opened.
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
  // Density choice 5 means changes only and y-axis choice 7 means percent change; other values
  // leave both off.
  choices.changesOnly = program.chartDensity == 5;
  choices.percentChange = program.chartYAxis == 7;
  choices.grid = program.chartGrid;
  return choices;
}

void DrawChart(shell::Program& program, int requestedMode, const ChartData& data) {
  console::Console& console = program.display().console();
  if (!program.chartModeChosen) {
    int mode = requestedMode;
    // A negative request means detect: the test accepts text mode and any mode that SetChartScreen
    // accepts.
    if (mode < 0) {
      mode = shell::DetectGraphicsMode(
          [&console](int m) { return m == kTextMode || SetChartScreen(console, m) == 0; });
    }
    // Text mode is refused before anything is stored, so the next chart tries the mode choice
    // again.
    if (mode == kTextMode) {
      shell::ShowAlert(program, kNoGraphicsText);
      return;
    }
    program.chartModeChosen = true;
    program.chartMode = static_cast<int16_t>(mode);
  }

  // The stored mode is checked on every call, including when it was chosen earlier.
  if (SetChartScreen(console, program.chartMode) == kBadScreenMode) {
    shell::ShowAlert(program, kScreenModeProblemText);
    return;
  }
  // The dereference relies on the check above, which fails for any number not in the table.
  const GraphicsMode mode = *FindGraphicsMode(program.chartMode);
  const ChartChoices choices = ChoicesOf(program);
  const ChartSettings settings = ChartSettingsFor(data, choices, mode);
  const ChartArrays arrays = ArraysForDrawing(data);
  const std::vector<PlotSeries> series = PlotSeriesOf(arrays, data);
  const Canvas canvas = DrawChartCanvas(mode, settings, series);
  const console::ScreenSize size = console.Size();
  const CellPicture cells = DrawChartCells(size.columns, size.lines, mode, settings, series);

  // The picture is hidden when shown leaves scope, which comes after the key and any printing.
  PictureShown shown(console, TerminalPicture(cells, canvas));
  shell::PlayCompletionTune(program);
  const int key = shell::WaitForKey(program, "", "");
  // Only the Hercules screen prints, and only on Ctrl+E or Ctrl+I; any other key just closes the
  // chart.
  if (program.chartMode == kHerculesMode && (key == kPrintKeyReset || key == kPrintKeySpacing)) {
    PrintChart(program, canvas, key);
  }
}

}  // namespace kestra::charts
