/*
 * Wires up the holdings command. AddTo registers the repeated --price, --today and the lot
 * options. Read checks the lot choices, then the prices, then the day, and stops at the first
 * refusal. RunHoldings passes the day and the prices to RunPortfolioFigures, along with a writer
 * that values the holdings and prints them in the chosen form.
 */
#include "batch/holdings_command.h"

#include <CLI/CLI.hpp>

#include "figures/holdings.h"
#include "forms/holdings_forms.h"

namespace kestra::batch {

void HoldingsOptions::AddTo(CLI::App& command) {
  AddRepeatedOption(command, "--price", prices,
                    "The share price of an investment on the day, as combined takes it; once for "
                    "each such investment (default: the price on the day)",
                    "NAME=P");
  command
      .add_option("--today", today,
                  "The day the holdings are valued on: the records after it are left out, "
                  "and the holding terms are reckoned from it (default: the clock's today)")
      ->type_name("YYYYMMDD");
  lots.AddTo(command);
}

// The order of the checks sets which refusal is told when several options are wrong: a bad lot
// choice hides a bad price or day.
Result<HoldingsRequest, Told> HoldingsOptions::Read(std::ostream& err) const {
  HoldingsRequest request;
  const auto choices = lots.Read(err);
  if (!choices) return choices.failure();
  request.lots = *choices;
  const auto named = ReadNamedPrices(prices, err);
  if (!named) return named.failure();
  request.prices = *named;
  const auto typedToday = ReadTodayOption(today, err);
  if (!typedToday) return typedToday.failure();
  request.today = *typedToday;
  return request;
}

int RunHoldings(const HoldingsRequest& request, BatchEnvironment& env) {
  // Unlike gains, the writer uses the day RunPortfolioFigures hands it, not request.today, so the
  // holding terms follow the day that call settles on.
  const auto write = [&request](const engine::DataDirectory& directory, int32_t today,
                                figures::InvestmentSource& source,
                                figures::PortfolioProblems& problems) {
    const figures::Holdings holdings =
        figures::ComputeHoldings(directory.index(), today, request.lots.method, source);
    // The problems go back through the reference parameter, where RunPortfolioFigures can see them
    // once the writer returns.
    problems = holdings.problems;
    return InForm(request.lots.form, holdings, forms::HoldingsCsv, forms::HoldingsJson,
                  forms::HoldingsText);
  };
  return RunPortfolioFigures(env, request.today, request.prices, write);
}

}  // namespace kestra::batch
