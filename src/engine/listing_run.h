// One investment's transaction listing as data: the transactions read in key order and posted to
// the listing's ledger, each line in range handed to an observer, then the holding valued at
// the end (asking the observer for today's price where the range reaches today) and the
// summary. The observer is the report writer; it formats and pages what it is given.
//
//   1. Transactions up to the end of the range are read in key order; each takes the next
//      cash-flow element. The observer may stop the reading (Esc on the screen): the end of the
//      listing then follows as if the transactions had ended.
//   2. Nothing in range: the observer hears NoTransactions and the results are all 0.
//   3. Otherwise TransactionsEnded; then, while shares are held, a range ending before today
//      values them at the last price on its last date, and one reaching today at the price the
//      observer gives (the "Value Today" line); then the summary.
// A record that cannot be read ends the listing with that failure; so does an observer whose
// output failed (its error).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/cash_flows.h"
#include "engine/date_range.h"
#include "engine/investment_reading.h"
#include "engine/listing_ledger.h"
#include "engine/run_observer.h"
#include "values/result.h"

namespace kestra::engine {

// The dates a report runs on: its range and today (stored date and day number).
struct ReportDates {
  DateRange range;
  int32_t today = 0;
  int32_t todayDay = 0;
};

// The dates of a report asked for with the two date masks (made good in place) on `today`, a
// stored date.
ReportDates DatesOfReport(int32_t& beginMask, int32_t& endMask, int32_t today);

// The question a listing asks when it values a holding today.
struct PriceQuestion {
  std::string nameKey;   // the investment
  double lastPrice = 0;  // its last non-zero price up to the end of the range (0: none)
};

class ListingObserver : public RunObserver {
 public:
  virtual void TransactionLine(const ListingLine& line) = 0;
  virtual void NoTransactions() = 0;
  virtual void TransactionsEnded() = 0;
  virtual double TodaysPrice(const PriceQuestion& question) = 0;
  virtual void ValueToday(const ListingLine& line) = 0;
  virtual void Summary(const ListingSummary& summary) = 0;
};

// The cash-flow table of a report: the elements used are the first `count`.
struct CashFlowTable {
  std::vector<CashFlow> flows;
  size_t count = 0;
};

// Lists an investment into the observer; its transactions take elements of `table` after those
// used. The results the rate needs.
Result<ListingResults> RunListing(const InvestmentReading& investment, const ReportDates& dates,
                                  CashFlowTable& table, ListingObserver& observer);

}  // namespace kestra::engine
