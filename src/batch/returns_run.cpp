/*
 * Holds what kestra returns and kestra report --html both do. It registers and reads --today,
 * --price and --benchmark and finds the benchmark's index entry. WorkOutReturns builds a
 * ReturnsAsked, opens each investment through a BatchFrontEnd bound to the data directory, and
 * tells every oversold holding. FinishReturns comes last, after the command has written its
 * output. It flushes standard output and turns refused files and unsound figures into the exit
 * status.
 */
#include "batch/returns_run.h"

#include <CLI/CLI.hpp>

#include "batch/batch_front_end.h"
#include "batch/option_reading.h"
#include "batch/portfolio_figures.h"
#include "engine/rate_inputs.h"
#include "forms/transaction_report.h"
#include "values/dates.h"

namespace kestra::batch {

void AddTodayAndPrices(CLI::App& command, std::string& today, std::vector<std::string>& prices) {
  command
      .add_option("--today", today, "Today's date, the end of every period (default: the clock's)")
      ->type_name("YYYYMMDD");
  AddRepeatedOption(command, "--price", prices,
                    "Today's share price of an investment; once for each (default: its last "
                    "share price)",
                    "NAME=P");
}

Result<TodayAndPrices, Told> ReadTodayAndPrices(const std::string& today,
                                                const std::vector<std::string>& prices,
                                                std::ostream& err) {
  // Today is read before the prices: with both wrong, only the --today error is told.
  const auto typedToday = ReadTodayOption(today, err);
  if (!typedToday) return typedToday.failure();
  const auto named = ReadNamedPrices(prices, err);
  if (!named) return named.failure();
  return TodayAndPrices{*typedToday, *named};
}

void AddBenchmarkOption(CLI::App& command, std::string& benchmark) {
  command
      .add_option("--benchmark", benchmark,
                  "An investment (a sample file too) whose price change over each period is set "
                  "beside the returns, with the time-weighted return less it")
      ->type_name("NAME");
}

Result<std::optional<engine::IndexEntry>, Told> FindBenchmark(
    const engine::DataDirectory& directory, const std::string& typed, std::ostream& err) {
  // No --benchmark typed gives an empty optional, not a failure.
  if (typed.empty()) return std::optional<engine::IndexEntry>();
  const auto found = directory.Find(typed);
  // A name missing from the index gets the benchmark's own message and kWrongData. Any other
  // outcome of Find goes on to FindInvestment, which tells its refusal in its own words.
  if (!found && found.failure().problem == engine::Problem::kNotInIndex) {
    Tell(err, "The benchmark " + typed + " is not an investment in kestra.dat.");
    return Told{kWrongData};
  }
  const auto entry = FindInvestment(directory, typed, err);
  // FindInvestment's refusal, with the status it told, is returned as it is.
  if (!entry) return entry.failure();
  return std::optional<engine::IndexEntry>(*entry);
}

Result<figures::ReturnsOutcome, Told> WorkOutReturns(
    OpenedData& data, const std::vector<std::string>& names, std::string_view periods,
    const std::optional<engine::IndexEntry>& benchmark, std::ostream& err) {
  figures::ReturnsAsked asked;
  asked.today = data.today;
  asked.benchmark = benchmark;
  // The periods were checked when the options were read, so the optional is taken without a test.
  asked.periods = *figures::ReadPeriods(periods);
  if (names.empty()) {
    asked.investments = figures::PortfolioInvestments(data.directory.index());
    // The portfolio row is asked for only when no name is typed.
    asked.portfolio = true;
  } else {
    for (const std::string& name : names) {
      // The first name that is no investment ends the run. A name typed twice is asked for twice.
      const auto found = FindInvestment(data.directory, name, err);
      if (!found) return found.failure();
      asked.investments.push_back(*found);
    }
  }

  BatchFrontEnd frontEnd(data.clock, err);
  frontEnd.UseDirectory(data.directory);
  BatchSource source(frontEnd, data.prices);
  figures::ReturnsOutcome outcome = figures::RunReturns(data.directory.index(), asked, source);
  // A file that could not be read ends the command before any output, naming the investment that
  // failed.
  if (!outcome.ended.ok()) {
    Tell(err,
         forms::ReadFailureText(forms::MessageName(outcome.failedNameKey), outcome.ended.error()));
    return Told{kWrongData};
  }
  // A sale beyond the shares held makes every figure of that holding unsound: named, and the
  // command ends with the status of wrong data, as holdings and gains do.
  for (const figures::Holding& holding : outcome.oversold) {
    // The holding's oversold date is shown as IsoDateText writes it.
    Tell(err, forms::MessageName(holding.entry.name) + ": a record of " +
                  values::IsoDateText(holding.history.oversoldOn()) +
                  " takes more shares than are held: its returns cannot be worked out.");
  }
  return outcome;
}

int FinishReturns(BatchEnvironment& env, const figures::ReturnsOutcome& outcome, bool unsound) {
  // Flushing first makes a write error show in the stream's state. Such an error gives kWrongData
  // whatever the figures were.
  env.out.flush();
  if (!env.out) {
    Tell(env.err, "The returns cannot be written to standard output.");
    return kWrongData;
  }
  // Any refused file or unsound figure gives kWrongData, though the output has already gone out.
  return outcome.refusedFiles == 0 && !unsound ? kDone : kWrongData;
}

}  // namespace kestra::batch
