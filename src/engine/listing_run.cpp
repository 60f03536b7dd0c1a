/*
 * Runs one investment's listing: transactions read in key order are posted to a ListingLedger,
 * each with the next element of the shared cash-flow table, and each line in range goes to the
 * observer. The ledger then closes its price ranges, values any holding, and gives the summary and
 * the results for the rate.
 */
#include "engine/listing_run.h"

#include "values/dates.h"

namespace kestra::engine {

ReportDates DatesOfReport(int32_t& beginMask, int32_t& endMask, int32_t today) {
  return {ApplyDateMasks(beginMask, endMask), today, values::DayNumber(today)};
}

Result<ListingResults> RunListing(const InvestmentReading& investment, const ReportDates& dates,
                                  CashFlowTable& table, ListingObserver& observer) {
  const DateRange& range = dates.range;
  // One element per transaction and one for the terminal value, after what earlier
  // investments of the report put in the table.
  table.flows.resize(std::max(table.flows.size(), table.count + investment.keys.size() + 1));

  ListingLedger ledger(range);
  PriceQuestion question{investment.nameKey, 0};
  for (const TransactionKey& key : investment.keys) {
    // A record number of 0 ends the keys; a stop the observer asks for skips the rest of the
    // reading, and the end of the listing still runs below.
    if (key.recordNumber == 0 || observer.StopWanted()) break;
    Result<records::TransactionRecord> read = ReadTransaction(investment.file, key.recordNumber);
    if (!read) return Failure{read.error()};
    records::TransactionRecord& t = *read;
    // Keys run in date order, so the first record past the range ends the reading.
    if (range.IsAfter(t.date)) break;
    // The last non-zero price read goes into the question asked when valuing today.
    if (t.price != 0) question.lastPrice = t.price;
    if (table.count >= table.flows.size()) table.flows.resize(table.count + 1);
    CashFlow& flow = table.flows[table.count++];
    const std::optional<ListingLine> line =
        ledger.Post(t.date, t.description, t.amount, t.price, t.shares, flow);
    if (line) observer.TransactionLine(*line);
    if (const int error = observer.OutputError(); error != 0) return Failure{error};
  }

  if (!ledger.opened()) {
    observer.NoTransactions();
    return ListingResults{};
  }
  observer.TransactionsEnded();
  ledger.CloseRanges();
  if (ledger.HoldsShares()) {
    if (range.lastDate < dates.today) {
      ledger.EndOnLastDate();  // a historical report: nothing to ask
    } else {
      const double price = observer.TodaysPrice(question);
      observer.ValueToday(ledger.ValueToday(price, dates.today, dates.todayDay));
    }
  }
  observer.Summary(ledger.Summary());
  if (const int error = observer.OutputError(); error != 0) return Failure{error};
  return ledger.Results();
}

}  // namespace kestra::engine
