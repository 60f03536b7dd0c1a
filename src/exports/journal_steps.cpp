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
  for (const ExportedTransaction& t : investment.transactions) {
    const int64_t balance = Millionths(t.balance);
    steps.push_back({&t, balance - held, t.lastPrice});
    held = balance;
  }
  return steps;
}

std::optional<std::string> UnjournalableRecord(const ExportedInvestment& investment) {
  if (auto unusable = UnusableRecord(investment)) return unusable;
  for (const ExportedTransaction& t : investment.transactions) {
    if (!(std::fabs(t.balance) < kLargestBalance)) {
      return "the share balance of " + investment.name + " on " + values::IsoDateText(t.date) +
             " is too large for a journal";
    }
  }
  return std::nullopt;
}

}  // namespace kestra::exports
