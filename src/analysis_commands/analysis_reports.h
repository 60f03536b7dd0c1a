// The Analysis menu's commands (shown with /X). Each asks what it needs (the lot method, the
// year, the periods, today's prices), works out the figures exactly as the batch command of the
// same name does, and sends that command's table through the report destination dialog: the
// screen a page at a time, the printer, or a file. HTML Report... and Export... write a file
// named in their dialog, which is replaced only when the user says so. A refused investment, a
// holding that sells more shares than it held or a file that cannot be written is told in an alert.
#pragma once

#include "shell/program.h"

namespace kestra::analysis_commands {

void HoldingsReport(shell::Program& program);
void ReturnsReport(shell::Program& program);
void GainsReport(shell::Program& program);
void IncomeReport(shell::Program& program);
void HtmlPage(shell::Program& program);
void ExportHistories(shell::Program& program);

}  // namespace kestra::analysis_commands
