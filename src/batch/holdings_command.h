// kestra holdings [--today YYYYMMDD] [--price NAME=P]... [--method fifo|lifo|hifo|average]
//                 [--csv|--json]
// Every investment but the sample files valued on a day, with its cost basis, unrealized gain
// and rate, and the portfolio's totals, on standard output.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "batch/option_reading.h"
#include "batch/portfolio_figures.h"
#include "engine/lot_ledger.h"
#include "values/result.h"

namespace kestra::batch {

struct HoldingsRequest {
  std::optional<int32_t> today;  // stored date YYYYMMDD
  NamedPrices prices;            // NAME as typed, P
  LotChoices lots;
};

struct HoldingsOptions {
  using Request = HoldingsRequest;
  std::vector<std::string> prices;
  std::string today;
  LotTexts lots;

  void AddTo(CLI::App& command);
  Result<HoldingsRequest, Told> Read(std::ostream& err) const;
};

int RunHoldings(const HoldingsRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch
