// kestra export: the histories read through the engine from the directory opened read-only, made
// whole in memory, and only then written, so a refusal never leaves a half-written or emptied
// output behind.
#include <memory>
#include <set>

#include "batch/batch_directory.h"
#include "batch/batch_run.h"
#include "exports/beancount_export.h"
#include "exports/csv_export.h"
#include "exports/journal_steps.h"
#include "exports/json_export.h"
#include "exports/ledger_export.h"
#include "platform/error_codes.h"
#include "records/record_file.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "values/text.h"
#include "writers/report_stream.h"
#include "writers/transaction_report.h"

namespace kestra::batch {

namespace {

bool IsJournal(ExportFormat format) {
  return format == ExportFormat::kLedger || format == ExportFormat::kBeancount;
}

// The entries to export: every one of the index, or those named (each once, in the order
// named); the exit status once told why one cannot be.
std::variant<std::vector<engine::IndexEntry>, int> ChosenEntries(
    const engine::DataDirectory& directory, const std::vector<std::string>& names,
    std::ostream& err) {
  if (names.empty()) return directory.index();
  std::vector<engine::IndexEntry> entries;
  std::set<std::string> seen;
  for (const std::string& name : names) {
    auto found = FindInvestment(directory, name, err);
    if (const int* status = std::get_if<int>(&found)) return *status;
    auto& entry = std::get<engine::IndexEntry>(found);
    if (seen.insert(entry.name).second) entries.push_back(std::move(entry));
  }
  return entries;
}

std::string ExportText(const ExportRequest& request,
                       const std::vector<exports::ExportedInvestment>& histories) {
  const exports::JournalOptions options{request.cashAccount, request.currency};
  switch (request.format) {
    case ExportFormat::kJson:
      return exports::JsonExport(histories);
    case ExportFormat::kLedger:
      return exports::LedgerExport(histories, options);
    case ExportFormat::kBeancount:
      return exports::BeancountExport(histories, options);
    case ExportFormat::kCsv:
      break;
  }
  return exports::CsvExport(histories);
}

int WriteExport(const ExportRequest& request, const std::string& text, BatchEnvironment& env) {
  if (!request.outFile) {
    env.out << text;
    env.out.flush();
    if (env.out) return kDone;
    Tell(env.err, "The export cannot be written to standard output (error" +
                      platform::ErrorNumberAndWords(platform::kDeviceIoError) + ").");
    return kWrongData;
  }
  Result<records::RecordFile> output =
      records::RecordFile::Open(env.files, *request.outFile, records::FileMode::kOutput,
                                platform::Access::kWrite, records::kSequentialBufferSize);
  int error = output.error();
  if (output) {
    error = output->WriteText(text).error();
    if (error == 0) error = output->Flush().error();
  }
  if (error == 0) return kDone;
  Tell(env.err, writers::ReportFailureText(writers::Destination::kFile, *request.outFile, error));
  return kWrongData;
}

}  // namespace

int RunExport(const ExportRequest& request, BatchEnvironment& env) {
  if (request.outFile && records::EndsInDat(*request.outFile)) {
    Tell(env.err, "Illegal pathname: " + *request.outFile);
    return kWrongCommandLine;
  }
  auto opened = OpenDirectory(env.files);
  if (auto* message = std::get_if<std::string>(&opened)) {
    Tell(env.err, *message);
    return kWrongData;
  }
  engine::DataDirectory& directory = std::get<engine::DataDirectory>(opened);
  auto chosen = ChosenEntries(directory, request.names, env.err);
  if (const int* status = std::get_if<int>(&chosen)) return *status;

  std::vector<exports::ExportedInvestment> histories;
  bool leftOut = false;
  for (const engine::IndexEntry& entry : std::get<std::vector<engine::IndexEntry>>(chosen)) {
    auto file = directory.OpenInvestment(entry, engine::Access::kReadOnly);
    if (!file) {
      Tell(env.err, InvestmentRefusalText(file.failure()));
      return kWrongData;
    }
    Result<exports::ExportedInvestment> history = exports::ReadHistory(*file);
    if (!history) {
      Tell(env.err, writers::ReadFailureText(writers::MessageName(entry.name), history.error()));
      return kWrongData;
    }
    for (const std::string& why :
         exports::LeaveOutUnwritable(*history, IsJournal(request.format))) {
      Tell(env.err, "Not exported: " + why + ".");
      leftOut = true;
    }
    if (IsJournal(request.format)) {
      if (const std::optional<std::string> unusable = exports::UnjournalableRecord(*history)) {
        Tell(env.err, "Nothing was exported: " + *unusable + ".");
        return kWrongData;
      }
    }
    histories.push_back(std::move(*history));
  }
  const int status = WriteExport(request, ExportText(request, histories), env);
  // What was left out was named: the export is written, but the data are not all sound.
  return status == kDone && leftOut ? kWrongData : status;
}

}  // namespace kestra::batch
