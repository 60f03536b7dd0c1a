/*
 * Runs the charting dialog until the user cancels it or the entered files yield a chart, then
 * draws that chart. Unless a graphics mode has been chosen, the element, density, y-axis and grid
 * choices are reset before the dialog is laid out. Each pass keeps the dialog's selections in the
 * program and leaves on any result but OK. On OK it splits the input into names, checks each one,
 * reads the series under a working message, and needs at least one series before it closes every
 * window and draws.
 */
#include "charts/show_graphs.h"

#include "charts/chart_dialog.h"
#include "charts/chart_series.h"
#include "charts/draw_chart.h"
#include "records/file_table.h"
#include "records/record_layouts.h"
#include "shell/messages.h"
#include "shell/next_token.h"
#include "values/text.h"

namespace kestra::charts {

// The loop always takes exactly 15 tokens, separated by blanks or commas, so any names after the
// fifteenth are never read; slots past the last token come back empty and ShowGraphs skips them.
std::array<std::string, 15> ChartFileNames(std::string text) {
  std::array<std::string, 15> names;
  for (std::string& name : names) name = shell::NextToken(text, " ,");
  return names;
}

void ShowGraphs(shell::Program& program) {
  // Until a chart has chosen a graphics mode, the choices start afresh every time.
  if (!program.chartModeChosen) {
    program.chartElement = kSharePriceButton;
    program.chartDensity = kAllValuesButton;
    program.chartYAxis = kAbsoluteButton;
    program.chartGrid = true;
  }
  program.ui.SetPalette(shell::WindowPalette(program.colors));
  toolbox::ScopedWindow window(program.ui, ChartingWindow(program.screenLines));
  toolbox::Dialog dialog(program.ui, *window);
  LayOutChartingDialog(dialog, program);
  const toolbox::KeyTable keys = ChartingKeys();

  // Every refusal brings the dialog back as it was, with the focus on OK.
  for (;; dialog.SetFocus(kChartOkButton)) {
    const int result = dialog.Run(keys);
    // Selections are kept before the result is checked, so a cancelled dialog still leaves them in
    // the program.
    KeepChartSelections(dialog, program);
    if (result != kChartOkButton) return;

    // The trimmed input is stored whether or not its names pass the checks below.
    program.chartInputText = values::TrimRight(dialog.Text(kInputField));
    const std::array<std::string, 15> names = ChartFileNames(program.chartInputText);
    bool refused = false;
    // The first bad name raises one alert and ends the checks; the remaining names are not looked
    // at.
    for (const std::string& name : names) {
      if (name.empty()) continue;
      if (records::EndsInDat(name)) {
        shell::ShowAlert(program, "Illegal pathname");
        refused = true;
      } else if (!CanOpenListing(program.table, name)) {
        shell::ShowAlert(program, "Can't access " + name);
        refused = true;
      }
      if (refused) break;
    }
    if (refused) continue;

    ChartData data;
    {
      // The working message lives only in this block, so it is gone before an alert or the chart
      // appears.
      shell::WorkingMessage reading(program, "Reading...");
      const ChartChoices choices = ChoicesOf(program);
      data = ReadChartSeries(program.table, names, choices.element, choices.percentChange,
                             choices.changesOnly);
    }
    // This also catches an input with no names at all, because every empty slot was skipped.
    if (data.series.empty()) {
      shell::ShowAlert(program, "You must select at least 1 input file");
      continue;
    }
    // The grid box is read only when a chart is actually drawn.
    program.chartGrid = dialog.IsChecked(kGridBox);
    program.ui.windows().CloseAll();
    DrawChart(program, program.graphicsMode, data);
    return;
  }
}

}  // namespace kestra::charts
