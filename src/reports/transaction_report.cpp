/*
 * Runs the transaction listing command. The destination dialog yields a screen report with its
 * stream. The writer then produces either the current investment's report or the portfolio report
 * over the whole index, and at most one alert follows, a read failure taking precedence over a
 * write failure.
 */
#include "reports/transaction_report.h"

#include <memory>
#include <vector>

#include "reports/report_choices.h"
#include "reports/report_destination.h"
#include "reports/screen_report.h"
#include "shell/messages.h"
#include "store/program_tables.h"
#include "writers/transaction_report.h"

namespace kestra::reports {

namespace {

Result<std::vector<engine::IndexEntry>> LoadIndex(shell::Program& program) {
  if (Status loaded = store::LoadIndexTable(program); !loaded) return Failure{loaded.error()};
  // The index table is loaded into the session, and a copy of its entries is returned.
  return *program.session.indexTable;
}

}  // namespace

void TransactionReport(shell::Program& program, bool combined) {
  std::unique_ptr<ScreenReport> report =
      ChooseReportDestination(program, combined ? "Combined IRR" : "List Trans.");
  // When the dialog yields no report, the command ends with nothing written.
  if (!report) return;
  writers::ReportStream& out = report->stream();
  const writers::Destination destination = out.destination();
  const engine::ReportDates dates = ReportDatesOf(program);
  const writers::DateMasks masks = MasksOf(program);
  writers::ReportOutcome outcome;
  if (combined) {
    // Loading failures are not checked here; the Result is handed to the writer as it is.
    outcome = writers::WritePortfolioReport(out, LoadIndex(program), dates, masks);
  } else {
    outcome = writers::WriteInvestmentReport(out, ReadCurrentInvestment(program),
                                             CurrentName(program), dates, masks);
  }
  if (!outcome.ended.ok()) {
    shell::ShowAlert(program, writers::ReadFailureText(outcome.failedFile, outcome.ended.error()));
  } else if (outcome.writeError != 0) {
    shell::ShowAlert(
        program, writers::ReportFailureText(
                     destination, reports::Remembered(program).reportFileName, outcome.writeError));
  }
}

}  // namespace kestra::reports
