// What the analyses ask of whoever runs them: each investment of the index opened for reading,
// and the share price given for today, if any.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/investment_reading.h"
#include "engine/lot_ledger.h"
#include "engine/tables.h"
#include "values/result.h"

namespace kestra::figures {

class InvestmentSource {
 public:
  virtual ~InvestmentSource() = default;
  // The investment opened for reading (valid until the next Open), nothing when the source
  // refused it (and said why), or the failure to read it.
  virtual Result<std::optional<engine::InvestmentReading>> Open(
      const engine::IndexEntry& entry) = 0;
  // Today's price given for the investment (by name key), if any; otherwise a holding is valued
  // at its last share price, as the listing's front end answers.
  virtual std::optional<double> GivenPrice(std::string_view nameKey) const = 0;
};

// The portfolio's investments: the live entries of the index that are not sample files, in
// the index's order.
std::vector<engine::IndexEntry> PortfolioInvestments(std::span<const engine::IndexEntry> index);

// An investment whose lots could not follow its history: what stopped them.
struct LotProblem {
  std::string nameKey;
  engine::LotError error;
};

// How reading the portfolio went, beyond the figures.
struct PortfolioProblems {
  int refusedFiles = 0;
  Status ended;                  // the failure of the file that could not be read, which ended it
  std::string failedNameKey;     // that investment
  std::vector<LotProblem> lots;  // in name order
};

}  // namespace kestra::figures
