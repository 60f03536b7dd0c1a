// kestra gains --year YYYY [--method fifo|lifo|hifo|average] [--csv|--json]
// The gains realized in a year, investment by investment and lot by lot, with the short- and
// long-term totals, on standard output.
#pragma once

#include <ostream>
#include <string>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "batch/portfolio_figures.h"
#include "engine/lot_ledger.h"
#include "values/result.h"

namespace kestra::batch {

struct GainsRequest {
  int year = 0;
  LotChoices lots;
};

struct GainsOptions {
  using Request = GainsRequest;
  std::string year;
  LotTexts lots;

  void AddTo(CLI::App& command);
  Result<GainsRequest, Told> Read(std::ostream& err) const;
};

int RunGains(const GainsRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch
