// kestra income [NAME...] [--year YYYY] [--csv|--json]
// What the investments paid out and what was paid for them, year by year: cash dividends,
// reinvested distributions and charges, per investment, with the portfolio's totals of each
// year, on standard output.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/portfolio_figures.h"

namespace CLI {
class App;
}

namespace kestra::batch {

struct IncomeRequest {
  std::vector<std::string> names;  // as typed; none: every one but the sample files
  std::optional<int> year;         // none: every year
  FiguresForm form = FiguresForm::kTable;
};

struct IncomeOptions {
  using Request = IncomeRequest;
  Request typed;  // what is taken as typed
  std::string year;
  bool csv = false;
  bool json = false;

  void AddTo(CLI::App& command);
  Result<IncomeRequest, Told> Read(std::ostream& err) const;
};

int RunIncome(const IncomeRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch
