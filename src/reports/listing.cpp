/*
 * Lists one investment. Each transaction key in turn is read into program.transaction and posted
 * to the ledger, which fills the next cash-flow slot and may give a line to print. Afterwards the
 * ledger closes its ranges. Today's price is asked for only when shares are still held and the
 * range reaches today, and the summary follows.
 */
#include "reports/listing.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "console/keys.h"
#include "reports/date_range.h"
#include "reports/listing_layout.h"
#include "shell/messages.h"
#include "store/program_tables.h"
#include "values/number_reading.h"

namespace kestra::reports {

Result<ListingResults> ListTransactions(ReportStream& out, std::vector<CashFlow>& flows,
                                        size_t& count) {
  shell::Program& program = out.program();
  const DateRange range = ApplyDateMasks(program.beginDateMask, program.endDateMask);
  ListingPrinter printer(out);
  printer.Open();
  program.pageNumber = 0;
  console::Screen& screen = program.screen();
  if (!out.ToScreen()) {
    // The closing question then comes below the "Printing..." window.
    screen.Locate(std::min(screen.cursorRow() + 3, screen.lines()), 1);
  }

  ListingLedger ledger(range);
  if (program.transactionKeys) {
    for (const store::TransactionKey& key : *program.transactionKeys) {
      // A record number of 0 ends the keys, as does Esc; either way the listing goes on to its
      // end.
      if (key.recordNumber == 0 || shell::EscapeWaiting(program)) break;
      if (Status read = store::ReadTransactionRecord(program, key.recordNumber); !read) {
        return Failure{read.error()};
      }
      records::TransactionRecord& t = program.transaction;
      // The first transaction past the range ends the loop, so later keys are not read.
      if (range.IsAfter(t.date)) break;
      // Grows the table by one only when it is full: with 10 slots and count 10, it becomes 11 and
      // slot 10 is used.
      if (count >= flows.size()) flows.resize(count + 1);
      CashFlow& flow = flows[count++];
      const std::optional<ListingLine> line =
          ledger.Post(t.date, t.description, t.amount, t.price, t.shares, flow);
      if (line) printer.TransactionLine(*line);
      if (out.failed()) return Failure{out.error()};
    }
  }

  if (!ledger.opened()) {
    shell::ShowAlert(program, "No transactions available");
    return ListingResults{};
  }
  printer.EmptyLineAfterTransactions();
  ledger.CloseRanges();
  shell::PlayCompletionTune(program);
  if (ledger.HoldsShares()) {
    if (range.lastDate < program.today) {
      ledger.EndOnLastDate();  // a historical report: nothing to ask
    } else {
      // The question takes two rows, so its top row stays at least two above screenLines.
      const int row = std::min(screen.cursorRow(), program.screenLines - 2);
      const std::string typed = printer.AskTodaysPrice(row);
      const ListingLine today =
          ledger.ValueToday(values::ReadNumber(typed), program.today, program.todayDay);
      printer.ValueTodayLine(today, row);
    }
  }
  printer.Summary(ledger.Summary());
  if (out.failed()) return Failure{out.error()};
  return ledger.Results();
}

}  // namespace kestra::reports
