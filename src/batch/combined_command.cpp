/*
 * Binds the combined report's options (date masks, repeated --price NAME=P values and output
 * settings) and reads them into a request. Reading stops at the first part that fails, which has
 * already told why. The run hands the shared menu-report path a writer that produces the portfolio
 * report from the index and the masks.
 */
#include "batch/combined_command.h"

#include <CLI/CLI.hpp>

namespace kestra::batch {

void CombinedOptions::AddTo(CLI::App& command) {
  report.AddMasksTo(command);
  AddRepeatedOption(command, "--price", prices,
                    "Today's share price of an investment still held, as the listing asks it; "
                    "once for each such investment (default: its last share price)",
                    "NAME=P");
  report.AddOutputTo(command);
}

Result<CombinedRequest, Told> CombinedOptions::Read(std::ostream& err) const {
  CombinedRequest request;
  const auto masks = report.ReadMasks(err);
  if (!masks) return masks.failure();
  const auto named = ReadNamedPrices(prices, err);
  if (!named) return named.failure();
  request.prices = *named;
  const auto settings = report.ReadOutput(*masks, err);
  if (!settings) return settings.failure();
  request.report = *settings;
  return request;
}

int RunCombined(const CombinedRequest& request, BatchEnvironment& env) {
  const auto write = [](forms::ReportStream& stream, const ReportSources& sources) {
    return WrittenReport{forms::WritePortfolioReport(stream, sources.directory.index(),
                                                     sources.dates, sources.masks)};
  };
  // Only the named prices are given as sources; the first two are left empty for this report.
  return RunMenuReport(request.report, {std::nullopt, std::nullopt, request.prices}, write, env);
}

}  // namespace kestra::batch
