/*
 * Runs the transaction listing or the combined portfolio report from the menus. The destination
 * dialog opens the stream, and the dates and masks come from the remembered choices. The chosen
 * writer's outcome then becomes at most one alert.
 */
#include "report_commands/transaction_report.h"

#include <memory>
#include <vector>

#include "file_commands/program_tables.h"
#include "forms/transaction_report.h"
#include "report_commands/report_choices.h"
#include "report_commands/report_destination.h"
#include "report_commands/screen_report.h"
#include "shell/messages.h"

namespace kestra::report_commands {

namespace {

Result<std::vector<engine::IndexEntry>> LoadIndex(shell::Program& program) {
  if (Status loaded = file_commands::LoadIndexTable(program); !loaded)
    return Failure{loaded.error()};
  return *program.session.indexTable;
}

}  // namespace

void TransactionReport(shell::Program& program, bool combined) {
  std::unique_ptr<ScreenReport> report =
      ChooseReportDestination(program, combined ? "Combined IRR" : "List Trans.");
  // With no report from the dialog, nothing is written or alerted.
  if (!report) return;
  forms::ReportStream& out = report->stream();
  const forms::Destination destination = out.destination();
  const engine::ReportDates dates = ReportDatesOf(program);
  const forms::DateMasks masks = MasksOf(program);
  forms::ReportOutcome outcome;
  if (combined) {
    // The index, or its failure to load, goes to the writer as it is, and the writer's outcome
    // carries any failure.
    outcome = forms::WritePortfolioReport(out, LoadIndex(program), dates, masks);
  } else {
    outcome = forms::WriteInvestmentReport(out, ReadCurrentInvestment(program),
                                           CurrentName(program), dates, masks);
  }
  TellReportFailure(program, destination, outcome.ended, outcome.failedFile, outcome.written);
}

}  // namespace kestra::report_commands
