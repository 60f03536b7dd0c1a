// kestra import-csv FILE [--into NAME] [--rules RULES] [--create] [--allow-duplicates]
//                        [--dry-run]
// A CSV file: a price history or a layout read by rules into --into, or kestra's own export
// into the investments it names; read, checked and stored as import-ofx does.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "batch/ingest_run.h"
#include "values/result.h"

namespace kestra::batch {

struct CsvImportRequest {
  std::string file;
  std::optional<std::string> into;
  std::optional<std::string> rules;
  bool create = false;  // make an investment the file names (or --into) that there is not
  IngestFlags flags;
};

struct CsvImportOptions {
  using Request = CsvImportRequest;
  Request typed;  // what is taken as typed
  std::string into;
  std::string rules;

  void AddTo(CLI::App& command);
  Result<CsvImportRequest, Told> Read(std::ostream& err) const;
};

int RunImportCsv(const CsvImportRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch
