// A report's rate: its cash flows (each investment's listed transactions and then its terminal
// element, minus the value it holds at the end), the day they are compounded to and the first
// guess of the iteration.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/investment_reading.h"
#include "engine/listing_run.h"
#include "engine/tables.h"
#include "values/result.h"

namespace kestra::engine {

struct RateInputs {
  CashFlowTable table;
  int32_t endDay = 0;  // 0: nothing was listed, no rate
  float guess = 0;     // an annualized return of the listing
};

// Appends an investment's terminal element: minus the value it holds at the end, on its end
// day (on its last day when the holding was never valued on an end day).
void AppendTerminalValue(CashFlowTable& table, const ListingResults& results);

// The rate of the inputs, or kRateFailed when the iteration fails.
float ComputeRate(RateInputs& inputs);

// True for an index name (blank padded) that is one of the sample files that come with the
// program (EXAMPLE, DJ_30, SP_500, MRLD_M), or blank. Only whole names count: an investment of
// the user's called "DJ", "SP" or "E" is part of the portfolio.
bool IsSampleFile(std::string_view name);

// What a portfolio report asks of its front end for each investment in turn.
class PortfolioObserver {
 public:
  virtual ~PortfolioObserver() = default;
  // The investment opened for reading, nothing when the front end refused it (and said why),
  // or the failure to read it.
  virtual Result<std::optional<InvestmentReading>> Open(const IndexEntry& entry) = 0;
  // The observer of its listing.
  virtual ListingObserver& Listing(const InvestmentReading& investment) = 0;
  // After a listing that went through: its own cash flows (before its terminal element is
  // added) and results, from which its own rate can be worked out as `kestra list` works it.
  virtual void Listed(const CashFlowTable& flows, const ListingResults& results) = 0;
  virtual int OutputError() const = 0;
};

// How the listing part of a portfolio report went.
struct PortfolioRun {
  RateInputs rate;
  int refusedFiles = 0;
  Status ended;               // the failure of the file that could not be read, which ended it
  std::string failedNameKey;  // that investment
};

// Every investment of the index (in name order) but the sample files, listed as one portfolio:
// the rate is compounded to the latest last day of the files, from the last annualized return
// that was not 0.
PortfolioRun RunPortfolio(std::span<const IndexEntry> index, const ReportDates& dates,
                          PortfolioObserver& observer);

}  // namespace kestra::engine
