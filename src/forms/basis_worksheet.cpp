/*
 * Drives one basis worksheet. A WorksheetPrinter writes each row while engine::RunBasis walks the
 * investment through a BasisLedger. The remaining basis, totals and notes follow only when the run
 * ended well, the stream has not failed and at least one row was printed. The stream is closed on
 * every path, and the file name is recorded only when the reading failed.
 */
#include "forms/basis_worksheet.h"

#include "engine/basis_run.h"
#include "forms/basis_worksheet_layout.h"
#include "forms/transaction_report.h"

namespace kestra::forms {

WorksheetOutcome WriteBasisWorksheet(ReportStream& out,
                                     const Result<engine::InvestmentReading>& investment,
                                     std::string_view nameKey, engine::BasisMethod method,
                                     const engine::ReportDates& dates) {
  ReportFrontEnd& frontEnd = out.frontEnd();
  WorksheetOutcome outcome;
  int lineCount = 0;
  // An unreadable investment prints nothing at all, so lineCount stays 0 and the key wait below
  // cannot happen.
  if (!investment) {
    outcome.ended = Failure{investment.error()};
  } else {
    WorksheetPrinter printer(out, method, *investment);
    printer.Open();
    engine::BasisLedger ledger(method);
    const engine::BasisRun run = engine::RunBasis(*investment, dates.range, ledger, printer);
    outcome.ended = run.ended;
    outcome.unmatched = run.unmatched;
    lineCount = printer.lineCount();
    if (outcome.ended.ok() && !out.failed()) {
      if (lineCount == 0) {
        frontEnd.Tell("No transactions available");
      } else {
        outcome.rowsPrinted = true;
        const engine::RemainingBasis remaining = ledger.ComputeRemainingBasis(dates.today);
        printer.RemainingBasis(remaining);
        printer.Totals(remaining.totals);
        printer.Notes(ledger.splitSeen());
        frontEnd.Finished();
      }
    }
  }

  // The colour is reset to the plain foreground before closing, whatever colour the last printing
  // step left set.
  const ReportColors c = out.colors();
  out.SetColor(c.fore, c.back);
  outcome.written = out.Close();
  if (!outcome.ended.ok()) {
    outcome.failedFile = MessageName(nameKey);
  } else if (outcome.written && out.ToScreen() && lineCount != 0) {
    // The key wait needs a good close, the screen and at least one printed row, so an empty screen
    // report ends without one.
    if (ReportPresenter* presenter = out.presenter()) presenter->PressAnyKey();
  }
  return outcome;
}

}  // namespace kestra::forms
