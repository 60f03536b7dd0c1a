// Where a report goes, and for which dates: the dialog every report starts with. On OK it sets
// the report destination, opens the report's output (the screen, the printer or a file, new,
// overwritten or appended) and keeps the date masks and the cost-basis method for the
// rest of the run.
//
// Three variants, chosen by the report's title:
//   dated      "List Trans.", "Combined IRR"   destination, file field, begin and end masks
//   worksheet  "Basis Worksheet"               the same, and the five cost-basis methods
//   plain      any other title                 Screen or Printer only
//   undated    the Analysis menu's reports     destination and file field, no masks
//
// The dialog keeps a focus (a button or an edit field) and a selected destination: Screen,
// Printer, or neither, which means the file in the "or to File:" field. Arrow keys move round
// the destination buttons and the file field (selecting what they land on), between the two
// masks, round the methods and between OK and Cancel; Tab and Shift+Tab move through the groups
// without changing a selection; Enter and Space leave with OK unless Cancel has the focus.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "report_commands/screen_report.h"
#include "shell/program.h"
#include "toolbox/dialog.h"

namespace kestra::report_commands {

enum class DestinationVariant { kPlain, kDated, kWorksheet, kUndated };

DestinationVariant VariantOf(std::string_view title);

// The dialog's controls. The method buttons are 3-7 (method + 2); the edit fields are the
// dialog's 1-3.
inline constexpr int kScreenButton = 1;
inline constexpr int kPrinterButton = 2;
inline constexpr int kFirstMethodButton = 3;
inline constexpr int kLastMethodButton = 7;
inline constexpr int kOkButton = 8;
inline constexpr int kCancelButton = 9;
inline constexpr int kFileField = 11;
inline constexpr int kBeginField = 12;
inline constexpr int kEndField = 13;
inline constexpr int kDestinationGroup = 1;
inline constexpr int kMethodGroup = 2;

// The window of a variant on a screen of `screenLines` lines (the inside), titled `title`.
toolbox::WindowSpec DestinationWindow(DestinationVariant variant, std::string_view title,
                                      int screenLines);
// Places the controls, filled from the program's report settings, with the starting focus.
void LayOutDestinationDialog(toolbox::Dialog& dialog, DestinationVariant variant,
                             const shell::Program& program);
// The dialog's keys and clicks.
toolbox::KeyTable DestinationKeys(DestinationVariant variant);

// Shows the dialog until the report's output is open (the report then owns it) or the user
// cancels (nothing: the destination stays 0). A refused file name, a cancelled message box or an
// output that cannot be opened brings the dialog back with the focus on OK.
std::unique_ptr<ScreenReport> ChooseReportDestination(shell::Program& program,
                                                      std::string_view title);
// The same in a variant chosen by the caller (the reports the old program did not have).
std::unique_ptr<ScreenReport> ChooseReportDestination(shell::Program& program,
                                                      std::string_view title,
                                                      DestinationVariant variant);

}  // namespace kestra::report_commands
