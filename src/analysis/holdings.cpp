/*
 * Builds the holdings report on Combined IRR's portfolio walk. HoldingsWalk observes the walk, and
 * as each investment is opened it runs that investment's listing through a SilentListing, for the
 * rate and today's value, and its basis ledger, for price, cost basis and lots. Each investment
 * adds one row to the caller's Holdings. ComputeHoldings then copies the walk's problems and,
 * unless a read failed, sums the rows and takes the portfolio rate from the walk's own rate
 * inputs.
 */
#include "analysis/holdings.h"

#include <algorithm>
#include <memory>

#include "analysis/ledger_run.h"
#include "engine/internal_rate.h"
#include "engine/listing_run.h"
#include "engine/rate_inputs.h"

namespace kestra::analysis {

namespace {

// A listing nobody reads: it answers today's price as the batch listing does and keeps the
// "Value Today" line.
class SilentListing final : public engine::ListingObserver {
 public:
  explicit SilentListing(const InvestmentSource& source) : source_(source) {}

  void TransactionLine(const engine::ListingLine& /*line*/) override {}
  void NoTransactions() override {}
  void TransactionsEnded() override {}
  // A given price for the investment wins; otherwise the last price the listing found.
  double TodaysPrice(const engine::PriceQuestion& question) override {
    return source_.GivenPrice(question.nameKey).value_or(question.lastPrice);
  }
  void ValueToday(const engine::ListingLine& line) override { valued_ = line; }
  void Summary(const engine::ListingSummary& /*summary*/) override {}

  const std::optional<engine::ListingLine>& valued() const { return valued_; }

 private:
  const InvestmentSource& source_;
  std::optional<engine::ListingLine> valued_;
};

// An end day of 0 means nothing reached the table, so no rate is reported; a failed iteration
// gives a rate of 0 marked as failed.
std::optional<Rate> RateOf(engine::RateInputs& inputs) {
  if (inputs.endDay == 0) return std::nullopt;  // nothing listed: the listing has no rate line
  const float rate = engine::ComputeRate(inputs);
  if (rate == engine::kRateFailed) return Rate{0, true};
  return Rate{rate, false};
}

// With no begin or end mask, the report covers every transaction up to today.
engine::ReportDates WholeHistory(int32_t today) {
  int32_t beginMask = engine::kNoBeginMask;
  int32_t endMask = engine::kNoEndMask;
  return engine::DatesOfReport(beginMask, endMask, today);
}

// One investment's row: its listing as `kestra list NAME` runs it, and its basis ledger.
Result<HoldingRow> HoldingOf(const engine::InvestmentReading& investment,
                             const engine::ReportDates& dates, engine::BasisMethod method,
                             const InvestmentSource& source, bool& unmatched) {
  HoldingRow row;
  row.nameKey = investment.nameKey;
  row.description = investment.description;

  engine::RateInputs rate;
  SilentListing listing(source);
  // The listing fills rate.table with the cash flows, and the terminal value is appended after
  // them; the listing's last day and annualized return become the end day and the iteration's
  // first guess.
  const Result<engine::ListingResults> results =
      engine::RunListing(investment, dates, rate.table, listing);
  if (!results) return Failure{results.error()};
  engine::AppendTerminalValue(rate.table, *results);
  rate.endDay = results->lastDay;
  rate.guess = results->annualizedReturn;
  row.rate = RateOf(rate);
  if (listing.valued()) {
    row.shares = listing.valued()->balance;
    row.value = listing.valued()->value;
  }

  engine::BasisLedger ledger(method);
  // Only the ledger's final state is used, so its rows are ignored.
  const Result<LastPrice> last = RunLedger(
      investment, ledger, [](const std::vector<engine::BasisRow>& /*rows*/, double /*amount*/) {});
  if (!last) return Failure{last.error()};
  // A given price is dated today, matching the value the silent listing used; otherwise the
  // ledger's last price and its date are used.
  if (const std::optional<double> given = source.GivenPrice(investment.nameKey)) {
    row.price = *given;
    row.priceDate = dates.today;
  } else {
    row.price = last->price;
    row.priceDate = last->date;
  }
  unmatched = ledger.unmatched();
  const engine::RemainingBasis remaining = ledger.ComputeRemainingBasis(dates.today);
  // An unmatched sale leaves the basis and the gain unset.
  if (!unmatched) {
    row.costBasis = remaining.totals.basis;
    row.unrealizedGain = row.value - remaining.totals.basis;
  }
  for (const engine::RemainingLot& lot : remaining.lots) {
    // 0 means no lot has been seen yet, so the first lot sets it and later lots only move it
    // earlier.
    if (row.oldestLot == 0 || lot.date < row.oldestLot) row.oldestLot = lot.date;
  }
  row.longTermShares = remaining.totals.longShares;
  // Left unset when the lots hold no shares; e.g. 30 long-term shares out of 120 give 25.
  if (remaining.totals.shares != 0) {
    row.longTermPercent = 100 * remaining.totals.longShares / remaining.totals.shares;
  }
  return row;
}

// Combined IRR's walk, each investment's row made as the walk opens it.
class HoldingsWalk final : public engine::PortfolioObserver {
 public:
  HoldingsWalk(Holdings& holdings, const engine::ReportDates& dates, InvestmentSource& source)
      : holdings_(holdings), dates_(dates), source_(source), listing_(source) {}

  // A failure or an empty result from the source goes back to the walk unchanged and adds no row;
  // a row that fails to compute fails the open.
  Result<std::optional<engine::InvestmentReading>> Open(const engine::IndexEntry& entry) override {
    Result<std::optional<engine::InvestmentReading>> opened = source_.Open(entry);
    if (!opened || !*opened) return opened;
    bool unmatched = false;
    Result<HoldingRow> row = HoldingOf(**opened, dates_, holdings_.method, source_, unmatched);
    if (!row) return Failure{row.error()};
    if (unmatched) holdings_.problems.unmatched.push_back(entry.name);
    holdings_.rows.push_back(std::move(*row));
    return opened;
  }
  engine::ListingObserver& Listing(const engine::InvestmentReading& /*investment*/) override {
    return listing_;
  }
  void Listed() override {}
  int OutputError() const override { return 0; }

 private:
  Holdings& holdings_;
  const engine::ReportDates& dates_;
  InvestmentSource& source_;
  SilentListing listing_;
};

}  // namespace

Holdings ComputeHoldings(std::span<const engine::IndexEntry> index, int32_t today,
                         engine::BasisMethod method, InvestmentSource& source) {
  Holdings holdings;
  holdings.today = today;
  holdings.method = method;
  const engine::ReportDates dates = WholeHistory(today);
  HoldingsWalk walk(holdings, dates, source);
  engine::PortfolioRun run = engine::RunPortfolio(index, dates, walk);
  holdings.problems.refusedFiles = run.refusedFiles;
  holdings.problems.readError = run.readError;
  holdings.problems.failedNameKey = run.failedNameKey;
  // After a read error, the rows made so far are returned with the totals left at zero.
  if (run.readError != 0) return holdings;

  HoldingsTotals& totals = holdings.totals;
  // Value is summed over every row, but cost basis and gain only over rows where they are known,
  // so with an unmatched row the totals' gain is not value minus basis.
  for (const HoldingRow& row : holdings.rows) {
    totals.value += row.value;
    if (row.costBasis) totals.costBasis += *row.costBasis;
    if (row.unrealizedGain) totals.unrealizedGain += *row.unrealizedGain;
    if (row.oldestLot != 0 && (totals.oldestLot == 0 || row.oldestLot < totals.oldestLot)) {
      totals.oldestLot = row.oldestLot;
    }
  }
  // The portfolio rate comes from the walk's combined rate inputs, not from the rows' rates.
  totals.rate = RateOf(run.rate);
  return holdings;
}

}  // namespace kestra::analysis
