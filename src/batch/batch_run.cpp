#include "batch/batch_run.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "batch/batch_console.h"
#include "batch/report_answers.h"
#include "batch/stream_device.h"
#include "console/display.h"
#include "platform/error_codes.h"
#include "records/file_table.h"
#include "records/free_list.h"
#include "records/record_layouts.h"
#include "reports/report_stream.h"
#include "reports/transaction_report.h"
#include "shell/index_startup.h"
#include "shell/program.h"
#include "store/investment_files.h"
#include "store/program_tables.h"
#include "toolbox/ui.h"
#include "values/dates.h"
#include "values/number_text.h"

namespace kestra::batch {

namespace {

constexpr int kStreamRecordLength = 512;

// The clock, with today's date replaced by --today when it is given (the time stays the
// clock's).
class BatchClock final : public platform::Clock {
 public:
  BatchClock(const platform::Clock& clock, std::optional<int32_t> today)
      : clock_(clock), today_(today) {}
  platform::DateTime Now() const override {
    platform::DateTime now = clock_.Now();
    if (today_) {
      now.year = *today_ / 10000;
      now.month = *today_ / 100 % 100;
      now.day = *today_ % 100;
    }
    return now;
  }

 private:
  const platform::Clock& clock_;
  std::optional<int32_t> today_;
};

std::string ErrorText(int code) {
  return values::NumberText(code, values::Precision::kSingle);
}

bool EndsInDat(std::string_view name) {
  if (name.size() < 4) return false;
  std::string tail(name.substr(name.size() - 4));
  for (char& c : tail) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return tail == ".DAT";
}

// The program of one batch report: everything the menus' program has, on a headless console.
class BatchProgram {
 public:
  BatchProgram(BatchEnvironment& env, const ReportRequest& request)
      : env_(env), clock_(env.clock, request.today), program_(clock_, env.files, ui_) {
    program_.soundOff = true;
    const platform::DateTime now = clock_.Now();
    program_.today = values::StoredDate(now.year, now.month, now.day);
    program_.todayDay = values::DayNumber(program_.today);
    program_.beginDateMask = request.beginMask;
    program_.endDateMask = request.endMask;
  }

  shell::Program& program() { return program_; }
  BatchConsole& console() { return console_; }

  void Tell(const std::string& message) { env_.err << "kestra: " << message << "\n"; }

  // kestra.dat in slot 1, read-only; false (told) when it is missing, unreadable or of another
  // version.
  bool OpenIndex() {
    records::FileTable& table = program_.table;
    if (!env_.files.Exists(shell::kIndexFileName)) {
      Tell("There is no kestra.dat in this directory.");
      return false;
    }
    table.OpenRecordFile(records::kIndexSlot, shell::kIndexFileName, "R", "R", "",
                         records::kIndexRecordLength);
    if (!table.IsOpen(records::kIndexSlot)) return CannotRead(-table.Handle(records::kIndexSlot));
    auto length = table.Length(records::kIndexSlot);
    if (!length) return CannotRead(length.error());
    if (*length == 0) return true;  // no investments yet
    auto header = records::ReadRecordHeader(table, records::kIndexSlot, 1);
    if (!header) return CannotRead(header.error());
    if (header->status != records::kFileVersion) {
      Tell("The file 'Kestra.dat' is the wrong format.  Convert your data files to version" +
           ErrorText(records::kFileVersion) + ", using KESMEND.EXE, then try again.");
      return false;
    }
    return true;
  }

  // The name key of a typed investment name and its place in the loaded index table, or the
  // exit status (told) when it has none.
  std::variant<size_t, int> FindInIndex(std::string& name) {
    const std::string typed = name;
    const int found = store::FindInvestment(program_, name);
    if (found >= 1) return static_cast<size_t>(found);
    if (found == store::kNoSuchInvestment) {
      Tell("There is no investment " + typed + " in kestra.dat.");
      return kWrongData;
    }
    Tell("Illegal filename: " + typed);
    return kWrongCommandLine;
  }

 private:
  bool CannotRead(int code) {
    Tell("The file 'Kestra.dat' cannot be opened or read (error" + ErrorText(code) + ").");
    return false;
  }

  BatchEnvironment& env_;
  BatchConsole console_;
  console::Display display_{console_};
  toolbox::Ui ui_{display_};
  BatchClock clock_;
  shell::Program program_;
};

}  // namespace

int RunReport(const ReportRequest& request, BatchEnvironment& env) {
  BatchProgram batch(env, request);
  shell::Program& program = batch.program();
  if (request.outFile && EndsInDat(*request.outFile)) {
    batch.Tell("Illegal pathname: " + *request.outFile);
    return kWrongCommandLine;
  }
  if (!batch.OpenIndex()) return kWrongData;
  if (Status loaded = store::LoadIndexTable(program); !loaded) {
    batch.Tell("The file 'Kestra.dat' cannot be opened or read (error" + ErrorText(loaded.error()) +
               ").");
    return kWrongData;
  }

  TodaysPrices prices;
  prices.any = request.price;
  for (auto [name, price] : request.prices) {
    const std::variant<size_t, int> found = batch.FindInIndex(name);
    if (std::holds_alternative<int>(found)) return std::get<int>(found);
    prices.byName[name] = price;
  }
  batch.console().SetAnswerer(ReportAnswers(program, env.err, std::move(prices)));

  if (!request.combined) {
    std::string name = request.name;
    const std::variant<size_t, int> found = batch.FindInIndex(name);
    if (std::holds_alternative<int>(found)) return std::get<int>(found);
    const store::IndexEntry entry = (*program.indexTable)[std::get<size_t>(found) - 1];
    if (!reports::OpenReportInvestment(program, entry,
                                       reports::InvestmentAccess::kExistingReadOnly)) {
      return kWrongData;
    }
  }

  records::FileTable& table = program.table;
  if (request.outFile) {
    program.reportFileName = *request.outFile;
    table.OpenRecordFile(records::kReportSlot, *request.outFile, "O", "W", "", kStreamRecordLength);
    if (!table.IsOpen(records::kReportSlot)) {
      const int error = -table.Handle(records::kReportSlot);
      (void)table.Close(records::kReportSlot);
      batch.Tell(reports::ReportFailureText(program, shell::kFileDestination, error));
      return kWrongData;
    }
  } else {
    table.AttachDevice(records::kReportSlot, std::make_unique<StreamDevice>(env.out),
                       kStreamRecordLength);
  }
  const int16_t destination = request.csv ? shell::kFileDestination : shell::kPrinterDestination;
  program.reportDestination = destination;
  reports::ReportStream stream(program, destination);
  const reports::ReportOutcome outcome = reports::WriteTransactionReport(
      stream, request.combined, reports::InvestmentAccess::kExistingReadOnly);
  (void)table.CloseAll();

  int writeError = outcome.writeError;
  if (!request.outFile && writeError == 0) {
    env.out.flush();
    if (!env.out) writeError = platform::kDeviceIoError;
  }
  if (outcome.readError != 0) {
    batch.Tell("The file " + outcome.failedFile + " cannot be read or written (error" +
               ErrorText(outcome.readError) + ").");
  } else if (writeError != 0) {
    batch.Tell(request.outFile
                   ? reports::ReportFailureText(program, shell::kFileDestination, writeError)
                   : "The report cannot be written to standard output (error" +
                         ErrorText(writeError) + ").");
  }
  if (outcome.refusedFiles != 0 || outcome.readError != 0 || writeError != 0) return kWrongData;
  return kDone;
}

int RunBatch(const std::vector<std::string>& args, BatchEnvironment& env) {
  const ParsedCommandLine parsed = ParseBatchCommandLine(args, env.out, env.err);
  if (!parsed.request) return parsed.status;
  return RunReport(*parsed.request, env);
}

}  // namespace kestra::batch
