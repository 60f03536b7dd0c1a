// kestra export [NAME...] --format csv|json|ledger|beancount [--out FILE]
//               [--cash-account ACCOUNT] [--currency WORD]
// The histories of the investments named (all of the index when none is) in one form, to --out
// (overwritten) or standard output. Only reads: nothing of the data is created or changed, and
// the output is opened only once the whole export has been made.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "forms/export_run.h"
#include "values/result.h"

namespace CLI {
class App;
}

namespace kestra::batch {

using ExportFormat = forms::ExportForm;

// The investments (all of the index when none is named), the form, the output and the
// journals' cash account and currency.
struct ExportRequest {
  std::vector<std::string> names;  // as typed
  ExportFormat format = ExportFormat::kCsv;
  std::optional<std::string> outFile;
  std::string cashAccount;
  std::string currency;
};

struct ExportOptions {
  using Request = ExportRequest;
  Request typed;  // what is taken as typed
  std::string format;
  std::string out;
  std::string cashAccount;
  std::string currency;

  void AddTo(CLI::App& command);
  Result<ExportRequest, Told> Read(std::ostream& err) const;
};

int RunExport(const ExportRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch
