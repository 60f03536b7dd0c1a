// kestra combined [--begin MMDDYYYY] [--end MMDDYYYY] [--price NAME=P]... [--today YYYYMMDD]
//                 [--csv] [--out FILE]
// The listing of every investment but the sample files and the rate of them all, as Combined
// IRR writes it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "batch/menu_reports.h"
#include "batch/option_reading.h"
#include "values/result.h"

namespace kestra::batch {

struct CombinedRequest {
  NamedPrices prices;  // today's, of the investments still held
  ReportSettings report;
};

struct CombinedOptions {
  using Request = CombinedRequest;
  std::vector<std::string> prices;
  ReportTexts report;

  void AddTo(CLI::App& command);
  Result<CombinedRequest, Told> Read(std::ostream& err) const;
};

int RunCombined(const CombinedRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch
