// kestra import-ofx FILE [--target SECURITY=NAME]... [--create] [--opening-balances]
//                        [--allow-duplicates] [--dry-run]
// A broker's OFX or QFX download: the whole file read and checked, unusable lines told and left
// out, each investment's records stored through the one writer (or, with --dry-run, printed as
// kestra's CSV). A summary line per investment on standard output; the status is kWrongData
// when anything was refused.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "batch/ingest_run.h"
#include "batch/option_reading.h"
#include "values/result.h"

namespace kestra::batch {

// Each security's investment by --target (SECURITY its ticker or unique id), else its ticker as
// the investment's name.
struct OfxImportRequest {
  std::string file;
  NamedTargets targets;  // SECURITY, NAME as typed
  bool create = false;   // make an investment for a security that has none
  IngestFlags flags;
  bool openingBalances = false;  // buy what the positions hold beyond what the statement explains
};

struct OfxImportOptions {
  using Request = OfxImportRequest;
  Request typed;  // what is taken as typed
  std::vector<std::string> targets;

  void AddTo(CLI::App& command);
  Result<OfxImportRequest, Told> Read(std::ostream& err) const;
};

int RunImportOfx(const OfxImportRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch
