// kestra export: the export made whole by forms::RunExport from the directory opened read-only,
// to --out or standard output, its messages on standard error.
#include "batch/export_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <set>

#include "batch/batch_directory.h"
#include "batch/option_reading.h"
#include "forms/export_run.h"
#include "forms/journal_names.h"
#include "forms/report_stream.h"
#include "forms/transaction_report.h"
#include "platform/error_codes.h"
#include "records/record_file.h"
#include "records/record_layouts.h"
#include "values/text.h"

namespace kestra::batch {

namespace {

// The entries to export: every one of the index, or those named (each once, in the order
// named); the refusal once told why one cannot be.
Result<std::vector<engine::IndexEntry>, Told> ChosenEntries(const engine::DataDirectory& directory,
                                                            const std::vector<std::string>& names,
                                                            std::ostream& err) {
  // With no names given, the whole index is returned in index order.
  if (names.empty()) return directory.index();
  std::vector<engine::IndexEntry> entries;
  std::set<std::string> seen;
  for (const std::string& name : names) {
    // The first name that cannot be found ends the choice, so nothing is exported. Its refusal has
    // already been written to err, and only the exit status is passed on.
    auto found = FindInvestment(directory, name, err);
    if (!found) return found.failure();
    auto& entry = *found;
    // Duplicates are found by the entry's stored name, not by the text typed, so two spellings of
    // one investment export it once, at the place of its first mention.
    if (seen.insert(entry.name).second) entries.push_back(std::move(entry));
  }
  return entries;
}

// Where the export goes: standard output, or --out, which is emptied only when it is opened
// here, once every investment was read and found sound.
class ExportOutput final : public forms::ExportSink {
 public:
  // Holds references to the request and the environment, so it must not outlive either of them;
  // RunExport keeps it local.
  ExportOutput(const ExportRequest& request, BatchEnvironment& env)
      : request_(request), env_(env) {}

  void Tell(const std::string& message) override { batch::Tell(env_.err, message); }
  // The message comes from the error alone; the entry is not used.
  void Refused(const engine::IndexEntry& /*entry*/, const engine::DirectoryError& error) override {
    Tell(InvestmentRefusalText(error));
  }

  // Without --out there is nothing to open. A file that fails to open is reported through Failed,
  // and false is returned.
  bool Open() override {
    if (!request_.outFile) return true;
    Result<records::RecordFile> output =
        records::RecordFile::Open(env_.files, *request_.outFile, records::FileMode::kOutput,
                                  platform::Access::kWrite, records::kSequentialBufferSize);
    if (!output) return Failed(output.error());
    file_.emplace(std::move(*output));
    return true;
  }

  // For standard output, the stream state is checked after each write. A stream that has failed
  // stays failed, so every later write also returns false, but only the first failure is told.
  bool Write(std::string_view text) override {
    if (!file_) {
      env_.out << text;
      return static_cast<bool>(env_.out) || Failed(platform::kDeviceIoError);
    }
    const Status written = file_->WriteText(text);
    return written || Failed(written.error());
  }

  // Output still buffered only reaches its destination here, so a write error may first show up at
  // Close.
  bool Close() override {
    if (!file_) {
      env_.out.flush();
      return static_cast<bool>(env_.out) || Failed(platform::kDeviceIoError);
    }
    const Status flushed = file_->Flush();
    return flushed || Failed(flushed.error());
  }

 private:
  // told_ keeps err to one message however many Write and Close calls fail afterwards. Always
  // returning false lets callers write `ok || Failed(error)`.
  bool Failed(int error) {
    if (!told_) {
      Tell(request_.outFile
               ? forms::ReportFailureText(forms::Destination::kFile, *request_.outFile, error)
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

// The NAME arguments go straight into typed.names. Every other option lands in a string that Read
// checks and turns into the request.
void ExportOptions::AddTo(CLI::App& command) {
  command.add_option("NAME", typed.names,
                     "The investments, as typed in the Open dialog (default: every investment of "
                     "kestra.dat, sample files included)");
  command
      .add_option("--format", format,
                  "csv: kestra's own comma-separated form, which import-csv reads back; json: "
                  "an object per investment with its transactions; ledger: a journal for "
                  "ledger; beancount: a journal for beancount")
      ->type_name("csv|json|ledger|beancount")
      ->required();
  command
      .add_option("--out", out,
                  "Write the export to FILE, overwriting it (default: standard output); a name "
                  "ending in .DAT is refused")
      ->type_name("FILE");
  command
      .add_option("--cash-account", cashAccount,
                  std::string("ledger, beancount: the account purchases are paid from and sales, "
                              "dividends and charges are paid into (default: ") +
                      forms::kDefaultCashAccount + ")")
      ->type_name("ACCOUNT");
  command
      .add_option("--currency", currency,
                  std::string("ledger, beancount: the currency of amounts and prices, 2-24 "
                              "capital letters (default: ") +
                      forms::kDefaultCurrency + ")")
      ->type_name("WORD");
}

// Checks run in a fixed order: format, then whether journal options fit the format, then the
// account, then the currency. The first failing check is the only one told. For example, `--format
// csv --currency EUR` is refused at the second check.
Result<ExportRequest, Told> ExportOptions::Read(std::ostream& err) const {
  ExportRequest request = typed;
  constexpr std::pair<std::string_view, ExportFormat> kFormats[] = {
      {"csv", ExportFormat::kCsv},
      {"json", ExportFormat::kJson},
      {"ledger", ExportFormat::kLedger},
      {"beancount", ExportFormat::kBeancount}};
  const auto* known = std::find_if(std::begin(kFormats), std::end(kFormats),
                                   [this](const auto& form) { return form.first == format; });
  if (known == std::end(kFormats)) {
    return Refuse(err, "--format " + format + " is not csv, json, ledger or beancount.");
  }
  request.format = known->second;
  // This test must come before the defaults are filled in, since afterwards cashAccount and
  // currency are never empty.
  if ((!cashAccount.empty() || !currency.empty()) && !forms::IsJournal(request.format)) {
    return Refuse(err, "--cash-account and --currency are for the ledger and beancount forms.");
  }
  request.cashAccount = cashAccount.empty() ? forms::kDefaultCashAccount : cashAccount;
  if (!forms::IsJournalAccount(request.cashAccount)) {
    return Refuse(err, "--cash-account " + cashAccount +
                           " is not an account ledger and beancount both accept, such as "
                           "Assets:Cash or Assets:Bank:Checking.");
  }
  request.currency = currency.empty() ? forms::kDefaultCurrency : currency;
  if (!forms::IsCurrencyWord(request.currency)) {
    return Refuse(err, "--currency " + currency + " is not a word of 2-24 capital letters.");
  }
  // An empty --out, including `--out ""`, means standard output.
  if (!out.empty()) request.outFile = out;
  return request;
}

int RunExport(const ExportRequest& request, BatchEnvironment& env) {
  // The .DAT check runs before the directory is opened, so such an --out is refused with the
  // command-line status before any data are read.
  if (RefusedAsDataFile(request.outFile, env.err)) return kWrongCommandLine;
  auto opened = OpenData(env);
  // The error held by OpenData's result is already an exit status, with its message told.
  if (!opened) return opened.error();
  engine::DataDirectory& directory = opened->directory;
  auto chosen = ChosenEntries(directory, request.names, env.err);
  if (!chosen) return chosen.error();

  const std::vector<engine::IndexEntry> entries = std::move(*chosen);
  ExportOutput output(request, env);
  const forms::JournalOptions options{request.cashAccount, request.currency};
  // What was left out was named: the export is written, but the data are not all sound.
  return forms::RunExport(directory, entries, request.format, options, output) ==
                 forms::ExportEnd::kWritten
             ? kDone
             : kWrongData;
}

}  // namespace kestra::batch
