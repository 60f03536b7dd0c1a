/*
 * Wires the income command to the command line and runs it. AddTo binds the positional names,
 * --year and the output flags onto an IncomeOptions. Read turns those into an IncomeRequest and
 * checks the year text. RunIncome opens the data, resolves the chosen investments and gives
 * WriteFigures a callback that computes the income and renders it in the chosen form.
 */
#include "batch/income_command.h"

#include <CLI/CLI.hpp>

#include "batch/batch_directory.h"
#include "batch/option_reading.h"
#include "figures/income.h"
#include "forms/income_forms.h"

namespace kestra::batch {

void IncomeOptions::AddTo(CLI::App& command) {
  command.add_option("NAME", typed.names,
                     "Investments, as typed in the Open dialog (default: every one but the sample "
                     "files)");
  command.add_option("--year", year, "The one calendar year shown (default: every year)")
      ->type_name("YYYY");
  AddCsvAndJsonFlags(command, csv, json,
                     "Comma-separated lines for a spreadsheet (default: a table)",
                     "A JSON document");
}

Result<IncomeRequest, Told> IncomeOptions::Read(std::ostream& err) const {
  IncomeRequest request = typed;
  // When both flags are set, --json wins over --csv; with neither set, the output is a table.
  request.form = json ? FiguresForm::kJson : csv ? FiguresForm::kCsv : FiguresForm::kTable;
  if (year.empty()) return request;
  // Only exactly four digits pass: "999" and "20245" are refused, "2024" becomes 2024, so
  // std::stoi never sees a number too large for int.
  if (!AllDigits(year) || year.size() != 4) {
    return Refuse(err, "--year " + year + " is not a year YYYY.");
  }
  request.year = std::stoi(year);
  return request;
}

int RunIncome(const IncomeRequest& request, BatchEnvironment& env) {
  auto opened = OpenData(env);
  if (!opened) return opened.error();
  const auto chosen = ChosenInvestments(opened->directory, request.names, env.err);
  if (!chosen) return chosen.error();
  const auto write = [&request, &chosen](const engine::DataDirectory&, int32_t,
                                         figures::InvestmentSource& source,
                                         figures::PortfolioProblems& problems) {
    const figures::Income income = figures::ComputeIncome(*chosen, request.year, source);
    // The computation's problems go back through `problems`, so WriteFigures receives them along
    // with the rendered text.
    problems = income.problems;
    return InForm(request.form, income, forms::IncomeCsv, forms::IncomeJson, forms::IncomeText);
  };
  return WriteFigures(env, *opened, write);
}

}  // namespace kestra::batch
