/*
 * Runs the Basis Worksheet command. After the dialog it takes the cost-basis method and masks from
 * the remembered choices and releases the index table. It then writes the worksheet for the
 * current investment and alerts a read failure or, if there is none, a write failure.
 */
#include "reports/basis_worksheet.h"

#include <memory>

#include "reports/report_choices.h"
#include "reports/report_destination.h"
#include "reports/screen_report.h"
#include "shell/messages.h"
#include "store/program_tables.h"
#include "writers/basis_worksheet.h"

namespace kestra::reports {

void BasisWorksheet(shell::Program& program) {
  std::unique_ptr<ScreenReport> report = ChooseReportDestination(program, "Basis Worksheet");
  if (!report) return;
  writers::ReportStream& out = report->stream();
  const writers::Destination destination = out.destination();
  const auto method =
      static_cast<engine::BasisMethod>(reports::Remembered(program).costBasisMethod);
  (void)engine::ApplyDateMasks(reports::Remembered(program).beginDateMask,
                               reports::Remembered(program).endDateMask);
  const engine::ReportDates dates = ReportDatesOf(program);

  // The worksheet needs only the transaction keys; the commands that use the index load it
  // again.
  program.session.indexTable.reset();
  const writers::WorksheetOutcome outcome = writers::WriteBasisWorksheet(
      out, ReadCurrentInvestment(program), CurrentName(program), method, dates);
  if (!outcome.ended.ok()) {
    shell::ShowAlert(program, writers::ReadFailureText(outcome.failedFile, outcome.ended.error()));
  } else if (outcome.writeError != 0) {
    shell::ShowAlert(
        program, writers::ReportFailureText(
                     destination, reports::Remembered(program).reportFileName, outcome.writeError));
  }
}

}  // namespace kestra::reports
