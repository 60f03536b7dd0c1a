// kestra list NAME [--begin MMDDYYYY] [--end MMDDYYYY] [--price P] [--today YYYYMMDD] [--csv]
//                  [--out FILE]
// The transaction listing of one investment, as Transactions/List writes it.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "batch/menu_reports.h"
#include "values/result.h"

namespace kestra::batch {

struct ListRequest {
  std::string name;             // as typed
  std::optional<double> price;  // today's, when the listing asks it
  ReportSettings report;
};

struct ListOptions {
  using Request = ListRequest;
  std::string name;
  std::string price;
  ReportTexts report;

  void AddTo(CLI::App& command);
  Result<ListRequest, Told> Read(std::ostream& err) const;
};

int RunList(const ListRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch
