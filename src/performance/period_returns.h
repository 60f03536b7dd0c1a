// Returns over periods, for each investment asked and for the portfolio: the money-weighted rate
// and the time-weighted return side by side.
//
//   money-weighted  the listing's own internal rate of return over the period: the investment
//                   listed with the period's begin date as its begin mask and today as its end
//                   mask, the holding's value at the start as the opening flow and its value
//                   today (at today's price) as the closing one, a yearly rate. The portfolio's
//                   is Combined IRR over the same dates. A period with no transaction in it has
//                   no listing and so no rate; "all" is the listing without a begin mask.
//   time-weighted   chained over the sub-periods between the days money moved (time_weighted.h),
//                   from the holding at the end of the begin date to today, per year of 365.25
//                   days for a period longer than a year. The portfolio's value is the sum of
//                   its investments' values, its money the sum of theirs, so money moved from one
//                   investment to another on the same day cancels out.
// The portfolio is every investment of the index but the sample files, as in Combined IRR. A
// period that begins before the first transaction is longer than the history: it is not worked
// out, and says where the history starts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/data_directory.h"
#include "engine/tables.h"
#include "performance/holding_history.h"
#include "performance/periods.h"
#include "performance/time_weighted.h"

namespace kestra::performance {

enum class Coverage {
  kCovered,         // figures worked out
  kLongerThanData,  // the period begins before the history does
  kNoHistory,       // no transaction up to today
};

struct PeriodFigures {
  Period period;
  int32_t beginDate = 0;  // stored; for "all" the first transaction's date
  int32_t endDate = 0;    // today
  Coverage coverage = Coverage::kNoHistory;
  int32_t historyStart = 0;  // the first transaction's date
  // The listing's rate: nothing when the period lists no transaction; engine::kRateFailed when
  // the iteration found none ("Overflow").
  std::optional<float> moneyWeighted;
  std::optional<double> timeWeighted;  // nothing when no sub-period held anything
  bool perYear = false;                // the time-weighted return is per year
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
  int32_t today = 0;                     // stored date
  std::map<std::string, double> prices;  // today's prices by name key (default: the last price)
};

struct ReturnsOutcome {
  std::vector<ReturnsRow> rows;
  std::vector<Holding> holdings;                // the histories read (the portfolio's when asked)
  std::vector<engine::DirectoryError> refused;  // investments that could not be opened
  int readError = 0;                            // a file that could not be read ended the run
  std::string failedNameKey;
};

ReturnsOutcome RunReturns(engine::DataDirectory& directory, const ReturnsAsked& asked);

// The time-weighted return of a set of holdings from the end of `beginDay` to the end of
// `endDay`, or nothing when no sub-period held anything.
std::optional<double> TimeWeightedOver(std::span<const Holding> holdings, int32_t beginDay,
                                       int32_t endDay);

}  // namespace kestra::performance
