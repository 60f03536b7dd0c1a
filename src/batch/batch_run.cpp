#include "batch/batch_run.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "batch/batch_program.h"
#include "batch/report_answers.h"
#include "batch/stream_device.h"
#include "platform/error_codes.h"
#include "records/file_table.h"
#include "records/record_layouts.h"
#include "reports/basis_worksheet.h"
#include "reports/report_stream.h"
#include "reports/transaction_report.h"
#include "shell/program.h"
#include "store/program_tables.h"

namespace kestra::batch {

namespace {

constexpr int kStreamRecordLength = 512;

}  // namespace

int RunReport(const ReportRequest& request, BatchEnvironment& env) {
  BatchProgram batch(env, request.today);
  shell::Program& program = batch.program();
  program.beginDateMask = request.beginMask;
  program.endDateMask = request.endMask;
  if (request.outFile && records::EndsInDat(*request.outFile)) {
    batch.Tell("Illegal pathname: " + *request.outFile);
    return kWrongCommandLine;
  }
  if (!batch.OpenAndLoadIndex()) return kWrongData;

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
  reports::ReportOutcome outcome;
  bool unmatched = false;
  if (request.basis) {
    program.costBasisMethod = static_cast<int16_t>(request.method);
    const reports::WorksheetOutcome worksheet = reports::WriteBasisWorksheet(stream);
    outcome.readError = worksheet.readError;
    outcome.failedFile = worksheet.failedFile;
    outcome.writeError = worksheet.writeError;
    unmatched = worksheet.unmatched;
  } else {
    outcome = reports::WriteTransactionReport(stream, request.combined,
                                              reports::InvestmentAccess::kExistingReadOnly);
  }
  (void)table.CloseAll();

  int writeError = outcome.writeError;
  if (!request.outFile && writeError == 0) {
    env.out.flush();
    if (!env.out) writeError = platform::kDeviceIoError;
  }
  if (outcome.readError != 0) {
    batch.Tell("The file " + outcome.failedFile + " cannot be read or written (error" +
               platform::ErrorNumberAndWords(outcome.readError) + ").");
  } else if (writeError != 0) {
    batch.Tell(request.outFile
                   ? reports::ReportFailureText(program, shell::kFileDestination, writeError)
                   : "The report cannot be written to standard output (error" +
                         platform::ErrorNumberAndWords(writeError) + ").");
  }
  // The worksheet says so in its last line; a script learns it from the status.
  if (unmatched) batch.Tell("Error: # shares sold exceeds # shares bought.  Aborting.");
  if (outcome.refusedFiles != 0 || outcome.readError != 0 || writeError != 0 || unmatched) {
    return kWrongData;
  }
  return kDone;
}

int RunBatch(const std::vector<std::string>& args, BatchEnvironment& env) {
  const ParsedCommandLine parsed = ParseBatchCommandLine(args, env.out, env.err);
  if (parsed.import) return RunImport(*parsed.import, env);
  if (parsed.chart) return RunChart(*parsed.chart, env);
  if (!parsed.request) return parsed.status;
  return RunReport(*parsed.request, env);
}

}  // namespace kestra::batch
