// The "Charting" dialog of Transactions/Graphs: the input files, what to plot (element),
// which values (density), how (y-axis), and the grid.
//
// Focus: the edit field or one button. Keys:
//   Esc                 leave with Cancel
//   Enter               leave with Cancel when Cancel has the focus, otherwise with OK
//   Down / Right        element 1 -> 2 -> 3 -> 1; density and y-axis flip within their pair;
//                       OK <-> Cancel; in the edit field Right moves its cursor
//   Up / Left           element 1 -> 3 -> 2 -> 1; the pairs flip; Left in the edit field moves
//                       its cursor
//   Tab / Shift+Tab     edit field -> selected element -> selected density -> selected y-axis
//                       -> check box -> OK -> Cancel -> edit field, and back
//   Space               check box: flip it; option button: leave with OK; OK or Cancel: leave
//                       with it; the edit field takes it as a blank
//   click               a button takes the focus: an option is selected, the check box flips,
//                       OK and Cancel leave; the edit field takes the focus
#pragma once

#include "engine/chart_series.h"
#include "shell/program.h"
#include "toolbox/dialog.h"

namespace kestra::chart_command {

// The controls, the buttons numbered as the chart choices they stand for: the element buttons as
// the elements, then density, y-axis, the grid box and OK and Cancel in turn.
enum ChartControl : int {
  kSharePriceButton = engine::kSharePrice,
  kSharesButton = engine::kShares,
  kBalanceButton = engine::kBalance,
  kAllValuesButton,
  kChangesOnlyButton,
  kAbsoluteButton,
  kPercentButton,
  kGridBox,
  kChartOkButton,
  kChartCancelButton,
  kInputField
};

enum ChartGroup : int { kElementGroup = 1, kDensityGroup, kYAxisGroup };

inline constexpr int kInputFieldLength = 120;

// The window on a screen of `screenLines` lines: inside rows lines \ 2 - 5 to lines \ 2 + 10,
// columns 21 to 59.
toolbox::WindowSpec ChartingWindow(int screenLines);
// Places the controls, set from the program's chart choices; the focus in the edit field.
void LayOutChartingDialog(toolbox::Dialog& dialog, const shell::Program& program);
toolbox::KeyTable ChartingKeys();
// Keeps the dialog's element, density and y-axis as the program's choices.
void KeepChartSelections(const toolbox::Dialog& dialog, shell::Program& program);

}  // namespace kestra::chart_command
