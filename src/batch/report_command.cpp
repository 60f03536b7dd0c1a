#include "batch/report_command.h"

#include <memory>
#include <utility>

#include "batch/batch_directory.h"
#include "batch/stream_device.h"
#include "platform/error_codes.h"
#include "records/record_file.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "values/dates.h"
#include "values/text.h"
#include "writers/basis_worksheet.h"
#include "writers/report_stream.h"
#include "writers/transaction_report.h"

namespace kestra::batch {

void BatchFrontEnd::GivePrices(std::optional<double> any, std::map<std::string, double> byName) {
  price_ = any;
  prices_ = std::move(byName);
}

writers::PageHeading BatchFrontEnd::Heading() const {
  return {"Filename: " + writers::MessageName(current_.name),
          values::TrimRight(current_.description)};
}

void BatchFrontEnd::Tell(std::string_view message) {
  batch::Tell(err_, std::string(message));
}

double BatchFrontEnd::TodaysPrice(const engine::PriceQuestion& question) {
  if (price_) return *price_;
  const auto given = prices_.find(question.nameKey);
  if (given != prices_.end()) return given->second;
  return question.lastPrice;
}

Result<std::optional<engine::InvestmentReading>> BatchFrontEnd::OpenForPortfolio(
    const engine::IndexEntry& entry) {
  open_.reset();
  auto opened = directory_->OpenInvestment(entry, engine::Access::kReadOnly);
  if (!opened) {
    Tell(InvestmentRefusalText(opened.failure()));
    return std::optional<engine::InvestmentReading>();
  }
  open_.emplace(std::move(*opened));
  Heads(entry);
  const Result<engine::InvestmentReading> reading = open_->LoadKeys();
  if (!reading) return Failure{reading.error()};
  return std::optional<engine::InvestmentReading>(*reading);
}

namespace {

// The report the request asks for, written to the open stream.
writers::ReportOutcome WriteRequestedReport(const ReportRequest& request,
                                            writers::ReportStream& stream,
                                            const engine::DataDirectory& directory,
                                            std::optional<engine::InvestmentFile>& investment,
                                            const engine::ReportDates& dates,
                                            writers::DateMasks masks, bool& unmatched) {
  if (request.combined) {
    return writers::WritePortfolioReport(stream, directory.index(), dates, masks);
  }
  const Result<engine::InvestmentReading> reading = investment->LoadKeys();
  const std::string& nameKey = investment->entry().name;
  if (!request.basis) return writers::WriteInvestmentReport(stream, reading, nameKey, dates, masks);
  const writers::WorksheetOutcome worksheet = writers::WriteBasisWorksheet(
      stream, reading, nameKey, static_cast<engine::BasisMethod>(request.method), dates);
  unmatched = worksheet.unmatched;
  writers::ReportOutcome outcome;
  outcome.readError = worksheet.readError;
  outcome.failedFile = worksheet.failedFile;
  outcome.writeError = worksheet.writeError;
  return outcome;
}

// Tells what went wrong, if anything, and gives the exit status.
int Conclude(const ReportRequest& request, BatchEnvironment& env, BatchFrontEnd& frontEnd,
             const writers::ReportOutcome& outcome, bool unmatched) {
  int writeError = outcome.writeError;
  if (!request.outFile && writeError == 0) {
    env.out.flush();
    if (!env.out) writeError = platform::kDeviceIoError;
  }
  if (outcome.readError != 0) {
    frontEnd.Tell(writers::ReadFailureText(outcome.failedFile, outcome.readError));
  } else if (writeError != 0) {
    frontEnd.Tell(request.outFile ? writers::ReportFailureText(writers::Destination::kFile,
                                                               *request.outFile, writeError)
                                  : "The report cannot be written to standard output (error" +
                                        platform::ErrorNumberAndWords(writeError) + ").");
  }
  // The worksheet says so in its last line; a script learns it from the status.
  if (unmatched) frontEnd.Tell("Error: # shares sold exceeds # shares bought.  Aborting.");
  if (outcome.refusedFiles != 0 || outcome.readError != 0 || writeError != 0 || unmatched) {
    return kWrongData;
  }
  return kDone;
}

}  // namespace

int RunReport(const ReportRequest& request, BatchEnvironment& env) {
  const BatchClock clock(env.clock, request.today);
  BatchFrontEnd frontEnd(clock, env.err);
  if (request.outFile && records::EndsInDat(*request.outFile)) {
    frontEnd.Tell("Illegal pathname: " + *request.outFile);
    return kWrongCommandLine;
  }
  auto opened = OpenDirectory(env.files);
  if (auto* message = std::get_if<std::string>(&opened)) {
    frontEnd.Tell(*message);
    return kWrongData;
  }
  engine::DataDirectory& directory = std::get<engine::DataDirectory>(opened);
  frontEnd.UseDirectory(directory);

  auto byName = PricesByInvestment(directory, request.prices, env.err);
  if (const int* status = std::get_if<int>(&byName)) return *status;
  frontEnd.GivePrices(request.price, std::get<std::map<std::string, double>>(std::move(byName)));

  std::optional<engine::InvestmentFile> investment;
  if (!request.combined) {
    const auto found = FindInvestment(directory, request.name, env.err);
    if (const int* status = std::get_if<int>(&found)) return *status;
    const auto& entry = std::get<engine::IndexEntry>(found);
    auto file = directory.OpenInvestment(entry, engine::Access::kReadOnly);
    if (!file) {
      frontEnd.Tell(InvestmentRefusalText(file.failure()));
      return kWrongData;
    }
    investment.emplace(std::move(*file));
    frontEnd.Heads(entry);
  }

  Result<records::RecordFile> output =
      request.outFile
          ? records::RecordFile::Open(env.files, *request.outFile, records::FileMode::kOutput,
                                      platform::Access::kWrite, records::kSequentialBufferSize)
          : records::RecordFile::OnDevice(std::make_unique<StreamDevice>(env.out));
  if (!output) {
    frontEnd.Tell(
        writers::ReportFailureText(writers::Destination::kFile, *request.outFile, output.error()));
    return kWrongData;
  }
  const auto destination =
      request.csv ? writers::Destination::kFile : writers::Destination::kPrinter;
  writers::ReportStream stream(std::move(*output), destination, frontEnd);

  int32_t beginMask = request.beginMask;
  int32_t endMask = request.endMask;
  const platform::DateTime now = clock.Now();
  const engine::ReportDates dates =
      engine::DatesOfReport(beginMask, endMask, values::StoredDate(now.year, now.month, now.day));
  const writers::DateMasks masks{beginMask, endMask};

  bool unmatched = false;
  const writers::ReportOutcome outcome =
      WriteRequestedReport(request, stream, directory, investment, dates, masks, unmatched);
  return Conclude(request, env, frontEnd, outcome, unmatched);
}

}  // namespace kestra::batch
