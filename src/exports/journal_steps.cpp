#include "exports/journal_steps.h"

#include <cmath>

#include "exports/export_numbers.h"
#include "values/dates.h"

namespace kestra::exports {

namespace {

// A balance journals can count in millionths of a share within 64 bits, with room to spare.
constexpr double kLargestBalance = 1e12;

int64_t Millionths(double shares) {
  return std::llround(shares * static_cast<double>(kShareUnits));
}

}  // namespace

std::vector<JournalStep> JournalSteps(const ExportedInvestment& investment) {
  std::vector<JournalStep> steps;
  int64_t held = 0;
  const std::vector<ExportedTransaction>& all = investment.transactions;
  for (size_t i = 0; i < all.size(); ++i) {
    const ExportedTransaction& t = all[i];
    // The day's price: the last one known at the end of the day, whatever the order the day's
    // records were entered in.
    size_t dayEnd = i;
    while (dayEnd + 1 < all.size() && all[dayEnd + 1].date == t.date) ++dayEnd;
    const int64_t balance = Millionths(t.balance);
    steps.push_back({&t, balance - held, all[dayEnd].lastPrice});
    held = balance;
  }
  return steps;
}

// A record whose price is the share's price that day: a price update, a split and every trade,
// so that a fund priced only by its trades can be valued too.
bool IsPriced(const ExportedTransaction& t) {
  switch (t.kind) {
    case Kind::kPrice:
    case Kind::kSplit:
    case Kind::kPurchase:
    case Kind::kSale:
    case Kind::kReinvestment:
      return t.price > 0;
    default:
      return false;
  }
}

std::optional<std::string> UnjournalableRecord(const ExportedInvestment& investment) {
  for (const ExportedTransaction& t : investment.transactions) {
    if (!(std::fabs(t.balance) < kLargestBalance)) {
      return "the share balance of " + investment.name + " on " + values::IsoDateText(t.date) +
             (std::isfinite(t.balance) ? " is too large for a journal" : " is not a number");
    }
  }
  return std::nullopt;
}

}  // namespace kestra::exports
