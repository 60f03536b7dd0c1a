// kestra report --html FILE [--today YYYYMMDD] [--price NAME=P]... [--benchmark NAME]
// The HTML page of the holdings, the returns and the charts of every investment but the sample
// files and of the portfolio, written to its file. A holding whose cost basis cannot be worked
// out (a sale of more shares than its lots held) makes the status kWrongData.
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

struct HtmlReportRequest {
  std::string file;              // the page's
  std::optional<int32_t> today;  // stored date YYYYMMDD
  NamedPrices prices;
  std::string benchmark;  // as typed; empty: none
};

struct HtmlReportOptions {
  using Request = HtmlReportRequest;
  std::string file;
  std::string today;
  std::vector<std::string> prices;
  std::string benchmark;

  void AddTo(CLI::App& command);
  Result<HtmlReportRequest, Told> Read(std::ostream& err) const;
};

int RunHtmlReport(const HtmlReportRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch
