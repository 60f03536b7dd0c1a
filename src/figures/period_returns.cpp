/*
 * Works out returns over periods: RunReturns opens each asked investment through the source, reads
 * its holding history, values it today at a given price when there is one, and builds a row of
 * per-period figures. Figures checks a period's coverage, then combines TimeWeightedOver,
 * MoneyWeightedOver and, beside a benchmark, PriceChangeOver, turning each into a per-year rate
 * when the period is longer than a year. The readHolding lambda gathers everything into one
 * ReturnsOutcome. The benchmark must be read before the investments so that their rows can see it,
 * and the portfolio row comes last, reusing the histories already read.
 */
#include "figures/period_returns.h"

#include <algorithm>
#include <memory>

#include "engine/rate_inputs.h"
#include "figures/money_weighted.h"
#include "values/dates.h"

namespace kestra::figures {

namespace {

// The figures of one period for a set of holdings.
PeriodFigures Figures(const Period& period, std::span<const Holding> holdings, int32_t today,
                      const HoldingHistory* benchmark) {
  // Coverage starts as kNoHistory, and each early return keeps whatever has been set so far.
  PeriodFigures f;
  f.period = period;
  f.endDate = today;
  // historyStart becomes the earliest first date of any holding with history, with 0 meaning none
  // found yet.
  for (const Holding& h : holdings) {
    if (h.history.empty()) continue;
    const int32_t first = h.history.firstDate();
    if (f.historyStart == 0 || first < f.historyStart) f.historyStart = first;
  }
  if (f.historyStart == 0) return f;
  // One oversold holding spoils the whole set; the first one in holdings order is named.
  for (const Holding& h : holdings) {
    if (h.history.oversoldOn() != 0) {
      f.coverage = Coverage::kOversold;
      f.oversoldOn = h.history.oversoldOn();
      f.oversoldName = h.entry.name;
      return f;
    }
  }
  // For "all" the begin date is the history's own start, so the check below never fails for it.
  f.beginDate = period.all ? f.historyStart : BeginDate(period, today);
  // Stored dates compare in order as integers: with a begin date of 20200115 and a history
  // starting 20210301, the period is kLongerThanData.
  if (f.historyStart > f.beginDate) {
    f.coverage = Coverage::kLongerThanData;
    return f;
  }
  f.coverage = Coverage::kCovered;
  const int32_t todayDay = values::DayNumber(today);
  const int32_t beginDay = values::DayNumber(f.beginDate);
  // "all" chains from the start of the first day, so that its money is measured from then.
  f.timeWeighted = TimeWeightedOver(holdings, period.all ? beginDay - 1 : beginDay, todayDay);
  // For "all", the money of the first day is the opening amount, not the value held at that day's
  // end.
  f.moneyWeighted = MoneyWeightedOver(holdings, beginDay, todayDay, period.all);
  std::optional<double> change;
  if (benchmark != nullptr) change = PriceChangeOver(*benchmark, beginDay, todayDay);
  f.perYear = LongerThanAYear(beginDay, today);
  // Every known figure is made per year over the same D = todayDay - beginDay. By the header's
  // formula, a cumulative 0.21 over D = 730.5 becomes 1.21^0.5 - 1 = 0.10.
  if (f.perYear) {
    for (std::optional<double>* figure : {&f.timeWeighted, &f.moneyWeighted, &change}) {
      if (*figure) *figure = PerYear(**figure, todayDay - beginDay);
    }
  }
  // The benchmark entry appears even when its change is unknown; the difference is taken after
  // both figures are put on the same per-year footing.
  if (benchmark != nullptr) {
    BenchmarkFigures& b = f.benchmark.emplace();
    b.priceDate = f.beginDate;
    b.change = change;
    if (change && f.timeWeighted) b.difference = *f.timeWeighted - *change;
  }
  return f;
}

}  // namespace

std::optional<double> TimeWeightedOver(std::span<const Holding> holdings, int32_t beginDay,
                                       int32_t endDay) {
  // Sub-periods end on each day in (beginDay, endDay] on which any holding moved money.
  std::vector<int32_t> ends;
  for (const Holding& h : holdings) {
    for (const HoldingDay& d : h.history.days()) {
      if (d.day > beginDay && d.day <= endDay && d.flow != 0) ends.push_back(d.day);
    }
  }
  std::sort(ends.begin(), ends.end());
  // Flows on one day from several holdings make a single end, so they are added together rather
  // than chained twice.
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  // endDay closes the last sub-period unless a flow already falls on it; with no flows there is
  // one sub-period from beginDay to endDay.
  if (ends.empty() || ends.back() != endDay) ends.push_back(endDay);

  double opening = 0;
  for (const Holding& h : holdings) opening += h.history.On(beginDay).value();
  std::vector<ValuedDay> days;
  days.reserve(ends.size());
  for (const int32_t day : ends) {
    ValuedDay valued{day, 0, 0};
    for (const Holding& h : holdings) {
      valued.value += h.history.On(day).value();
      valued.flow += h.history.FlowOn(day);
    }
    days.push_back(valued);
  }
  const std::optional<ChainedReturn> chained = ChainTimeWeighted(opening, days);
  if (!chained) return std::nullopt;
  return chained->cumulative;
}

std::optional<double> PriceChangeOver(const HoldingHistory& benchmark, int32_t beginDay,
                                      int32_t endDay) {
  // A price of zero or less means nothing was recorded on or before beginDay. Otherwise a move
  // from 20 to 25 gives 0.25.
  const double begin = benchmark.On(beginDay).price;
  if (begin <= 0) return std::nullopt;
  return benchmark.On(endDay).price / begin - 1;
}

std::optional<double> MoneyWeightedOver(std::span<const Holding> holdings, int32_t beginDay,
                                        int32_t endDay, bool fromFirstDay) {
  double opening = 0;
  double closing = 0;
  std::vector<DatedFlow> flows;
  for (const Holding& h : holdings) {
    // Flows count only strictly after beginDay, so the first day's money used as the opening is
    // not counted twice.
    opening += fromFirstDay ? h.history.FlowOn(beginDay) : h.history.On(beginDay).value();
    closing += h.history.On(endDay).value();
    for (const HoldingDay& d : h.history.days()) {
      if (d.day > beginDay && d.day <= endDay && d.flow != 0) flows.push_back({d.day, d.flow});
    }
  }
  return MoneyWeighted(opening, flows, closing, beginDay, endDay);
}

ReturnsOutcome RunReturns(std::span<const engine::IndexEntry> index, const ReturnsAsked& asked,
                          InvestmentSource& source) {
  ReturnsOutcome outcome;
  const int32_t todayDay = values::DayNumber(asked.today);

  // The lambda reads outcome.benchmark at call time, so rows built after the benchmark is read get
  // its history.
  const auto benchmarkHistory = [&]() -> const HoldingHistory* {
    return outcome.benchmark ? &outcome.benchmark->history : nullptr;
  };

  // Reads a holding's history and, while its file is open, its row.
  const auto readHolding = [&](const engine::IndexEntry& entry, bool withRow) {
    const Result<std::optional<engine::InvestmentReading>> reading = source.Open(entry);
    // A refused file is counted and the run goes on; no holding is added, which callers detect by
    // an unchanged size.
    if (reading && !reading->has_value()) {
      ++outcome.refusedFiles;
      return true;
    }
    // A failed open and a failed history read both end the run, recording the failure and the name
    // key.
    Result<HoldingHistory> history = reading ? ReadHoldingHistory(**reading, asked.today)
                                             : Result<HoldingHistory>(Failure{reading.error()});
    if (!history) {
      outcome.ended = Failure{history.error()};
      outcome.failedNameKey = entry.name;
      return false;
    }
    const std::optional<double> price = source.GivenPrice(entry.name);
    // The given price is applied before any figure is worked out, so it also sets the end value.
    if (price) history->PriceToday(asked.today, todayDay, *price);
    Holding holding{entry, std::move(*history)};
    if (holding.history.oversoldOn() != 0) outcome.oversold.push_back(holding);
    if (withRow) {
      ReturnsRow row{entry.name, entry.description, false, {}};
      for (const Period& period : asked.periods) {
        row.periods.push_back(
            Figures(period, std::span(&holding, 1), asked.today, benchmarkHistory()));
      }
      outcome.rows.push_back(std::move(row));
    }
    // The holding is kept even without a row, so that the portfolio can reuse it.
    outcome.holdings.push_back(std::move(holding));
    return true;
  };

  if (asked.benchmark) {
    // Read first, so that every row has it; it adds no row and counts in no portfolio.
    const size_t before = outcome.holdings.size();
    const std::vector<Holding> oversold = outcome.oversold;
    if (!readHolding(*asked.benchmark, false)) return outcome;
    // Moved out of holdings, so the portfolio search below never finds it; a benchmark that is
    // also in the portfolio is opened again there.
    if (outcome.holdings.size() > before) {
      outcome.benchmark = std::move(outcome.holdings.back());
      outcome.holdings.pop_back();
    }
    outcome.oversold = oversold;  // its shares do not matter, only its prices
  }
  for (const engine::IndexEntry& entry : asked.investments) {
    if (!readHolding(entry, true)) return outcome;
  }
  if (!asked.portfolio) return outcome;

  std::vector<Holding> portfolio;
  for (const engine::IndexEntry& entry : index) {
    // The walk stops at the first entry with record number 0.
    if (entry.recordNumber == 0) break;
    if (engine::IsSampleFile(entry.name)) continue;
    // Holdings already read for a row are reused by matching the name key instead of being opened
    // again.
    const auto read = std::find_if(outcome.holdings.begin(), outcome.holdings.end(),
                                   [&](const Holding& h) { return h.entry.name == entry.name; });
    if (read == outcome.holdings.end()) {
      const size_t before = outcome.holdings.size();
      if (!readHolding(entry, false)) return outcome;
      if (outcome.holdings.size() == before) continue;  // refused
      portfolio.push_back(outcome.holdings.back());
    } else {
      portfolio.push_back(*read);
    }
  }
  // The portfolio row has a blank name key.
  ReturnsRow row{"", "Portfolio", true, {}};
  for (const Period& period : asked.periods) {
    row.periods.push_back(Figures(period, portfolio, asked.today, benchmarkHistory()));
  }
  outcome.rows.push_back(std::move(row));
  return outcome;
}

}  // namespace kestra::figures
