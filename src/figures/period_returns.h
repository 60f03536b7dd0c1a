// Returns over periods, for each investment asked and for the portfolio: the money-weighted and
// the time-weighted return side by side, on one footing.
//
//   money-weighted  the rate that balances the value held at the period's start (valued at the
//                   price of that day) as money in, the money moved inside the period and the
//                   value at its end (money_weighted.h)
//   time-weighted   chained over the sub-periods between the days money moved (time_weighted.h)
//
// Both run from the end of the period's begin date to the end of today; "all" runs from the
// first transaction, whose day's money counts as put in at the start. Both are the period's own
// (cumulative) figures for a period of at most a year (ytd, 1y: a year across 29 February is one
// year) and per year of 365.25 days beyond: (1 + R)^(365.25 / D) - 1, D the days from the begin
// date (for "all", the first transaction's date) to today. With no money moved in the period
// both are the value's change.
//
// The portfolio's value is the sum of its investments' values, its money the sum of theirs, so
// money moved from one investment to another on the same day cancels out. The portfolio is every
// investment of the index but the sample files, as in Combined IRR. A period that begins before
// the first transaction is longer than the history: it is not worked out, and says where the
// history starts. A holding whose sales took more shares than it held has no figures (nor has
// the portfolio that holds it): the data are wrong.
//
// A benchmark (any investment, a sample file too) is set beside each period on the time-weighted
// return's footing: its price change from the price on the period's begin date to the price
// today, P(today) / P(begin) - 1, per year beyond a year as the returns are, and the
// time-weighted return less it. The price on a day is the history walk's (the last recorded on
// or before it); today's is the one given for the benchmark, if any. A benchmark with no price
// on the begin date has no figure for that period.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/tables.h"
#include "figures/holding_history.h"
#include "figures/investment_source.h"
#include "figures/periods.h"
#include "figures/time_weighted.h"
#include "values/result.h"

namespace kestra::figures {

enum class Coverage {
  kCovered,         // figures worked out
  kLongerThanData,  // the period begins before the history does
  kNoHistory,       // no transaction up to today
  kOversold,        // a sale took more shares than were held: no figure is sound
};

// A benchmark beside one period, on the footing of the time-weighted return.
struct BenchmarkFigures {
  int32_t priceDate = 0;             // the begin date, whose price it starts from
  std::optional<double> change;      // nothing when the benchmark has no price on priceDate
  std::optional<double> difference;  // time-weighted less change, when both are known
};

struct PeriodFigures {
  Period period;
  int32_t beginDate = 0;  // stored; for "all" the first transaction's date
  int32_t endDate = 0;    // today
  Coverage coverage = Coverage::kNoHistory;
  int32_t historyStart = 0;  // the first transaction's date
  int32_t oversoldOn = 0;    // kOversold: the date of the sale
  std::string oversoldName;  // kOversold in the portfolio: the investment's name key
  // Nothing when there was nothing to measure, or no rate balances the money.
  std::optional<double> moneyWeighted;
  std::optional<double> timeWeighted;  // nothing when no sub-period held anything
  bool perYear = false;                // both figures are per year
  // Present for a covered period when a benchmark was asked and read.
  std::optional<BenchmarkFigures> benchmark;
};

struct ReturnsRow {
  std::string nameKey;  // blank for the portfolio
  std::string description;
  bool portfolio = false;
  std::vector<PeriodFigures> periods;
};

// One investment's history, as read for the returns.
struct Holding {
  engine::IndexEntry entry;
  HoldingHistory history;
};

struct ReturnsAsked {
  std::vector<engine::IndexEntry> investments;  // in the order asked
  bool portfolio = false;                       // and the portfolio row
  std::vector<Period> periods;
  int32_t today = 0;                            // stored date
  std::optional<engine::IndexEntry> benchmark;  // set beside every period
};

struct ReturnsOutcome {
  std::vector<ReturnsRow> rows;
  std::vector<Holding> holdings;  // the histories read (the portfolio's when asked)
  int refusedFiles = 0;           // investments the source refused
  std::vector<Holding> oversold;  // read, and with a sale beyond their shares
  Status ended;                   // a file that could not be read ended the run
  std::string failedNameKey;
  std::optional<Holding> benchmark;  // the benchmark's history, when asked and read
};

// The returns asked, the investments opened through `source` (the portfolio's being the live
// entries of `index` that are not sample files), each valued today at the source's given price
// or else its last one.
ReturnsOutcome RunReturns(std::span<const engine::IndexEntry> index, const ReturnsAsked& asked,
                          InvestmentSource& source);

// The cumulative time-weighted return of a set of holdings from the end of `beginDay` to the end
// of `endDay`, or nothing when no sub-period held anything.
std::optional<double> TimeWeightedOver(std::span<const Holding> holdings, int32_t beginDay,
                                       int32_t endDay);

// The cumulative change of a benchmark's price from the price on `beginDay` to that on `endDay`,
// or nothing when it has no price on `beginDay`.
std::optional<double> PriceChangeOver(const HoldingHistory& benchmark, int32_t beginDay,
                                      int32_t endDay);

// The cumulative money-weighted return of a set of holdings from the end of `beginDay` to the
// end of `endDay`; with `fromFirstDay` the money of `beginDay` itself counts as put in at the
// start (and nothing is held before it).
std::optional<double> MoneyWeightedOver(std::span<const Holding> holdings, int32_t beginDay,
                                        int32_t endDay, bool fromFirstDay);

}  // namespace kestra::figures
