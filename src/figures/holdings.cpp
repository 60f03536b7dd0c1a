#include "figures/holdings.h"

#include <utility>

#include "engine/basis_lots.h"
#include "engine/history_walk.h"
#include "engine/internal_rate.h"
#include "engine/listing_run.h"
#include "engine/rate_inputs.h"
#include "values/dates.h"

namespace kestra::figures {

namespace {

// A listing nobody reads: it answers today's price as the batch listing does.
class SilentListing final : public engine::ListingObserver {
 public:
  explicit SilentListing(const InvestmentSource& source) : source_(source) {}

  void TransactionLine(const engine::ListingLine& /*line*/) override {}
  void NoTransactions() override {}
  void TransactionsEnded() override {}
  double TodaysPrice(const engine::PriceQuestion& question) override {
    return source_.GivenPrice(question.nameKey).value_or(question.lastPrice);
  }
  void ValueToday(const engine::ListingLine& /*line*/) override {}
  void Summary(const engine::ListingSummary& /*summary*/) override {}

 private:
  const InvestmentSource& source_;
};

std::optional<Rate> RateOf(engine::RateInputs& inputs) {
  if (inputs.endDay == 0) return std::nullopt;  // nothing listed: the listing has no rate line
  const float rate = engine::ComputeRate(inputs);
  if (rate == engine::kRateFailed) return Rate{0, true};
  return Rate{rate, false};
}

// The listing's dates from the first transaction to the day (a day no mask can hold leaves
// the end open, as the listing's own dialog would).
engine::ReportDates HistoryTo(int32_t today) {
  int32_t beginMask = engine::kNoBeginMask;
  int32_t endMask = values::SwapDateForm(today);
  return engine::DatesOfReport(beginMask, endMask, today);
}

// One investment's row: its history walked up to the day through the lots (its rate follows
// from its listing in the portfolio's walk).
Result<HoldingRow> HoldingOf(const engine::InvestmentReading& investment,
                             const engine::ReportDates& dates, engine::LotMethod method,
                             const InvestmentSource& source,
                             std::optional<engine::LotError>& lotError) {
  HoldingRow row;
  row.nameKey = investment.nameKey;
  row.description = investment.description;

  engine::LotLedger lots(method);
  const Result<engine::HistoryEnd> end =
      engine::WalkHistory(investment, dates.today, [&](const engine::HistoryStep& step) {
        if (lotError) return;
        const auto posted = lots.Post(step);
        if (!posted) lotError = posted.failure();
      });
  if (!end) return Failure{end.error()};
  lots.Close();

  row.shares = end->balance;
  if (const std::optional<double> given = source.GivenPrice(investment.nameKey)) {
    row.price = *given;
    row.priceDate = dates.today;
  } else {
    row.price = end->lastPrice;
    row.priceDate = end->lastPriceDate;
  }
  const engine::Cents value = engine::ToCents(row.shares * row.price);
  row.value = engine::Dollars(value);
  if (lotError) return row;

  const engine::Cents cost = lots.cost();
  row.costBasis = engine::Dollars(cost);
  row.unrealizedGain = engine::Dollars(value - cost);
  const int32_t threshold = engine::HoldingThreshold(dates.today);
  double held = 0;
  for (const engine::Lot& lot : lots.Lots()) {
    if (row.oldestLot == 0 || lot.date < row.oldestLot) row.oldestLot = lot.date;
    if (lot.date < threshold) row.longTermShares += lot.shares;
    held += lot.shares;
  }
  if (held > 0) row.longTermFraction = row.longTermShares / held;
  return row;
}

// Combined IRR's walk, each investment's row made as the walk opens it and its rate once it is
// listed: each file is listed once, for its own rate and the portfolio's.
class HoldingsWalk final : public engine::PortfolioObserver {
 public:
  HoldingsWalk(Holdings& holdings, const engine::ReportDates& dates, InvestmentSource& source)
      : holdings_(holdings), dates_(dates), source_(source), listing_(source) {}

  Result<std::optional<engine::InvestmentReading>> Open(const engine::IndexEntry& entry) override {
    Result<std::optional<engine::InvestmentReading>> opened = source_.Open(entry);
    if (!opened || !*opened) return opened;
    std::optional<engine::LotError> lotError;
    Result<HoldingRow> row = HoldingOf(**opened, dates_, holdings_.method, source_, lotError);
    if (!row) return Failure{row.error()};
    if (lotError) holdings_.problems.lots.push_back({entry.name, *lotError});
    holdings_.rows.push_back(std::move(*row));
    return opened;
  }
  engine::ListingObserver& Listing(const engine::InvestmentReading& /*investment*/) override {
    return listing_;
  }
  // The investment's own rate from its listing's flows, as `kestra list NAME` works it out.
  void Listed(const engine::CashFlowTable& flows, const engine::ListingResults& results) override {
    engine::RateInputs rate;
    rate.table = flows;
    engine::AppendTerminalValue(rate.table, results);
    rate.endDay = results.lastDay;
    rate.guess = results.annualizedReturn;
    holdings_.rows.back().rate = RateOf(rate);
  }
  int OutputError() const override { return 0; }

 private:
  Holdings& holdings_;
  const engine::ReportDates& dates_;
  InvestmentSource& source_;
  SilentListing listing_;
};

engine::Cents Cents(double dollars) {
  return engine::ToCents(dollars);
}

}  // namespace

Holdings ComputeHoldings(std::span<const engine::IndexEntry> index, int32_t today,
                         engine::LotMethod method, InvestmentSource& source) {
  Holdings holdings;
  holdings.today = today;
  holdings.method = method;
  const engine::ReportDates dates = HistoryTo(today);
  HoldingsWalk walk(holdings, dates, source);
  engine::PortfolioRun run = engine::RunPortfolio(index, dates, walk);
  holdings.problems.refusedFiles = run.refusedFiles;
  holdings.problems.ended = run.ended;
  holdings.problems.failedNameKey = run.failedNameKey;
  if (!run.ended.ok()) return holdings;

  // The rows' figures are whole cents: their sums are worked out in cents too.
  engine::Cents value = 0;
  engine::Cents cost = 0;
  engine::Cents unrealized = 0;
  HoldingsTotals& totals = holdings.totals;
  for (const HoldingRow& row : holdings.rows) {
    value += Cents(row.value);
    if (row.costBasis) cost += Cents(*row.costBasis);
    if (row.unrealizedGain) unrealized += Cents(*row.unrealizedGain);
    if (row.oldestLot != 0 && (totals.oldestLot == 0 || row.oldestLot < totals.oldestLot)) {
      totals.oldestLot = row.oldestLot;
    }
  }
  totals.value = engine::Dollars(value);
  totals.costBasis = engine::Dollars(cost);
  totals.unrealizedGain = engine::Dollars(unrealized);
  totals.rate = RateOf(run.rate);
  return holdings;
}

}  // namespace kestra::figures
