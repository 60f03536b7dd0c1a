/*
 * Runs kestra returns. ReturnsOptions registers the names and options on the CLI11 command. It
 * then turns what was typed into a ReturnsRequest, checking periods, today and prices in that
 * order. RunReturns opens the data, finds the benchmark, works out the returns and writes them in
 * the form asked. FinishReturns picks the status.
 */
#include "batch/returns_command.h"

#include <CLI/CLI.hpp>

#include "batch/returns_run.h"
#include "figures/periods.h"
#include "forms/returns_forms.h"
#include "values/text.h"

namespace kestra::batch {

// periods starts as the default list, so --help shows it through capture_default_str and an
// untyped --periods keeps it.
ReturnsOptions::ReturnsOptions() : periods(figures::kDefaultPeriods) {}

void ReturnsOptions::AddTo(CLI::App& command) {
  command.add_option("NAME", names,
                     "Investments, as typed in the Open dialog (default: every one but the sample "
                     "files, and the portfolio)");
  command
      .add_option("--periods", periods,
                  "The periods, each ending today: ytd, Ny (N years, 1 to 99) and all (from the "
                  "first transaction)")
      ->type_name("LIST")
      ->capture_default_str();
  AddTodayAndPrices(command, today, prices);
  AddBenchmarkOption(command, benchmark);
  AddCsvAndJsonFlags(command, csv, json, "Comma-separated rows, returns as fractions",
                     "A JSON document, returns as fractions");
}

Result<ReturnsRequest, Told> ReturnsOptions::Read(std::ostream& err) const {
  ReturnsRequest request;
  request.names = names;
  // Only checked here: WorkOutReturns reads the periods again without a test, so an unchecked list
  // must not reach it.
  if (!figures::ReadPeriods(periods)) {
    return Refuse(
        err, "--periods " + periods + " is not a list of periods such as ytd,1y,3y,5y,10y,all.");
  }
  request.periods = periods;
  const auto day = ReadTodayAndPrices(today, prices, err);
  if (!day) return day.failure();
  request.today = day->today;
  request.prices = day->prices;
  request.benchmark = benchmark;
  // The two flags exclude each other; with neither, the text table is kept.
  if (csv) request.form = ReturnsForm::kCsv;
  if (json) request.form = ReturnsForm::kJson;
  return request;
}

int RunReturns(const ReturnsRequest& request, BatchEnvironment& env) {
  auto opened = OpenData(env, request.today, request.prices);
  if (!opened) return opened.error();
  OpenedData& data = *opened;
  const auto benchmark = FindBenchmark(data.directory, request.benchmark, env.err);
  if (!benchmark) return benchmark.error();
  const auto worked = WorkOutReturns(data, request.names, request.periods, *benchmark, env.err);
  if (!worked) return worked.error();
  const auto& outcome = *worked;
  // With no benchmark the name is empty; otherwise trailing blanks of the stored name are dropped.
  const std::string benchmarkName = *benchmark ? values::TrimRight((*benchmark)->name) : "";
  switch (request.form) {
    case ReturnsForm::kCsv:
      env.out << forms::ReturnsCsv(outcome.rows, benchmarkName);
      break;
    case ReturnsForm::kJson:
      env.out << forms::ReturnsJson(outcome.rows, data.today, benchmarkName);
      break;
    case ReturnsForm::kText:
      env.out << forms::ReturnsTable(outcome.rows, data.today, benchmarkName);
      break;
  }
  // Only oversold holdings make the figures unsound here; FinishReturns counts refused files
  // itself.
  return FinishReturns(env, outcome, !outcome.oversold.empty());
}

}  // namespace kestra::batch
