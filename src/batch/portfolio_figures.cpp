/*
 * Runs the holdings, gains and income commands. LotTexts registers and reads --method and the form
 * flags. RunPortfolioFigures opens the data and hands it to WriteFigures, which binds a
 * BatchFrontEnd to the directory, wraps it in a BatchSource and calls the command's FiguresWriter.
 * The writer fills a PortfolioProblems. A read failure stops the run before anything is printed;
 * otherwise the text goes to standard output and Conclude tells each lot problem and picks the
 * status. Prices come from the --price map, looked up by name key.
 */
#include "batch/portfolio_figures.h"

#include <CLI/CLI.hpp>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "batch/batch_directory.h"
#include "batch/batch_front_end.h"
#include "engine/rate_inputs.h"
#include "forms/holdings_forms.h"
#include "forms/transaction_report.h"
#include "platform/error_codes.h"

namespace kestra::batch {

namespace {

// Shown as the help of --method. The type name beside it and the refusal in LotTexts::Read list
// the same four words.
constexpr const char* kLotMethodHelp =
    "How the lots are matched, in money: fifo (the oldest lot first, the default), lifo (the "
    "newest first), hifo (the highest cost per share first), average (one running average cost "
    "of all the shares)";

// The investments as the batch reports open them, and the prices of --price by name key.
// Tells what went wrong in the walk and gives the exit status.
int Conclude(const figures::PortfolioProblems& problems, BatchFrontEnd& frontEnd) {
  // Each lot problem gets its own line, so every one is told even though any one of them already
  // makes the status kWrongData.
  for (const figures::LotProblem& problem : problems.lots) {
    frontEnd.Tell(forms::LotProblemText(problem) + ": its lots cannot be worked out.");
  }
  // Refused files were told by the front end as they were opened and only count toward the status
  // here. The report has already been written when kWrongData comes from here.
  if (problems.refusedFiles != 0 || !problems.lots.empty()) return kWrongData;
  return kDone;
}

}  // namespace

// The front end tells any refusal itself; its result goes back to the figures code unchanged.
Result<std::optional<engine::InvestmentReading>> BatchSource::Open(
    const engine::IndexEntry& entry) {
  return frontEnd_.OpenForPortfolio(entry);
}

std::optional<double> TypedPricesSource::GivenPrice(std::string_view nameKey) const {
  // The map's key is std::string, so the view is copied to look it up. An investment with no
  // --price gives nullopt.
  const auto given = prices_.find(std::string(nameKey));
  if (given == prices_.end()) return std::nullopt;
  return given->second;
}

void LotTexts::AddTo(CLI::App& command) {
  // method stays empty when --method is not typed, and Read then keeps the fifo default of
  // LotChoices.
  command.add_option("--method", method, kLotMethodHelp)->type_name("fifo|lifo|hifo|average");
  AddCsvAndJsonFlags(command, csv, json,
                     "Comma-separated lines for a spreadsheet (default: a table)",
                     "A JSON document");
}

Result<LotChoices, Told> LotTexts::Read(std::ostream& err) const {
  LotChoices choices;
  // --json is tested first, but the two flags exclude each other on the command line. Neither flag
  // gives the table.
  choices.form = json ? FiguresForm::kJson : csv ? FiguresForm::kCsv : FiguresForm::kTable;
  if (method.empty()) return choices;
  const std::optional<engine::LotMethod> read = engine::LotMethodOfWord(method);
  // An unknown word, say "lifx", is told once and refused, which ends the command with
  // kWrongCommandLine.
  if (!read) {
    return Refuse(err, "--method " + method + " is not fifo, lifo, hifo or average.");
  }
  choices.method = *read;
  return choices;
}

int RunPortfolioFigures(BatchEnvironment& env, std::optional<int32_t> today,
                        const NamedPrices& prices, const FiguresWriter& write) {
  auto opened = OpenData(env, today, prices);
  // OpenData's failure already carries the status it told, so nothing is worked out without the
  // data.
  if (!opened) return opened.error();
  return WriteFigures(env, *opened, write);
}

Result<std::vector<engine::IndexEntry>, Told> ChosenInvestments(
    const engine::DataDirectory& directory, const std::vector<std::string>& names,
    std::ostream& err) {
  // No names typed: every investment but the sample files, as PortfolioInvestments picks them.
  if (names.empty()) return figures::PortfolioInvestments(directory.index());
  std::vector<engine::IndexEntry> chosen;
  // A set, so a name typed twice, or two spellings that FindInvestment resolves to one entry,
  // gives that entry once.
  std::set<std::string> named;
  for (const std::string& name : names) {
    const auto found = FindInvestment(directory, name, err);
    if (!found) return found.failure();
    named.insert(found->name);
  }
  // The chosen come out in the index's order, not the order typed: typing B then A gives A, B when
  // A comes first in the index.
  for (const engine::IndexEntry& entry : directory.index()) {
    // An entry with record number 0 ends the walk; nothing after it is looked at.
    if (entry.recordNumber == 0) break;
    if (named.contains(entry.name)) chosen.push_back(entry);
  }
  return chosen;
}

int WriteFigures(BatchEnvironment& env, OpenedData& data, const FiguresWriter& write) {
  BatchFrontEnd frontEnd(data.clock, env.err);
  // The front end must use this directory before the source opens investments through it.
  frontEnd.UseDirectory(data.directory);
  BatchSource source(frontEnd, data.prices);

  figures::PortfolioProblems problems;
  const std::string text = write(data.directory, data.today, source, problems);
  // A read that failed partway leaves problems.ended in error. The text made so far is dropped,
  // and the investment that failed is named.
  if (!problems.ended.ok()) {
    frontEnd.Tell(
        forms::ReadFailureText(forms::MessageName(problems.failedNameKey), problems.ended.error()));
    return kWrongData;
  }
  env.out << text;
  env.out.flush();
  // A write error shows in the stream's state after the flush. The stream gives no code of its
  // own, so it is told as a device I/O error.
  if (!env.out) {
    frontEnd.Tell("The report cannot be written to standard output (error" +
                  platform::ErrorNumberAndWords(platform::kDeviceIoError) + ").");
    return kWrongData;
  }
  return Conclude(problems, frontEnd);
}

}  // namespace kestra::batch
