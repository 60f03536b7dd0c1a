/*
 * Writes one investment's cost-basis worksheet. The engine's basis run feeds each transaction to a
 * WorksheetPrinter while a BasisLedger keeps the lots. The remaining basis, totals and notes
 * follow only when rows were printed. The output is closed on every path. The outcome gathers read
 * and write errors, unmatched sales and the failed file's name.
 */
#include "writers/basis_worksheet.h"

#include "engine/basis_run.h"
#include "writers/basis_worksheet_layout.h"
#include "writers/transaction_report.h"

namespace kestra::writers {

WorksheetOutcome WriteBasisWorksheet(ReportStream& out,
                                     const Result<engine::InvestmentReading>& investment,
                                     std::string_view nameKey, engine::BasisMethod method,
                                     const engine::ReportDates& dates) {
  ReportFrontEnd& frontEnd = out.frontEnd();
  WorksheetOutcome outcome;
  int lineCount = 0;
  // A failed reading prints nothing, but the stream is still closed below.
  if (!investment) {
    outcome.readError = investment.error();
  } else {
    WorksheetPrinter printer(out, method, *investment);
    printer.Open();
    engine::BasisLedger ledger(method);
    const engine::BasisRun run = engine::RunBasis(*investment, dates.range, ledger, printer);
    outcome.readError = run.readError;
    outcome.unmatched = run.unmatched;
    lineCount = printer.lineCount();
    // The summary needs the whole history read and the output still writable, or its figures would
    // be partial.
    if (outcome.readError == 0 && !out.failed()) {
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

  // The report's own colours are set back before closing, whichever path was taken.
  const ReportColors c = out.colors();
  out.SetColor(c.fore, c.back);
  const Status closed = out.Close();
  outcome.writeError = closed.error();
  // A read error names the file instead of waiting for a key. The wait comes only after a clean
  // close of a screen report that printed rows.
  if (outcome.readError != 0) {
    outcome.failedFile = MessageName(nameKey);
  } else if (closed && out.ToScreen() && lineCount != 0) {
    if (ReportPresenter* presenter = out.presenter()) presenter->PressAnyKey();
  }
  return outcome;
}

}  // namespace kestra::writers
