/*
 * Runs Transactions/Basis Worksheet: the destination dialog opens the output and records the dates
 * and method, then the worksheet is written from the open investment and any failure is reported
 * to the user.
 */
#include "report_commands/basis_worksheet.h"

#include <memory>

#include "file_commands/program_tables.h"
#include "forms/basis_worksheet.h"
#include "report_commands/report_choices.h"
#include "report_commands/report_destination.h"
#include "report_commands/screen_report.h"
#include "shell/messages.h"

namespace kestra::report_commands {

void BasisWorksheet(shell::Program& program) {
  std::unique_ptr<ScreenReport> report = ChooseReportDestination(program, "Basis Worksheet");
  // A null report means the user cancelled; nothing is written.
  if (!report) return;
  forms::ReportStream& out = report->stream();
  const forms::Destination destination = out.destination();
  // Read after the dialog, which stores the method and masks only once its output opened, so these
  // are the values the user just accepted.
  const engine::BasisMethod method = report_commands::Remembered(program).costBasisMethod;
  (void)engine::ApplyDateMasks(report_commands::Remembered(program).beginDateMask,
                               report_commands::Remembered(program).endDateMask);
  const engine::ReportDates dates = ReportDatesOf(program);

  // The worksheet needs only the transaction keys; the commands that use the index load it
  // again.
  program.session.indexTable.reset();
  const forms::WorksheetOutcome outcome = forms::WriteBasisWorksheet(
      out, ReadCurrentInvestment(program), CurrentName(program), method, dates);
  // The destination was taken before writing so the failure alert names the right output.
  TellReportFailure(program, destination, outcome.ended, outcome.failedFile, outcome.written);
}

}  // namespace kestra::report_commands
