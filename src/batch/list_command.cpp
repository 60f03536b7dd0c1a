/*
 * Sets up and runs kestra list. The options are read into a ListRequest; then the shared report
 * run opens the data, and this file's writer lists one investment's transactions.
 */
#include "batch/list_command.h"

#include <CLI/CLI.hpp>

namespace kestra::batch {

void ListOptions::AddTo(CLI::App& command) {
  command.add_option("NAME", name, "The investment, as typed in the Open dialog")->required();
  // Masks first and output options last, so --price stands between them in the help, as
  // ReportTexts asks.
  report.AddMasksTo(command);
  command
      .add_option("--price", price,
                  "Today's share price, when the listing asks it (default: the file's last "
                  "share price)")
      ->type_name("P");
  report.AddOutputTo(command);
}

Result<ListRequest, Told> ListOptions::Read(std::ostream& err) const {
  ListRequest request;
  request.name = name;
  const auto masks = report.ReadMasks(err);
  if (!masks) return masks.failure();
  // An empty --price leaves request.price unset; otherwise, text that ReadPrice cannot read
  // refuses the command line.
  if (!price.empty()) {
    request.price = ReadPrice(price);
    if (!request.price) return Refuse(err, "--price " + price + " is not a number.");
  }
  const auto settings = report.ReadOutput(*masks, err);
  if (!settings) return settings.failure();
  request.report = *settings;
  return request;
}

int RunList(const ListRequest& request, BatchEnvironment& env) {
  const auto write = [](forms::ReportStream& stream, const ReportSources& sources) {
    const Result<engine::InvestmentReading> reading = sources.investment->LoadKeys();
    return WrittenReport{forms::WriteInvestmentReport(
        stream, reading, sources.investment->entry().name, sources.dates, sources.masks)};
  };
  // The subject is the named investment with its typed price and no portfolio prices.
  return RunMenuReport(request.report, {request.name, request.price, {}}, write, env);
}

}  // namespace kestra::batch
