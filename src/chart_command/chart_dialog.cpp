/*
 * Builds the Charting dialog and its key handling. ChartingWindow places the window,
 * LayOutChartingDialog adds the controls and sets them from the remembered choices, ChartingKeys
 * routes keys and clicks to the helpers below, and KeepChartSelections writes the three option
 * groups back. The helpers only move the focus, select option buttons, flip the check box or
 * return an Outcome that ends the dialog with a button id. The handlers read the focus and each
 * group's selection, so the layout must run first.
 */
#include "chart_command/chart_dialog.h"

#include "chart_command/graphs_choices.h"
#include "console/keys.h"

namespace kestra::chart_command {

namespace {

using toolbox::Dialog;
using toolbox::Outcome;

bool IsElement(int id) {
  return id >= kSharePriceButton && id <= kBalanceButton;
}

// Covers every button of the three option groups, since the enum puts density and y-axis right
// after the elements; the grid box and push buttons lie beyond kPercentButton.
bool IsOption(int id) {
  return id >= kSharePriceButton && id <= kPercentButton;
}

// The other button of a pair: 4 <-> 5, 6 <-> 7, 9 <-> 10.
int Partner(int id) {
  switch (id) {
    case kAllValuesButton:
      return kChangesOnlyButton;
    case kChangesOnlyButton:
      return kAllValuesButton;
    case kAbsoluteButton:
      return kPercentButton;
    case kPercentButton:
      return kAbsoluteButton;
    case kChartOkButton:
      return kChartCancelButton;
    case kChartCancelButton:
      return kChartOkButton;
    // Element buttons, the grid box and the edit field have no partner; Arrow takes 0 as nothing
    // to do.
    default:
      return 0;
  }
}

void SelectAndFocus(Dialog& dialog, int id) {
  dialog.Select(id);
  dialog.SetFocus(id);
}

// Down and Right (step 1), Up and Left (step -1).
Outcome Arrow(Dialog& dialog, int step, bool horizontal) {
  const int focus = dialog.focus();
  // A horizontal arrow passes on so the field can move its cursor; a vertical one is swallowed.
  if (focus == kInputField) return horizontal ? Outcome::Pass() : Outcome::Continue();
  if (IsElement(focus)) {
    // Cycles within 1 to 3. The added 3 keeps the left operand non-negative, since % of a negative
    // number is negative in C++. From 3 with step 1: (3 - 1 + 1 + 3) % 3 + 1 = 1; from 1 with step
    // -1: (1 - 1 - 1 + 3) % 3 + 1 = 3.
    SelectAndFocus(dialog, (focus - 1 + step + 3) % 3 + 1);
  } else if (focus == kChartOkButton || focus == kChartCancelButton) {
    // Push buttons are never selected, so only the focus moves.
    dialog.SetFocus(Partner(focus));
  } else if (Partner(focus) != 0) {
    SelectAndFocus(dialog, Partner(focus));
  }
  return Outcome::Continue();
}

toolbox::FocusCycle TabCycle(const Dialog& dialog) {
  // Built afresh on each Tab, so Tab lands on the button currently selected in each group.
  return {kInputField,
          dialog.SelectedIn(kElementGroup),
          dialog.SelectedIn(kDensityGroup),
          dialog.SelectedIn(kYAxisGroup),
          kGridBox,
          kChartOkButton,
          kChartCancelButton};
}

Outcome Space(Dialog& dialog) {
  const int focus = dialog.focus();
  if (focus == kGridBox) {
    dialog.SetChecked(kGridBox, !dialog.IsChecked(kGridBox));
    return Outcome::Continue();
  }
  // Accepts as OK without changing the selection.
  if (IsOption(focus)) return Outcome::Finish(kChartOkButton);
  if (focus == kChartOkButton || focus == kChartCancelButton) return Outcome::Finish(focus);
  return Outcome::Pass();
}

Outcome Click(Dialog& dialog, int id, int row, int col) {
  if (IsOption(id)) {
    SelectAndFocus(dialog, id);
    return Outcome::Continue();
  }
  if (id == kGridBox) {
    dialog.SetChecked(kGridBox, !dialog.IsChecked(kGridBox));
    dialog.SetFocus(kGridBox);
    return Outcome::Continue();
  }
  return dialog.StandardClick(id, row, col);
}

}  // namespace

toolbox::WindowSpec ChartingWindow(int screenLines) {
  toolbox::WindowSpec spec;
  // With 25 screen lines: 25 / 2 = 12, so rows 7 to 22.
  spec.top = screenLines / 2 - 5;
  spec.bottom = screenLines / 2 + 10;
  spec.left = 21;
  spec.right = 59;
  spec.title = "Charting";
  spec.movable = true;
  return spec;
}

void LayOutChartingDialog(Dialog& dialog, const shell::Program& program) {
  // Must match the columns in ChartingWindow: width 39, gap (39 - 16) / 3 = 7, OK at column 8 and
  // Cancel at 2 * 7 + 8 = 22.
  const int width = 59 - 21 + 1;
  const int gap = (width - 16) / 3;
  dialog.AddLabel(2, 3, "Input File(s):");
  dialog.AddEditField(kInputField, 2, 18, 21, kInputFieldLength,
                      chart_command::Remembered(program).chartInputText);
  dialog.AddRule(3);
  dialog.AddLabel(4, 5, "Element:");
  dialog.AddOptionButton(kSharePriceButton, 4, 15, "Share Price", kElementGroup);
  dialog.AddOptionButton(kSharesButton, 5, 15, "# Shares", kElementGroup);
  dialog.AddOptionButton(kBalanceButton, 6, 15, "$ Balance", kElementGroup);
  dialog.AddRule(7);
  dialog.AddLabel(8, 5, "Density:");
  dialog.AddOptionButton(kAllValuesButton, 8, 15, "All Values", kDensityGroup);
  dialog.AddOptionButton(kChangesOnlyButton, 9, 15, "Changes Only", kDensityGroup);
  dialog.AddRule(10);
  dialog.AddLabel(11, 6, "Y-Axis:");
  dialog.AddOptionButton(kAbsoluteButton, 11, 15, "Absolute Values", kYAxisGroup);
  dialog.AddOptionButton(kPercentButton, 12, 15, "% Change", kYAxisGroup);
  dialog.AddRule(13);
  dialog.AddCheckBox(kGridBox, 14, 12, "Display grid",
                     chart_command::Remembered(program).chart.grid);
  dialog.AddRule(15);
  dialog.AddPushButton(kChartOkButton, 16, gap + 1, "OK");
  dialog.AddPushButton(kChartCancelButton, 16, 2 * gap + 8, "Cancel");
  const charts::ChartChoices& chosen = chart_command::Remembered(program).chart;
  // The stored element doubles as a button id because the element buttons are numbered as the
  // elements.
  dialog.Select(chosen.element);
  dialog.Select(chosen.changesOnly ? kChangesOnlyButton : kAllValuesButton);
  dialog.Select(chosen.percentChange ? kPercentButton : kAbsoluteButton);
  dialog.SetFocus(kInputField);
}

toolbox::KeyTable ChartingKeys() {
  toolbox::KeyTable table;
  table.keys[console::kEscape] = [](Dialog&) { return Outcome::Finish(kChartCancelButton); };
  table.keys[console::kEnter] = [](Dialog& d) {
    // Enter accepts from any focus, even an option button or the grid box.
    return Outcome::Finish(d.focus() == kChartCancelButton ? kChartCancelButton : kChartOkButton);
  };
  table.keys[console::kDown] = [](Dialog& d) { return Arrow(d, 1, false); };
  table.keys[console::kRight] = [](Dialog& d) { return Arrow(d, 1, true); };
  table.keys[console::kUp] = [](Dialog& d) { return Arrow(d, -1, false); };
  table.keys[console::kLeft] = [](Dialog& d) { return Arrow(d, -1, true); };
  toolbox::BindFocusCycle(table, TabCycle);
  table.keys[console::kSpace] = Space;
  table.click = Click;
  table.closedResult = kChartCancelButton;
  return table;
}

void KeepChartSelections(const Dialog& dialog, shell::Program& program) {
  // The grid is not kept here; ShowGraphs stores it only just before drawing, so leaving with
  // Cancel keeps the old grid setting.
  charts::ChartChoices& chosen = chart_command::Remembered(program).chart;
  chosen.element = dialog.SelectedIn(kElementGroup);
  chosen.changesOnly = dialog.SelectedIn(kDensityGroup) == kChangesOnlyButton;
  chosen.percentChange = dialog.SelectedIn(kYAxisGroup) == kPercentButton;
}

}  // namespace kestra::chart_command
