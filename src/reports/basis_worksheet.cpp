#include "reports/basis_worksheet.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "console/keys.h"
#include "platform/error_codes.h"
#include "records/record_layouts.h"
#include "reports/basis_ledger.h"
#include "reports/basis_worksheet_layout.h"
#include "reports/date_range.h"
#include "reports/report_destination.h"
#include "shell/messages.h"
#include "store/program_tables.h"
#include "values/number_text.h"
#include "values/text.h"

namespace kestra::reports {

namespace {

// Processes every transaction of the loaded keys, printing the rows in range. The error that
// ended the reading, or 0.
int ProcessTransactions(ReportStream& out, BasisLedger& ledger, WorksheetPrinter& printer,
                        const DateRange& range, WorksheetOutcome& outcome) {
  shell::Program& program = out.program();
  for (const store::TransactionKey& key : *program.transactionKeys) {
    if (key.recordNumber == 0 || shell::EscapeWaiting(program)) break;
    if (Status read = store::ReadTransactionRecord(program, key.recordNumber); !read) {
      return read.error();
    }
    // The rules change the buffer's amount and shares as they read them.
    records::TransactionRecord& t = program.transaction;
    for (const BasisRow& row :
         ledger.ProcessTransaction(t.date, t.description, t.amount, t.price, t.shares)) {
      if (IsPrinted(row, range)) printer.Row(row);
    }
    if (ledger.unmatched()) {
      printer.UnmatchedSale();
      outcome.unmatched = true;
      break;
    }
    if (out.failed()) break;
  }
  return 0;
}

}  // namespace

WorksheetOutcome WriteBasisWorksheet(ReportStream& out) {
  shell::Program& program = out.program();
  const auto method = static_cast<BasisMethod>(program.costBasisMethod);
  const DateRange range = ApplyDateMasks(program.beginDateMask, program.endDateMask);
  WorksheetOutcome outcome;

  // The worksheet needs only the transaction keys; the commands that use the index load it
  // again.
  program.indexTable.reset();
  if (Status loaded = store::LoadTransactionKeys(program); !loaded) {
    outcome.readError = loaded.error();
  }
  WorksheetPrinter printer(out, method);
  if (outcome.readError == 0) {
    printer.Open();
    program.pageNumber = 0;
    BasisLedger ledger(method);
    outcome.readError = ProcessTransactions(out, ledger, printer, range, outcome);
    if (outcome.readError == 0 && !out.failed()) {
      if (printer.lineCount() == 0) {
        shell::ShowAlert(program, "No transactions available");
      } else {
        outcome.rowsPrinted = true;
        const RemainingBasis remaining = ledger.ComputeRemainingBasis(program.today);
        printer.RemainingBasis(remaining);
        printer.Totals(remaining.totals);
        printer.Notes(ledger.splitSeen());
        shell::PlayCompletionTune(program);
      }
    }
  }

  out.SetColor(program.colors.fore, program.colors.back);
  const Status closed = out.Close();
  outcome.writeError = closed.error();
  if (outcome.readError != 0) {
    outcome.failedFile = values::TrimRight(program.currentInvestment.name) + ".DAT";
  } else if (closed && out.ToScreen() && printer.lineCount() != 0) {
    shell::PressAnyKey(program);
  }
  return outcome;
}

void BasisWorksheet(shell::Program& program) {
  std::unique_ptr<ReportStream> out = ChooseReportDestination(program, "Basis Worksheet");
  if (!out) return;
  const int16_t destination = out->destination();
  const WorksheetOutcome outcome = WriteBasisWorksheet(*out);
  if (outcome.readError != 0) {
    shell::ShowAlert(program, "The file " + outcome.failedFile +
                                  " cannot be read or written (error" +
                                  platform::ErrorNumberAndWords(outcome.readError) + ").");
  } else if (outcome.writeError != 0) {
    shell::ShowAlert(program, ReportFailureText(program, destination, outcome.writeError));
  }
}

}  // namespace kestra::reports
