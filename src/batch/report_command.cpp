/*
 * Runs kestra report --html. HtmlReportOptions registers and reads the options. RunHtmlReport
 * refuses a .DAT name, opens the data, finds the benchmark and works out the returns of every
 * investment but the sample files. It then computes fifo holdings through a DirectorySource, which
 * opens each investment straight from the directory. The page built from both is written whole to
 * the file. FinishReturns then gives the status, counting lot problems as well as oversold
 * returns.
 */
#include "batch/report_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>

#include "batch/portfolio_figures.h"
#include "batch/returns_run.h"
#include "figures/holdings.h"
#include "figures/periods.h"
#include "forms/holdings_forms.h"
#include "forms/html_report.h"
#include "platform/error_codes.h"
#include "values/text.h"

namespace kestra::batch {

namespace {

// The page's file written whole; its error code, 0 when written.
int WriteWholeFile(platform::FileServices& files, const std::string& name,
                   const std::string& bytes) {
  // Opened for writing and truncated, so an older, longer page leaves no tail behind.
  auto file = files.Open(name, platform::Access::kWrite, platform::Disposition::kTruncate);
  if (!file) return file.error();
  // One write at offset 0 puts the whole page; a failure's code goes back for the message.
  if (Status written = (*file)->WriteAt(0, std::span<const char>(bytes.data(), bytes.size()));
      !written) {
    return written.error();
  }
  return 0;
}

// The portfolio's investments for the holdings, opened as the returns open them (a refusal was
// told there already) and valued at the prices of --price.
class DirectorySource final : public TypedPricesSource {
 public:
  DirectorySource(engine::DataDirectory& directory, const std::map<std::string, double>& prices)
      : TypedPricesSource(prices), directory_(directory) {}

  Result<std::optional<engine::InvestmentReading>> Open(const engine::IndexEntry& entry) override {
    // open_ is handed in on each call and lives as long as this source.
    return engine::OpenForReading(directory_, entry, open_);
  }

 private:
  // Held by reference: the directory must outlive the source.
  engine::DataDirectory& directory_;
  std::optional<engine::InvestmentFile> open_;
};

}  // namespace

void HtmlReportOptions::AddTo(CLI::App& command) {
  // --html is required, so CLI11 refuses the command line before Read runs when it is missing.
  command
      .add_option("--html", file,
                  "Write the page to FILE, replacing it; a name ending in .DAT is refused")
      ->type_name("FILE")
      ->required();
  AddTodayAndPrices(command, today, prices);
  AddBenchmarkOption(command, benchmark);
}

Result<HtmlReportRequest, Told> HtmlReportOptions::Read(std::ostream& err) const {
  HtmlReportRequest request;
  request.file = file;
  // Today is read before the prices; the first wrong value is told and ends the reading.
  const auto day = ReadTodayAndPrices(today, prices, err);
  if (!day) return day.failure();
  request.today = day->today;
  request.prices = day->prices;
  // Kept as typed; it is looked up only once the data is open.
  request.benchmark = benchmark;
  return request;
}

int RunHtmlReport(const HtmlReportRequest& request, BatchEnvironment& env) {
  // A .DAT name is refused before any data is opened, so that file is never touched.
  if (RefusedAsDataFile(request.file, env.err)) return kWrongCommandLine;
  auto opened = OpenData(env, request.today, request.prices);
  if (!opened) return opened.error();
  OpenedData& data = *opened;
  const auto benchmark = FindBenchmark(data.directory, request.benchmark, env.err);
  if (!benchmark) return benchmark.error();
  // No names and the default periods: every investment but the sample files, and the portfolio.
  const auto worked = WorkOutReturns(data, {}, figures::kDefaultPeriods, *benchmark, env.err);
  if (!worked) return worked.error();
  const auto& outcome = *worked;

  DirectorySource source(data.directory, data.prices);
  // Holdings here always use fifo; the report takes no --method.
  const figures::Holdings holdings = figures::ComputeHoldings(data.directory.index(), data.today,
                                                              engine::LotMethod::kFifo, source);
  for (const figures::LotProblem& problem : holdings.problems.lots) {
    // WorkOutReturns has already told each oversold holding. Only lot problems of other
    // investments get a line here, matched by name key.
    const bool told = std::any_of(
        outcome.oversold.begin(), outcome.oversold.end(),
        [&problem](const figures::Holding& h) { return h.entry.name == problem.nameKey; });
    if (!told) Tell(env.err, forms::LotProblemText(problem) + ": its cost basis is n/a.");
  }
  const std::string page = forms::HtmlReport(
      holdings, outcome, data.today, *benchmark ? values::TrimRight((*benchmark)->name) : "");
  // A failed write ends the command with kWrongData before the returns' status is looked at.
  if (const int error = WriteWholeFile(env.files, request.file, page); error != 0) {
    Tell(env.err, "The file " + request.file + " cannot be written (error" +
                      platform::ErrorNumberAndWords(error) + ").");
    return kWrongData;
  }
  // Either an oversold return or a lot problem of the holdings makes the figures unsound.
  return FinishReturns(env, outcome, !outcome.oversold.empty() || !holdings.problems.lots.empty());
}

}  // namespace kestra::batch
