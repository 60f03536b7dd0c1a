// kestra import SOURCE [--target SYMBOL=NAME]... [--skip SYMBOL]... [--no-preamble]
//                      [--allow-duplicates] [--delete-source]
// A quotation download imported as File/Import does it, the command line's targets in place of
// the block dialog.
#pragma once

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

// The source, each block's target by its symbol (as the source spells it), the symbols to skip,
// and the dialog's three check boxes.
struct ImportRequest {
  std::string source;
  NamedTargets targets;  // SYMBOL, NAME as typed
  std::vector<std::string> skipped;
  bool skipPreamble = true;
  bool allowDuplicates = false;
  bool deleteSource = false;
};

struct ImportOptions {
  using Request = ImportRequest;
  Request typed;  // what is taken as typed
  std::vector<std::string> targets;
  std::vector<std::string> skipped;
  bool noPreamble = false;

  void AddTo(CLI::App& command);
  Result<ImportRequest, Told> Read(std::ostream& err) const;
};

// Imports every block into the investment its --target names, or else the one the block dialog
// would offer, skipped when --skip names it. Per block a line on standard output: the records
// stored and the duplicates dropped, or that it was skipped. A block whose target is not an
// investment (or cannot be opened, or is of another version) is skipped and told; the others
// are still imported; the status is then kWrongData and the source kept.
int RunImport(const ImportRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch
