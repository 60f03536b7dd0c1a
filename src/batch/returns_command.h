// kestra returns [NAME...] [--periods ytd,1y,3y,5y,10y,all] [--today YYYYMMDD]
//                [--price NAME=P]... [--benchmark NAME] [--csv|--json]
// The returns over periods of the investments asked (or of every one but the sample files, and
// of the portfolio) as a table, comma-separated rows or JSON on standard output. An investment
// that cannot be opened is told and left out, and the status is then kWrongData.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "batch/option_reading.h"
#include "values/result.h"

namespace CLI {
class App;
}

namespace kestra::batch {

enum class ReturnsForm { kText, kCsv, kJson };

struct ReturnsRequest {
  std::vector<std::string> names;  // as typed; none: every one, and the portfolio
  std::string periods;             // checked
  std::optional<int32_t> today;    // stored date YYYYMMDD
  NamedPrices prices;
  std::string benchmark;  // as typed; empty: none
  ReturnsForm form = ReturnsForm::kText;
};

struct ReturnsOptions {
  using Request = ReturnsRequest;
  std::vector<std::string> names;
  std::string periods;
  std::string today;
  std::vector<std::string> prices;
  std::string benchmark;
  bool csv = false;
  bool json = false;

  ReturnsOptions();
  void AddTo(CLI::App& command);
  Result<ReturnsRequest, Told> Read(std::ostream& err) const;
};

int RunReturns(const ReturnsRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch
