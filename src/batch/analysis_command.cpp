// kestra holdings and kestra gains: the portfolio's investments opened read-only as Combined IRR
// opens them (sample files left out, a file of another version refused and told), the figures
// computed by src/analysis and written to standard output in the form asked for.
#include <map>
#include <string>
#include <utility>

#include "analysis/holdings.h"
#include "analysis/realized_gains.h"
#include "batch/batch_directory.h"
#include "batch/batch_run.h"
#include "batch/report_command.h"
#include "platform/error_codes.h"
#include "values/dates.h"
#include "writers/gains_forms.h"
#include "writers/holdings_forms.h"
#include "writers/report_stream.h"
#include "writers/transaction_report.h"

namespace kestra::batch {

namespace {

// The investments as the batch reports open them, and the prices of --price by name key.
class BatchSource final : public analysis::InvestmentSource {
 public:
  BatchSource(BatchFrontEnd& frontEnd, std::map<std::string, double> prices)
      : frontEnd_(frontEnd), prices_(std::move(prices)) {}

  // The front end's OpenForPortfolio tells a refused file on standard error, returns an empty
  // optional and heads the following pages with the entry.
  Result<std::optional<engine::InvestmentReading>> Open(const engine::IndexEntry& entry) override {
    return frontEnd_.OpenForPortfolio(entry);
  }
  // A name that was given no --price gets nullopt.
  std::optional<double> GivenPrice(std::string_view nameKey) const override {
    const auto given = prices_.find(std::string(nameKey));
    if (given == prices_.end()) return std::nullopt;
    return given->second;
  }

 private:
  BatchFrontEnd& frontEnd_;
  std::map<std::string, double> prices_;
};

// Tells what went wrong in the walk and gives the exit status.
int Conclude(const analysis::PortfolioProblems& problems, BatchFrontEnd& frontEnd) {
  // Each lot problem gets its own line on standard error.
  for (const analysis::LotProblem& problem : problems.lots) {
    frontEnd.Tell(writers::LotProblemText(problem) + ": its lots cannot be worked out.");
  }
  // The report has already been written by this point, but a refused file or any lot problem still
  // ends with kWrongData.
  if (problems.refusedFiles != 0 || !problems.lots.empty()) return kWrongData;
  return kDone;
}

// Computes the requested report into text and copies its problems into the caller's `problems`.
// Gains are for request.year, and holdings are as of `today`.
std::string Written(const AnalysisRequest& request, engine::DataDirectory& directory, int32_t today,
                    BatchSource& source, analysis::PortfolioProblems& problems) {
  const engine::LotMethod method = request.method;
  if (request.kind == AnalysisRequest::Kind::kGains) {
    const analysis::RealizedGains gains =
        analysis::ComputeRealizedGains(directory.index(), request.year, method, source);
    problems = gains.problems;
    switch (request.form) {
      case AnalysisRequest::Form::kCsv:
        return writers::GainsCsv(gains);
      case AnalysisRequest::Form::kJson:
        return writers::GainsJson(gains);
      // The table form leaves the switch and falls through to the plain text below it.
      case AnalysisRequest::Form::kTable:
        break;
    }
    return writers::GainsText(gains);
  }
  const analysis::Holdings holdings =
      analysis::ComputeHoldings(directory.index(), today, method, source);
  problems = holdings.problems;
  switch (request.form) {
    case AnalysisRequest::Form::kCsv:
      return writers::HoldingsCsv(holdings);
    case AnalysisRequest::Form::kJson:
      return writers::HoldingsJson(holdings);
    case AnalysisRequest::Form::kTable:
      // As for gains, kTable breaks out of the switch to reach HoldingsText.
      break;
  }
  return writers::HoldingsText(holdings);
}

}  // namespace

int RunAnalysis(const AnalysisRequest& request, BatchEnvironment& env) {
  const BatchClock clock(env.clock, request.today);
  BatchFrontEnd frontEnd(clock, env.err);
  // A string in the result is the refusal message. Otherwise the result holds the opened
  // directory.
  auto opened = OpenDirectory(env.files);
  if (auto* message = std::get_if<std::string>(&opened)) {
    frontEnd.Tell(*message);
    return kWrongData;
  }
  engine::DataDirectory& directory = std::get<engine::DataDirectory>(opened);
  // This must come before the walk, because OpenForPortfolio opens every investment through this
  // directory.
  frontEnd.UseDirectory(directory);

  auto byName = PricesByInvestment(directory, request.prices, env.err);
  // An int here is the exit status to return at once.
  if (const int* status = std::get_if<int>(&byName)) return *status;
  BatchSource source(frontEnd, std::get<std::map<std::string, double>>(std::move(byName)));

  const platform::DateTime now = clock.Now();
  // Today is a stored date, YYYYMMDD. It comes from --today when that is given, through
  // BatchClock.
  const int32_t today = values::StoredDate(now.year, now.month, now.day);
  analysis::PortfolioProblems problems;
  const std::string text = Written(request, directory, today, source, problems);
  // A read error stops the command before anything reaches standard output, so no partial report
  // is printed.
  if (problems.readError != 0) {
    frontEnd.Tell(
        writers::ReadFailureText(writers::MessageName(problems.failedNameKey), problems.readError));
    return kWrongData;
  }
  env.out << text;
  env.out.flush();
  // The stream's state is checked after the flush, so a failed write is also caught.
  if (!env.out) {
    frontEnd.Tell("The report cannot be written to standard output (error" +
                  platform::ErrorNumberAndWords(platform::kDeviceIoError) + ").");
    return kWrongData;
  }
  return Conclude(problems, frontEnd);
}

}  // namespace kestra::batch
