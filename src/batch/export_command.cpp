// kestra export: the histories read through the engine from the directory opened read-only and
// checked whole before the output is opened, so a refusal never leaves a half-written or emptied
// output behind; then written an investment at a time (the journals made whole).
#include <memory>
#include <set>

#include "batch/batch_directory.h"
#include "batch/batch_run.h"
#include "exports/beancount_export.h"
#include "exports/csv_export.h"
#include "exports/journal_lots.h"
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

std::string JournalText(const ExportRequest& request,
                        const std::vector<exports::ExportedInvestment>& histories) {
  const exports::JournalOptions options{request.cashAccount, request.currency};
  return request.format == ExportFormat::kLedger ? exports::LedgerExport(histories, options)
                                                 : exports::BeancountExport(histories, options);
}

// Where the export goes: standard output, or --out, which is emptied only when it is opened
// here, once every investment was read and found sound.
class ExportOutput {
 public:
  ExportOutput(const ExportRequest& request, BatchEnvironment& env)
      : request_(request), env_(env) {}

  bool Open() {
    if (!request_.outFile) return true;
    Result<records::RecordFile> output =
        records::RecordFile::Open(env_.files, *request_.outFile, records::FileMode::kOutput,
                                  platform::Access::kWrite, records::kSequentialBufferSize);
    if (!output) return Failed(output.error());
    file_.emplace(std::move(*output));
    return true;
  }

  bool Write(std::string_view text) {
    if (!file_) {
      env_.out << text;
      return static_cast<bool>(env_.out) || Failed(platform::kDeviceIoError);
    }
    const Status written = file_->WriteText(text);
    return written || Failed(written.error());
  }

  bool Close() {
    if (!file_) {
      env_.out.flush();
      return static_cast<bool>(env_.out) || Failed(platform::kDeviceIoError);
    }
    const Status flushed = file_->Flush();
    return flushed || Failed(flushed.error());
  }

 private:
  bool Failed(int error) {
    if (!told_) {
      Tell(env_.err, request_.outFile ? writers::ReportFailureText(writers::Destination::kFile,
                                                                   *request_.outFile, error)
                                      : "The export cannot be written to standard output (error" +
                                            platform::ErrorNumberAndWords(error) + ").");
    }
    told_ = true;
    return false;
  }

  const ExportRequest& request_;
  BatchEnvironment& env_;
  std::optional<records::RecordFile> file_;
  bool told_ = false;
};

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

  const std::vector<engine::IndexEntry> entries =
      std::get<std::vector<engine::IndexEntry>>(std::move(chosen));
  const bool journal = IsJournal(request.format);
  bool leftOut = false;

  // An investment's history, read and cleared of what cannot be written; told once, on the
  // first reading.
  const auto read = [&](const engine::IndexEntry& entry,
                        bool tell) -> std::optional<exports::ExportedInvestment> {
    auto file = directory.OpenInvestment(entry, engine::Access::kReadOnly);
    if (!file) {
      Tell(env.err, InvestmentRefusalText(file.failure()));
      return std::nullopt;
    }
    Result<exports::ExportedInvestment> history = exports::ReadHistory(*file);
    if (!history) {
      Tell(env.err, writers::ReadFailureText(writers::MessageName(entry.name), history.error()));
      return std::nullopt;
    }
    for (const std::string& why : exports::LeaveOutUnwritable(*history, journal)) {
      leftOut = true;
      if (tell) Tell(env.err, "Not exported: " + why + ".");
    }
    if (journal) {
      if (const std::optional<std::string> unusable = exports::UnjournalableRecord(*history)) {
        Tell(env.err, "Nothing was exported: " + *unusable + ".");
        return std::nullopt;
      }
    }
    return std::move(*history);
  };

  // Every investment is read and checked before the output is opened, so a refusal leaves it
  // as it was. A journal (its commodities named across all investments) is made whole; the
  // CSV and JSON forms are written an investment at a time, read a second time.
  std::vector<exports::ExportedInvestment> histories;
  for (const engine::IndexEntry& entry : entries) {
    std::optional<exports::ExportedInvestment> history = read(entry, true);
    if (!history) return kWrongData;
    if (!journal) continue;
    // A journal holds the lots of each investment: one whose lots cannot be worked out (a
    // record takes more shares than are held) is named and left out.
    std::string problem;
    if (!exports::LotMoves(*history, problem)) {
      Tell(env.err, "Not exported: " + problem + ".");
      leftOut = true;
      continue;
    }
    histories.push_back(std::move(*history));
  }
  ExportOutput output(request, env);
  bool written = output.Open();
  if (written && journal) {
    written = output.Write(JournalText(request, histories));
  } else if (written) {
    const bool json = request.format == ExportFormat::kJson;
    written = output.Write(json ? exports::JsonOpening() : exports::CsvOpening());
    for (size_t i = 0; written && i < entries.size(); ++i) {
      const std::optional<exports::ExportedInvestment> history = read(entries[i], false);
      if (!history) return kWrongData;
      written = output.Write(json ? exports::JsonInvestment(*history, i == 0)
                                  : exports::CsvRows(*history));
    }
    if (written && json) written = output.Write(exports::JsonClosing());
  }
  if (!output.Close() || !written) return kWrongData;
  // What was left out was named: the export is written, but the data are not all sound.
  return leftOut ? kWrongData : kDone;
}

}  // namespace kestra::batch
