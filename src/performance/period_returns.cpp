/*
 * Works out, for each investment asked and, on request, the portfolio, a money-weighted rate and a
 * time-weighted return over every period. RunReturns reads each holding's history once, with
 * today's asked price applied, then Figures settles each period's coverage and begin day, gets the
 * money-weighted rate from a callback that runs a listing (or Combined IRR for the portfolio) with
 * SilentListing answering today's price, and chains the time-weighted return through
 * TimeWeightedOver. Holdings read for rows are reused for the portfolio rather than reopened, and
 * a failed read ends the run with the rows made so far.
 */
#include "performance/period_returns.h"

#include <algorithm>
#include <memory>

#include "engine/internal_rate.h"
#include "engine/listing_run.h"
#include "engine/rate_inputs.h"
#include "values/dates.h"

namespace kestra::performance {

namespace {

// A listing nobody reads: it only answers today's price.
class SilentListing final : public engine::ListingObserver {
 public:
  explicit SilentListing(std::optional<double> price) : price_(price) {}
  void TransactionLine(const engine::ListingLine&) override {}
  void NoTransactions() override {}
  void TransactionsEnded() override {}
  double TodaysPrice(const engine::PriceQuestion& question) override {
    // The price asked for today wins; without one, the listing's own last price is used.
    return price_.value_or(question.lastPrice);
  }
  void ValueToday(const engine::ListingLine&) override {}
  void Summary(const engine::ListingSummary&) override {}

 private:
  std::optional<double> price_;
};

std::optional<double> PriceOf(const ReturnsAsked& asked, const std::string& nameKey) {
  const auto given = asked.prices.find(nameKey);
  if (given == asked.prices.end()) return std::nullopt;
  return given->second;
}

// The dates a listing of the period runs on: its begin mask (an entry date, 0 for none) and
// today as the end mask.
engine::ReportDates PeriodDates(int32_t beginMask, int32_t today) {
  int32_t begin = beginMask;
  int32_t end = values::SwapDateForm(today);
  return engine::DatesOfReport(begin, end, today);
}

std::optional<float> RateOf(engine::RateInputs& rate) {
  // An endDay of 0 means the listing posted nothing in the period, so no rate is computed.
  if (rate.endDay == 0) return std::nullopt;  // nothing was listed
  return engine::ComputeRate(rate);
}

// Opens each investment of the portfolio from the directory, as Combined IRR does.
class DirectoryPortfolio final : public engine::PortfolioObserver {
 public:
  DirectoryPortfolio(engine::DataDirectory& directory, const ReturnsAsked& asked)
      : directory_(directory), asked_(asked) {}

  Result<std::optional<engine::InvestmentReading>> Open(const engine::IndexEntry& entry) override {
    return engine::OpenForReading(directory_, entry, open_);
  }
  engine::ListingObserver& Listing(const engine::InvestmentReading& investment) override {
    // Each investment gets a new SilentListing with its own asked price; the one before is
    // destroyed, so a returned listing lasts only until the next call.
    listing_ = std::make_unique<SilentListing>(PriceOf(asked_, investment.nameKey));
    return *listing_;
  }
  void Listed() override {}
  // Nothing is written, so there is no output error to report.
  int OutputError() const override { return 0; }

 private:
  engine::DataDirectory& directory_;
  const ReturnsAsked& asked_;
  std::optional<engine::InvestmentFile> open_;
  std::unique_ptr<SilentListing> listing_;
};

// The figures of one period for a set of holdings; `rate` gives the listing's rate from a begin
// mask.
template <class RateOfMask>
PeriodFigures Figures(const Period& period, std::span<const Holding> holdings, int32_t today,
                      RateOfMask&& rate) {
  PeriodFigures f;
  f.period = period;
  f.endDate = today;
  for (const Holding& h : holdings) {
    if (h.history.empty()) continue;
    const int32_t first = h.history.firstDate();
    if (f.historyStart == 0 || first < f.historyStart) f.historyStart = first;
  }
  // No holding has a transaction up to today: coverage stays kNoHistory, with only the period and
  // end date set.
  if (f.historyStart == 0) return f;
  const int32_t todayDay = values::DayNumber(today);
  int32_t beginDay = 0;
  if (period.all) {
    f.beginDate = f.historyStart;
    // TimeWeightedOver counts only days after beginDay, so starting a day early makes the first
    // day's money a flow of the first sub-period.
    beginDay = values::DayNumber(f.historyStart) - 1;  // from the start of the first day
  } else {
    f.beginDate = BeginDate(period, today);
    // A history starting after the begin date leaves the period unworked; historyStart tells where
    // it starts.
    if (f.historyStart > f.beginDate) {
      f.coverage = Coverage::kLongerThanData;
      return f;
    }
    beginDay = values::DayNumber(f.beginDate);
  }
  f.coverage = Coverage::kCovered;
  // For "all", mask 0 lists without a begin mask; otherwise the begin date goes in its mask form.
  f.moneyWeighted = rate(period.all ? 0 : values::SwapDateForm(f.beginDate));
  f.timeWeighted = TimeWeightedOver(holdings, beginDay, todayDay);
  f.perYear = LongerThanAYear(beginDay, today);
  // Annualized over the days from beginDay to today, e.g. 730 for two years.
  if (f.perYear && f.timeWeighted) f.timeWeighted = PerYear(*f.timeWeighted, todayDay - beginDay);
  return f;
}

}  // namespace

std::optional<double> TimeWeightedOver(std::span<const Holding> holdings, int32_t beginDay,
                                       int32_t endDay) {
  std::vector<int32_t> ends;
  for (const Holding& h : holdings) {
    for (const HoldingDay& d : h.history.days()) {
      // Sub-periods end on each day money moved, merged across holdings: flows on days 10 and 20
      // with endDay 30 give ends 10, 20 and 30; with no flow the whole span is one sub-period.
      if (d.day > beginDay && d.day <= endDay && d.flow != 0) ends.push_back(d.day);
    }
  }
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  if (ends.empty() || ends.back() != endDay) ends.push_back(endDay);

  double opening = 0;
  // The opening value is taken at the end of beginDay, so that day's transactions are in it, not
  // flows.
  for (const Holding& h : holdings) opening += h.history.On(beginDay).value();
  std::vector<ValuedDay> days;
  days.reserve(ends.size());
  for (const int32_t day : ends) {
    ValuedDay valued{day, 0, 0};
    for (const Holding& h : holdings) {
      // Each end is valued at that day's close for every holding, with the money all of them moved
      // on exactly that day, so a transfer between two holdings cancels.
      valued.value += h.history.On(day).value();
      valued.flow += h.history.FlowOn(day);
    }
    days.push_back(valued);
  }
  const std::optional<ChainedReturn> chained = ChainTimeWeighted(opening, days);
  if (!chained) return std::nullopt;
  return chained->cumulative;
}

ReturnsOutcome RunReturns(engine::DataDirectory& directory, const ReturnsAsked& asked) {
  ReturnsOutcome outcome;
  const int32_t todayDay = values::DayNumber(asked.today);

  // Reads a holding's history and, while its file is open, its row.
  const auto readHolding = [&](const engine::IndexEntry& entry, bool withRow) {
    auto opened = directory.OpenInvestment(entry, engine::Access::kReadOnly);
    if (!opened) {
      outcome.refused.push_back(opened.failure());
      // An investment that cannot be opened is noted in refused and skipped; the run goes on.
      return true;
    }
    const Result<engine::InvestmentReading> reading = opened->LoadKeys();
    Result<HoldingHistory> history = reading ? ReadHoldingHistory(*reading, asked.today)
                                             : Result<HoldingHistory>(Failure{reading.error()});
    if (!history) {
      outcome.readError = history.error();
      outcome.failedNameKey = entry.name;
      // A read failure ends the whole run: the outcome keeps the rows made so far, without a
      // portfolio row.
      return false;
    }
    const std::optional<double> price = PriceOf(asked, entry.name);
    // Today's price goes into the history before any figures, so both returns value today's
    // holding at it.
    if (price) history->PriceToday(asked.today, todayDay, *price);
    Holding holding{entry, std::move(*history)};
    if (withRow) {
      ReturnsRow row{entry.name, entry.description, false, {}};
      for (const Period& period : asked.periods) {
        row.periods.push_back(
            Figures(period, std::span(&holding, 1), asked.today, [&](int32_t beginMask) {
              engine::RateInputs rate;
              SilentListing listing(price);
              const Result<engine::ListingResults> results = engine::RunListing(
                  *reading, PeriodDates(beginMask, asked.today), rate.table, listing);
              if (!results) return std::optional<float>();
              // The listing's terminal value closes the table, and its annualized return is the
              // iteration's starting guess.
              engine::AppendTerminalValue(rate.table, *results);
              rate.endDay = results->lastDay;
              rate.guess = results->annualizedReturn;
              return RateOf(rate);
            }));
      }
      outcome.rows.push_back(std::move(row));
    }
    outcome.holdings.push_back(std::move(holding));
    return true;
  };

  for (const engine::IndexEntry& entry : asked.investments) {
    if (!readHolding(entry, true)) return outcome;
  }
  if (!asked.portfolio) return outcome;

  std::vector<Holding> portfolio;
  for (const engine::IndexEntry& entry : directory.index()) {
    // The index is read up to its first unused entry; sample files stay out, as in Combined IRR.
    if (entry.recordNumber == 0) break;
    if (engine::IsSampleFile(entry.name)) continue;
    const auto read = std::find_if(outcome.holdings.begin(), outcome.holdings.end(),
                                   [&](const Holding& h) { return h.entry.name == entry.name; });
    // One read only for the portfolio joins holdings without a row; one already read for its row
    // is reused.
    if (read == outcome.holdings.end()) {
      const size_t before = outcome.holdings.size();
      if (!readHolding(entry, false)) return outcome;
      // A refused investment leaves holdings unchanged and is left out of the portfolio.
      if (outcome.holdings.size() == before) continue;  // refused
      portfolio.push_back(outcome.holdings.back());
    } else {
      portfolio.push_back(*read);
    }
  }
  ReturnsRow row{"", "Portfolio", true, {}};
  for (const Period& period : asked.periods) {
    row.periods.push_back(Figures(period, portfolio, asked.today, [&](int32_t beginMask) {
      // A new observer for each period opens every investment from the directory again over that
      // period's dates.
      DirectoryPortfolio observer(directory, asked);
      engine::PortfolioRun run =
          engine::RunPortfolio(directory.index(), PeriodDates(beginMask, asked.today), observer);
      // A read error in the portfolio run leaves this period without a money-weighted rate; its
      // time-weighted figure still stands.
      if (run.readError != 0) return std::optional<float>();
      return RateOf(run.rate);
    }));
  }
  outcome.rows.push_back(std::move(row));
  return outcome;
}

}  // namespace kestra::performance
