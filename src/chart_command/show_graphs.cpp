/*
 * Runs the Graphs command: the Charting dialog, a check of every typed name, the reading of the
 * series and the hand-over to DrawChart. A refusal at either stage shows an alert and reruns the
 * same dialog object, so the user's text and selections survive. The selections go back to the
 * remembered choices after each run of the dialog, whatever button ended it.
 */
#include "chart_command/show_graphs.h"

#include <optional>

#include "chart_command/chart_dialog.h"
#include "chart_command/draw_chart.h"
#include "chart_command/graphs_choices.h"
#include "engine/chart_series.h"
#include "shell/messages.h"
#include "values/next_token.h"
#include "values/text.h"

namespace kestra::chart_command {

namespace {

// What the menus say of a refused name, or of names that gave no series.
std::string RefusalText(const engine::SeriesRefusal& refusal) {
  // kNoSeries, and any problem not listed, falls through to the message about selecting a file.
  switch (refusal.problem) {
    case engine::SeriesProblem::kIllegalName:
      return "Illegal pathname";
    case engine::SeriesProblem::kCannotAccess:
    case engine::SeriesProblem::kNotASavedListing:
      return "Can't access " + refusal.name;
    case engine::SeriesProblem::kNoSeries:
      break;
  }
  return "You must select at least 1 input file";
}

}  // namespace

std::array<std::string, 15> ChartFileNames(std::string text) {
  std::array<std::string, 15> names;
  // Each slot takes the next token; names past the fifteenth are never read.
  for (std::string& name : names) name = values::NextToken(text, " ,");
  return names;
}

void ShowGraphs(shell::Program& program) {
  // Until a chart has chosen a graphics mode, the choices start afresh every time.
  if (!chart_command::Remembered(program).chartMode) {
    chart_command::Remembered(program).chart = charts::ChartChoices{};
  }
  program.ui.SetPalette(shell::WindowPalette(program.settings.colors));
  toolbox::ScopedWindow window(program.ui, ChartingWindow(program.settings.screenLines));
  toolbox::Dialog dialog(program.ui, *window);
  LayOutChartingDialog(dialog, program);
  const toolbox::KeyTable keys = ChartingKeys();

  // Every refusal brings the dialog back as it was, with the focus on OK.
  for (;; dialog.SetFocus(kChartOkButton)) {
    const int result = dialog.Run(keys);
    // Kept even on Cancel, so the next Graphs command starts with the same selections once a mode
    // is chosen.
    KeepChartSelections(dialog, program);
    if (result != kChartOkButton) return;

    chart_command::Remembered(program).chartInputText = values::TrimRight(dialog.Text(kInputField));
    const std::array<std::string, 15> names =
        ChartFileNames(chart_command::Remembered(program).chartInputText);
    Result<void, engine::SeriesRefusal> checked;
    for (const std::string& name : names) {
      // Empty slots are skipped; the first refused name ends the check.
      if (!name.empty()) checked = engine::CheckListing(program.files, name, false);
      if (!checked) break;
    }
    if (!checked) {
      shell::ShowAlert(program, RefusalText(checked.failure()));
      continue;
    }

    // Starts as a failure only so the variable has a value before the block fills it.
    engine::ChartSeriesResult read = engine::SeriesRefusal{};
    {
      // Scoped so the working message is gone before an alert or the chart.
      shell::WorkingMessage reading(program, "Reading...");
      read = engine::ReadChartSeries(program.files, names, ChoicesOf(program).series());
    }
    if (!read) {
      shell::ShowAlert(program, RefusalText(read.failure()));
      continue;
    }
    const engine::ChartData& data = *read;
    chart_command::Remembered(program).chart.grid = dialog.IsChecked(kGridBox);
    program.ui.windows().CloseAll();
    DrawChart(program, program.settings.graphicsMode, data);
    return;
  }
}

}  // namespace kestra::chart_command
