// The portfolio's investments as the Analysis menu's reports read them: opened read-only through
// the session's data directory (the current investment stays as it is), a refused file told in
// an alert and left out, and today's prices asked one investment at a time when the user wants
// them (otherwise each holding is valued at its last price).
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/data_directory.h"
#include "figures/investment_source.h"
#include "shell/program.h"

namespace kestra::analysis_commands {

class MenuSource final : public figures::InvestmentSource {
 public:
  MenuSource(shell::Program& program, bool askPrices) : program_(program), askPrices_(askPrices) {}

  Result<std::optional<engine::InvestmentReading>> Open(const engine::IndexEntry& entry) override;
  // Asked once for each investment; Cancel stops the asking for the rest of the report.
  std::optional<double> GivenPrice(std::string_view nameKey) const override;

 private:
  shell::Program& program_;
  std::optional<engine::InvestmentFile> open_;
  mutable bool askPrices_;
  mutable std::map<std::string, std::optional<double>> given_;
};

// A price typed: a finite number above zero, else nothing.
std::optional<double> TypedPrice(std::string_view text);

}  // namespace kestra::analysis_commands
