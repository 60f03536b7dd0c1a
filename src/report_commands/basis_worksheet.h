// Transactions/Basis Worksheet from the menus: the destination dialog ("Basis Worksheet": where
// to, for which dates, which method), the open investment's keys loaded (the index table is
// released), the worksheet (forms/basis_worksheet.h) and an alert for a failure.
#pragma once

#include "shell/program.h"

namespace kestra::report_commands {

void BasisWorksheet(shell::Program& program);

}  // namespace kestra::report_commands
