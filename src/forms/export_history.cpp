/*
 * Reads an investment's transactions into an ExportedInvestment and removes those an export cannot
 * write. ReadHistory follows the loaded keys in order, reads each record and posts it to a
 * ListingLedger over an unbounded range, so each transaction carries the running share balance and
 * the last nonzero price. LeaveOutUnwritable then drops transactions with impossible dates,
 * non-finite values or, for journals, years outside 1400 to 9999, returning one message for each
 * one it drops.
 */
#include "forms/export_history.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/cash_flows.h"
#include "engine/date_range.h"
#include "engine/investment_reading.h"
#include "engine/listing_ledger.h"
#include "engine/rate_inputs.h"
#include "records/record_layouts.h"
#include "values/dates.h"
#include "values/text.h"

namespace kestra::forms {

Result<ExportedInvestment> ReadHistory(engine::InvestmentFile& investment) {
  const Result<engine::InvestmentReading> reading = investment.LoadKeys();
  if (!reading) return Failure{reading.error()};
  ExportedInvestment history;
  history.name = values::TrimRight(investment.entry().name);
  history.description = values::TrimRight(investment.entry().description);
  history.fileName = records::InvestmentFileName(investment.entry().name);
  history.sample = engine::IsSampleFile(investment.entry().name);

  // The listing's own ledger over every date gives the balances the listing shows.
  engine::ListingLedger ledger(engine::DateRange{});
  double lastPrice = 0;
  for (const engine::TransactionKey& key : reading->keys) {
    // A key with record number 0 ends the keys; nothing after it is read.
    if (key.recordNumber == 0) break;
    Result<records::TransactionRecord> read =
        engine::ReadTransaction(reading->file, key.recordNumber);
    // A single unreadable record fails the whole history rather than skipping that record.
    if (!read) return Failure{read.error()};
    const records::TransactionRecord& record = *read;
    ExportedTransaction t;
    t.date = record.date;
    t.sequence = record.sequence;
    t.description = values::TrimRight(record.description);
    t.amount = record.amount;
    t.price = record.price;
    t.shares = record.shares;
    t.kind = KindOf(record.description, record.amount, record.price, record.shares);
    // Post receives a copy of the shares, so whatever it does with them leaves t.shares as stored.
    double listingShares = record.shares;
    engine::CashFlow flow;
    (void)ledger.Post(record.date, record.description, record.amount, record.price, listingShares,
                      flow);
    t.balance = ledger.accumulators().shareBalance;
    // A zero price keeps the previous price; prices 12.5, 0 and 13 give last prices 12.5, 12.5 and
    // 13.
    if (record.price != 0) lastPrice = record.price;
    t.lastPrice = lastPrice;
    history.transactions.push_back(std::move(t));
  }
  return history;
}

namespace {

// The years ledger and beancount read.
constexpr int kFirstJournalYear = 1400;
constexpr int kLastJournalYear = 9999;

// The year is checked before chrono is used. Example: 20240230 gives February 30, which is not ok,
// so the result is false.
bool IsCalendarDay(int32_t storedDate) {
  const int year = storedDate / 10000;
  if (year < 1 || year > 9999) return false;
  const std::chrono::year_month_day day{
      std::chrono::year(year), std::chrono::month(static_cast<unsigned>(storedDate / 100 % 100)),
      std::chrono::day(static_cast<unsigned>(storedDate % 100))};
  return day.ok();
}

}  // namespace

std::vector<std::string> LeaveOutUnwritable(ExportedInvestment& investment, bool forJournals) {
  std::vector<std::string> leftOut;
  // erase_if keeps the remaining transactions in their order. The tests run in sequence, so each
  // dropped transaction gets exactly one message.
  std::erase_if(investment.transactions, [&](const ExportedTransaction& t) {
    const std::string which = "the transaction \"" + t.description + "\" (sequence " +
                              std::to_string(t.sequence) + ") of " + investment.name;
    const int year = t.date / 10000;
    if (!IsCalendarDay(t.date)) {
      leftOut.push_back(which + " is dated " + std::to_string(t.date) + ", which is not a day");
    } else if (!std::isfinite(t.amount) || !std::isfinite(t.price) || !std::isfinite(t.shares)) {
      leftOut.push_back(which + " of " + values::IsoDateText(t.date) +
                        " holds a value that is not a number");
    } else if (forJournals && (year < kFirstJournalYear || year > kLastJournalYear)) {
      leftOut.push_back(which + " is dated " + values::IsoDateText(t.date) +
                        ", a year a journal cannot hold");
    } else {
      return false;
    }
    return true;
  });
  return leftOut;
}

}  // namespace kestra::forms
