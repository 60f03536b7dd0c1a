#include "figures/income.h"

#include <map>
#include <utility>

#include "engine/date_range.h"
#include "engine/history_walk.h"
#include "engine/transaction_kind.h"

namespace kestra::figures {

namespace {

using engine::TransactionKind;

int YearOf(int32_t storedDate) {
  return storedDate / 10000;
}

// One investment's figures by year, and what stopped its lots, if anything did.
struct InvestmentIncome {
  std::map<int, IncomeCents> years;
  std::optional<engine::LotError> lotError;
};

void AddRecord(const engine::HistoryStep& step, std::map<int, IncomeCents>& years) {
  switch (step.kind) {
    case TransactionKind::kDividend:
      years[YearOf(step.date)].dividends += engine::ToCents(-step.money);
      break;
    case TransactionKind::kReinvestment:
      years[YearOf(step.date)].reinvested += engine::ToCents(step.money);
      break;
    case TransactionKind::kCharge:
      years[YearOf(step.date)].charges += engine::ToCents(step.money);
      break;
    default:
      break;
  }
}

// The investment's records walked through the end of `year` (or all of them). A fee in shares is
// worth its shares at the price of its day, which the lots settle once the day is over; the lot
// method does not change it.
Result<InvestmentIncome> IncomeOf(const engine::InvestmentReading& investment,
                                  std::optional<int> year) {
  InvestmentIncome income;
  engine::LotLedger lots(engine::LotMethod::kFifo);
  const auto addFees = [&] {
    for (const engine::Disposal& disposal : lots.TakeDisposals()) {
      if (disposal.kind == TransactionKind::kFee) {
        income.years[YearOf(disposal.date)].charges += disposal.proceeds;
      }
    }
  };
  const int32_t through = year ? *year * 10000 + 1231 : engine::kNoEndMask;
  const Result<engine::HistoryEnd> end =
      engine::WalkHistory(investment, through, [&](const engine::HistoryStep& step) {
        if (income.lotError) return;
        const auto posted = lots.Post(step);
        if (!posted) {
          income.lotError = posted.failure();
          return;
        }
        addFees();
        AddRecord(step, income.years);
      });
  if (!end) return Failure{end.error()};
  lots.Close();
  addFees();
  if (income.lotError) {
    // The figures of the record's year and after are unsound.
    income.years.erase(income.years.lower_bound(YearOf(income.lotError->date)), income.years.end());
  }
  return income;
}

}  // namespace

Income ComputeIncome(std::span<const engine::IndexEntry> investments, std::optional<int> year,
                     InvestmentSource& source) {
  Income result;
  result.year = year;
  PortfolioProblems& problems = result.problems;
  std::map<int, IncomeYear> years;
  if (year) years[*year].year = *year;
  for (const engine::IndexEntry& entry : investments) {
    Result<std::optional<engine::InvestmentReading>> opened = source.Open(entry);
    if (opened && !*opened) {
      ++problems.refusedFiles;
      continue;
    }
    Result<InvestmentIncome> income =
        opened ? IncomeOf(**opened, year) : Result<InvestmentIncome>(Failure{opened.error()});
    if (!income) {
      problems.ended = Failure{income.error()};
      problems.failedNameKey = entry.name;
      return result;
    }
    if (income->lotError) {
      const LotProblem problem{entry.name, *income->lotError};
      problems.lots.push_back(problem);
      result.leftOut.push_back({YearOf(problem.error.date), problem});
    }
    for (const auto& [when, cents] : income->years) {
      if (year && when != *year) continue;  // the years before it were walked for the lots
      IncomeYear& shown = years[when];
      shown.year = when;
      shown.rows.push_back({entry.name, entry.description, cents});
      shown.totals += cents;
    }
  }
  for (auto& [when, shown] : years) result.years.push_back(std::move(shown));
  return result;
}

}  // namespace kestra::figures
