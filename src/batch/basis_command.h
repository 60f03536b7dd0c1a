// kestra basis NAME --method N|lifo|hifo [--begin MMDDYYYY] [--end MMDDYYYY]
//                   [--today YYYYMMDD] [--csv] [--out FILE]
// The basis worksheet of one investment by one of the menus' five methods, or by LIFO or HIFO.
#pragma once

#include <ostream>
#include <string>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "batch/menu_reports.h"
#include "engine/basis_ledger.h"
#include "values/result.h"

namespace kestra::batch {

struct BasisRequest {
  std::string name;  // as typed
  engine::BasisMethod method = engine::BasisMethod::kCostFifo;
  ReportSettings report;
};

struct BasisOptions {
  using Request = BasisRequest;
  std::string name;
  std::string method;
  ReportTexts report;

  void AddTo(CLI::App& command);
  Result<BasisRequest, Told> Read(std::ostream& err) const;
};

int RunBasis(const BasisRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch
