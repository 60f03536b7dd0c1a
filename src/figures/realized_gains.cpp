/*
 * Works out each investment's realized gains for one tax year by walking its history through 31
 * December, posting each step to a lot ledger and turning the disposals dated in that year into
 * rows split into short and long term. Sums are kept in whole cents, per investment and for the
 * portfolio, and turned into dollars only at the end, so the totals equal the sums of their rows.
 * A read failure ends the run, a lot error drops that investment's figures and is recorded, and
 * refused files are counted.
 */
#include "figures/realized_gains.h"

#include <optional>
#include <utility>

#include "engine/basis_lots.h"
#include "engine/history_walk.h"
#include "engine/rate_inputs.h"

namespace kestra::figures {

namespace {

// Sums in whole cents.
struct CentTotals {
  engine::Cents proceeds = 0;
  engine::Cents basis = 0;
};

struct TermCents {
  CentTotals shortTerm;
  CentTotals longTerm;

  void Add(bool isLong, engine::Cents proceeds, engine::Cents basis) {
    CentTotals& totals = isLong ? longTerm : shortTerm;
    totals.proceeds += proceeds;
    totals.basis += basis;
  }
  void Add(const TermCents& more) {
    shortTerm.proceeds += more.shortTerm.proceeds;
    shortTerm.basis += more.shortTerm.basis;
    longTerm.proceeds += more.longTerm.proceeds;
    longTerm.basis += more.longTerm.basis;
  }
};

// The gain is taken from the cent difference, not by subtracting dollar amounts.
GainsTotals InDollars(const CentTotals& cents) {
  return {engine::Dollars(cents.proceeds), engine::Dollars(cents.basis),
          engine::Dollars(cents.proceeds - cents.basis)};
}

TermTotals InDollars(const TermCents& cents) {
  const CentTotals all{cents.shortTerm.proceeds + cents.longTerm.proceeds,
                       cents.shortTerm.basis + cents.longTerm.basis};
  return {InDollars(cents.shortTerm), InDollars(cents.longTerm), InDollars(all)};
}

void AddRows(const engine::Disposal& disposal, InvestmentGains& gains, TermCents& sums) {
  // A part is long term when its lot date is before the threshold that the disposal's date gives.
  const int32_t threshold = engine::HoldingThreshold(disposal.date);
  for (const engine::LotPart& part : disposal.parts) {
    GainsRow& row = gains.rows.emplace_back();
    row.saleDate = disposal.date;
    row.description = disposal.description;
    row.kind = disposal.kind;
    row.lotDate = part.lotDate;
    row.shares = part.shares;
    // Zero shares give a basis per share of 0 rather than a division by zero.
    row.basisPerShare = part.shares != 0 ? engine::Dollars(part.cost) / part.shares : 0;
    row.longTerm = part.lotDate < threshold;
    row.proceeds = engine::Dollars(part.proceeds);
    row.basis = engine::Dollars(part.cost);
    row.gain = engine::Dollars(part.proceeds - part.cost);
    sums.Add(row.longTerm, part.proceeds, part.cost);
  }
}

// The investment's disposals of the year, walked through the end of the year.
Result<std::optional<InvestmentGains>> GainsOf(const engine::InvestmentReading& investment,
                                               int year, engine::LotMethod method, TermCents& sums,
                                               std::optional<engine::LotError>& lotError) {
  InvestmentGains gains;
  gains.nameKey = investment.nameKey;
  gains.description = investment.description;
  engine::LotLedger lots(method);
  // The ledger's disposals are drained after each step, and those of other years are dropped.
  const auto take = [&] {
    for (const engine::Disposal& disposal : lots.TakeDisposals()) {
      if (disposal.date / 10000 == year) AddRows(disposal, gains, sums);
    }
  };
  const Result<engine::HistoryEnd> end =
      engine::WalkHistory(investment, year * 10000 + 1231, [&](const engine::HistoryStep& step) {
        // After the first lot error, later steps are ignored.
        if (lotError) return;
        const auto posted = lots.Post(step);
        if (!posted) lotError = posted.failure();
        take();
      });
  if (!end) return Failure{end.error()};
  // Closing can finish disposals, so they are taken once more after it.
  lots.Close();
  take();
  // An investment with a lot error, or with no disposal in the year, gives no entry.
  if (lotError || gains.rows.empty()) return std::optional<InvestmentGains>();
  gains.totals = InDollars(sums);
  return std::optional<InvestmentGains>(std::move(gains));
}

}  // namespace

RealizedGains ComputeRealizedGains(std::span<const engine::IndexEntry> index, int year,
                                   engine::LotMethod method, InvestmentSource& source) {
  RealizedGains result;
  result.year = year;
  result.method = method;
  PortfolioProblems& problems = result.problems;
  TermCents portfolio;
  for (const engine::IndexEntry& entry : index) {
    // The walk stops at the first entry with record number 0.
    if (entry.recordNumber == 0) break;
    if (engine::IsSampleFile(entry.name)) continue;
    Result<std::optional<engine::InvestmentReading>> opened = source.Open(entry);
    if (opened && !*opened) {
      ++problems.refusedFiles;
      continue;
    }
    TermCents sums;
    std::optional<engine::LotError> lotError;
    Result<std::optional<InvestmentGains>> gains =
        opened ? GainsOf(**opened, year, method, sums, lotError)
               : Result<std::optional<InvestmentGains>>(Failure{opened.error()});
    if (!gains) {
      problems.ended = Failure{gains.error()};
      problems.failedNameKey = entry.name;
      return result;
    }
    if (lotError) problems.lots.push_back({entry.name, *lotError});
    // sums joins the portfolio only for investments with an entry, so the partial sums of one that
    // hit a lot error stay out.
    if (!*gains) continue;
    portfolio.Add(sums);
    result.investments.push_back(std::move(**gains));
  }
  result.totals = InDollars(portfolio);
  return result;
}

}  // namespace kestra::figures
