#include "engine/rate_inputs.h"

#include <algorithm>

#include "engine/internal_rate.h"
#include "values/text.h"

namespace kestra::engine {

namespace {

constexpr std::string_view kSampleFileNames = "EXAMPLE,DJ_30,SP_500,MRLD_M";

}  // namespace

void AppendTerminalValue(CashFlowTable& table, const ListingResults& results) {
  if (table.count >= table.flows.size()) table.flows.resize(table.count + 1);
  CashFlow& terminal = table.flows[table.count++];
  terminal.amount = results.terminalValue;
  // A holding that was never valued on an end day (no out-of-pocket cost in range) stands at the
  // day of its last transaction rather than at day 0, thousands of years before any other flow.
  terminal.day = results.endDay != 0 ? results.endDay : results.lastDay;
}

float ComputeRate(RateInputs& inputs) {
  float rate = kRateFailed;
  (void)SafeInternalRate(inputs.guess, inputs.endDay,
                         std::span(inputs.table.flows).first(inputs.table.count), rate);
  return rate;
}

bool IsSampleFile(std::string_view name) {
  const std::string trimmed = values::TrimRight(name);
  if (trimmed.empty()) return true;  // no file to list
  for (size_t start = 0; start <= kSampleFileNames.size();) {
    const size_t comma = std::min(kSampleFileNames.find(',', start), kSampleFileNames.size());
    if (kSampleFileNames.substr(start, comma - start) == trimmed) return true;
    start = comma + 1;
  }
  return false;
}

PortfolioRun RunPortfolio(std::span<const IndexEntry> index, const ReportDates& dates,
                          PortfolioObserver& observer) {
  PortfolioRun run;
  int32_t latestLastDay = 0;
  float guess = 0;
  for (const IndexEntry& entry : index) {
    if (entry.recordNumber == 0) break;
    if (IsSampleFile(entry.name)) continue;
    Result<std::optional<InvestmentReading>> opened = observer.Open(entry);
    if (!opened) {
      run.ended = Failure{opened.error()};
      run.failedNameKey = entry.name;
      return run;
    }
    if (!*opened) {
      ++run.refusedFiles;
      continue;
    }
    const InvestmentReading& investment = **opened;
    // Each listing goes into a table of its own, then joins the portfolio's: the same elements
    // in the same order, and the observer may work out the investment's own rate from them.
    CashFlowTable own;
    const Result<ListingResults> results =
        RunListing(investment, dates, own, observer.Listing(investment));
    if (observer.OutputError() != 0) return run;
    if (!results) {
      run.ended = Failure{results.error()};
      run.failedNameKey = entry.name;
      return run;
    }
    observer.Listed(own, *results);
    CashFlowTable& table = run.rate.table;
    table.flows.resize(std::max(table.flows.size(), table.count + own.count + 1));
    std::copy_n(own.flows.begin(), own.count,
                table.flows.begin() + static_cast<std::ptrdiff_t>(table.count));
    table.count += own.count;
    latestLastDay = std::max(latestLastDay, results->lastDay);
    if (results->annualizedReturn != 0) guess = results->annualizedReturn;
    AppendTerminalValue(run.rate.table, *results);
  }
  run.rate.endDay = latestLastDay;
  run.rate.guess = guess;
  return run;
}

}  // namespace kestra::engine
