// Transactions/List and Transactions/Combined IRR from the menus: the destination dialog ("List
// Trans." or "Combined IRR"), then the report (forms/transaction_report.h) on the screen, the
// printer or a file, and an alert for a file that could not be read or written.
//
// List reports the open investment, its keys loaded with the "Reading..." and "Sorting..."
// windows. Combined IRR loads the index the same way and makes each investment in turn the
// current one (screen_report.h); it leaves the last one it listed open as the current
// investment.
#pragma once

#include "shell/program.h"

namespace kestra::report_commands {

// The menu command: `combined` false lists the open investment, true the portfolio.
void TransactionReport(shell::Program& program, bool combined);

}  // namespace kestra::report_commands
