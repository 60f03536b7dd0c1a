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

std::optional<CombinedRequest> CombinedOptions::Read(std::ostream& err) const {
  CombinedRequest request;
  const auto masks = report.ReadMasks(err);
  if (!masks) return std::nullopt;
  const auto named = ReadNamedPrices(prices, err);
  if (!named) return std::nullopt;
  request.prices = *named;
  const auto settings = report.ReadOutput(*masks, err);
  if (!settings) return std::nullopt;
  request.report = *settings;
  return request;
}

int RunCombined(const CombinedRequest& request, BatchEnvironment& env) {
  const auto write = [](forms::ReportStream& stream, const ReportSources& sources) {
    return WrittenReport{forms::WritePortfolioReport(stream, sources.directory.index(),
                                                     sources.dates, sources.masks)};
  };
  return RunMenuReport(request.report, {std::nullopt, std::nullopt, request.prices}, write, env);
}

}  // namespace kestra::batch
