// kestra returns and kestra report --html: the data directory opened read-only, the investments
// found as typed (or every one but the sample files, with the portfolio), their returns over the
// periods worked out, and the table, rows or document written to standard output, or the page
// to its file.
#include <algorithm>
#include <map>

#include "analysis/holdings.h"
#include "batch/batch_directory.h"
#include "batch/batch_run.h"
#include "batch/html_report.h"
#include "batch/report_command.h"
#include "batch/returns_output.h"
#include "engine/rate_inputs.h"
#include "performance/period_returns.h"
#include "platform/error_codes.h"
#include "records/record_file_check.h"
#include "values/dates.h"
#include "writers/holdings_forms.h"
#include "writers/transaction_report.h"

namespace kestra::batch {

namespace {

// The page's file written whole; its error code, 0 when written.
int WriteWholeFile(platform::FileServices& files, const std::string& name,
                   const std::string& bytes) {
  auto file = files.Open(name, platform::Access::kWrite, platform::Disposition::kTruncate);
  if (!file) return file.error();
  if (Status written = (*file)->WriteAt(0, std::span<const char>(bytes.data(), bytes.size()));
      !written) {
    return written.error();
  }
  return 0;
}

// The portfolio's investments for the holdings, opened as the returns open them (a refusal was
// told there already) and valued at the prices of --price.
class DirectorySource final : public analysis::InvestmentSource {
 public:
  DirectorySource(engine::DataDirectory& directory, const std::map<std::string, double>& prices)
      : directory_(directory), prices_(prices) {}

  Result<std::optional<engine::InvestmentReading>> Open(const engine::IndexEntry& entry) override {
    return engine::OpenForReading(directory_, entry, open_);
  }
  std::optional<double> GivenPrice(std::string_view nameKey) const override {
    const auto given = prices_.find(std::string(nameKey));
    if (given == prices_.end()) return std::nullopt;
    return given->second;
  }

 private:
  engine::DataDirectory& directory_;
  const std::map<std::string, double>& prices_;
  std::optional<engine::InvestmentFile> open_;
};

}  // namespace

int RunReturns(const ReturnsRequest& request, BatchEnvironment& env) {
  const BatchClock clock(env.clock, request.today);
  BatchFrontEnd frontEnd(clock, env.err);
  if (request.html && records::EndsInDat(*request.html)) {
    Tell(env.err, "Illegal pathname: " + *request.html);
    return kWrongCommandLine;
  }
  auto opened = OpenDirectory(env.files);
  if (auto* message = std::get_if<std::string>(&opened)) {
    Tell(env.err, *message);
    return kWrongData;
  }
  engine::DataDirectory& directory = std::get<engine::DataDirectory>(opened);

  performance::ReturnsAsked asked;
  const platform::DateTime now = clock.Now();
  asked.today = values::StoredDate(now.year, now.month, now.day);
  asked.periods = *performance::ReadPeriods(request.html ? std::string(performance::kDefaultPeriods)
                                                         : request.periods);
  auto prices = PricesByInvestment(directory, request.prices, env.err);
  if (const int* status = std::get_if<int>(&prices)) return *status;
  asked.prices = std::get<std::map<std::string, double>>(std::move(prices));
  if (request.names.empty() || request.html) {
    for (const engine::IndexEntry& entry : directory.index()) {
      if (entry.recordNumber != 0 && !engine::IsSampleFile(entry.name)) {
        asked.investments.push_back(entry);
      }
    }
    asked.portfolio = true;
  } else {
    for (const std::string& name : request.names) {
      const auto found = FindInvestment(directory, name, env.err);
      if (const int* status = std::get_if<int>(&found)) return *status;
      asked.investments.push_back(std::get<engine::IndexEntry>(found));
    }
  }

  const performance::ReturnsOutcome outcome = performance::RunReturns(directory, asked);
  for (const engine::DirectoryError& refused : outcome.refused) {
    frontEnd.Tell(InvestmentRefusalText(refused));
  }
  if (outcome.readError != 0) {
    frontEnd.Tell(
        writers::ReadFailureText(writers::MessageName(outcome.failedNameKey), outcome.readError));
    return kWrongData;
  }

  // A sale beyond the shares held makes every figure of that holding unsound: named, and the
  // command ends with the status of wrong data, as holdings and gains do.
  for (const performance::Holding& holding : outcome.oversold) {
    Tell(env.err, writers::MessageName(holding.entry.name) + ": a record of " +
                      values::IsoDateText(holding.history.oversoldOn()) +
                      " takes more shares than are held: its returns cannot be worked out.");
  }
  bool unmatched = !outcome.oversold.empty();
  if (request.html) {
    DirectorySource source(directory, asked.prices);
    const analysis::Holdings holdings =
        analysis::ComputeHoldings(directory.index(), asked.today, engine::LotMethod::kFifo, source);
    for (const analysis::LotProblem& problem : holdings.problems.lots) {
      const bool told = std::any_of(
          outcome.oversold.begin(), outcome.oversold.end(),
          [&problem](const performance::Holding& h) { return h.entry.name == problem.nameKey; });
      if (!told) Tell(env.err, writers::LotProblemText(problem) + ": its cost basis is n/a.");
    }
    if (!holdings.problems.lots.empty()) unmatched = true;
    const std::string page = HtmlReport(holdings, outcome, asked.today);
    if (const int error = WriteWholeFile(env.files, *request.html, page); error != 0) {
      Tell(env.err, "The file " + *request.html + " cannot be written (error" +
                        platform::ErrorNumberAndWords(error) + ").");
      return kWrongData;
    }
  } else if (request.form == ReturnsForm::kCsv) {
    env.out << ReturnsCsv(outcome.rows);
  } else if (request.form == ReturnsForm::kJson) {
    env.out << ReturnsJson(outcome.rows, asked.today);
  } else {
    env.out << ReturnsTable(outcome.rows, asked.today);
  }
  env.out.flush();
  if (!env.out) {
    Tell(env.err, "The returns cannot be written to standard output.");
    return kWrongData;
  }
  return outcome.refused.empty() && !unmatched ? kDone : kWrongData;
}

}  // namespace kestra::batch
