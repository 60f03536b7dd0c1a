/*
 * Wires up the gains command. AddTo registers --year and the lot options, and Read turns the typed
 * text into a GainsRequest. RunGains hands RunPortfolioFigures a writer that computes the year's
 * realized gains and prints them in the chosen form.
 */
#include "batch/gains_command.h"

#include <CLI/CLI.hpp>

#include "figures/realized_gains.h"
#include "forms/gains_forms.h"

namespace kestra::batch {

void GainsOptions::AddTo(CLI::App& command) {
  command.add_option("--year", year, "The calendar year whose sales are shown")
      ->type_name("YYYY")
      ->required();
  lots.AddTo(command);
}

Result<GainsRequest, Told> GainsOptions::Read(std::ostream& err) const {
  GainsRequest request;
  const auto choices = lots.Read(err);
  if (!choices) return choices.failure();
  request.lots = *choices;
  // Only exactly four digits pass, so 23 or 20x3 is refused before std::stoi reads the text.
  if (!AllDigits(year) || year.size() != 4) {
    return Refuse(err, "--year " + year + " is not a year YYYY.");
  }
  request.year = std::stoi(year);
  return request;
}

int RunGains(const GainsRequest& request, BatchEnvironment& env) {
  const auto write = [&request](const engine::DataDirectory& directory, int32_t,
                                figures::InvestmentSource& source,
                                figures::PortfolioProblems& problems) {
    const figures::RealizedGains gains =
        figures::ComputeRealizedGains(directory.index(), request.year, request.lots.method, source);
    problems = gains.problems;
    return InForm(request.lots.form, gains, forms::GainsCsv, forms::GainsJson, forms::GainsText);
  };
  // No day and no prices are given, and the writer ignores the day it is passed, because the gains
  // depend only on request.year.
  return RunPortfolioFigures(env, std::nullopt, {}, write);
}

}  // namespace kestra::batch
