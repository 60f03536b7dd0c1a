/*
 * Reads an investment's transactions in key order into an ExportedInvestment, and checks such a
 * history for records an export cannot use. ReadHistory posts each record to a listing ledger over
 * every date, so each transaction carries the share balance shown after it and the last nonzero
 * price seen up to then. UnusableRecord reports the first transaction whose date is not a real day
 * or whose amount, price or shares is not finite.
 */
#include "exports/export_history.h"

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

namespace kestra::exports {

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
    // A record number of 0 ends the keys: neither it nor any key after it is read.
    if (key.recordNumber == 0) break;
    Result<records::TransactionRecord> read =
        engine::ReadTransaction(reading->file, key.recordNumber);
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
    // Post gets its own copy of the shares, so t.shares keeps the stored value whatever Post does
    // with it; Post's result is ignored.
    double listingShares = record.shares;
    engine::CashFlow flow;
    (void)ledger.Post(record.date, record.description, record.amount, record.price, listingShares,
                      flow);
    t.balance = ledger.accumulators().shareBalance;
    // A price of 0 keeps the previous one, and lastPrice stays 0 until a nonzero price appears.
    if (record.price != 0) lastPrice = record.price;
    t.lastPrice = lastPrice;
    history.transactions.push_back(std::move(t));
  }
  return history;
}

namespace {

bool IsCalendarDay(int32_t storedDate) {
  // The date is read as YYYYMMDD digits: 19950103 gives year 1995, month 1, day 3, and ok() turns
  // down a day such as 19950230.
  const int year = storedDate / 10000;
  if (year < 1 || year > 9999) return false;
  const std::chrono::year_month_day day{
      std::chrono::year(year), std::chrono::month(static_cast<unsigned>(storedDate / 100 % 100)),
      std::chrono::day(static_cast<unsigned>(storedDate % 100))};
  return day.ok();
}

}  // namespace

std::optional<std::string> UnusableRecord(const ExportedInvestment& investment) {
  for (const ExportedTransaction& t : investment.transactions) {
    const std::string which = "the transaction \"" + t.description + "\" (sequence " +
                              std::to_string(t.sequence) + ") of " + investment.name;
    if (!IsCalendarDay(t.date)) {
      return which + " is dated " + std::to_string(t.date) + ", which is not a day";
    }
    // NaN or an infinity in any of the three values makes the record unusable.
    if (!std::isfinite(t.amount) || !std::isfinite(t.price) || !std::isfinite(t.shares)) {
      return which + " of " + values::IsoDateText(t.date) + " holds a value that is not a number";
    }
  }
  return std::nullopt;
}

}  // namespace kestra::exports
