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
  if (!report.ReadMasks(request.report, err) || !ReadNamedPrices(prices, request.prices, err) ||
      !report.ReadOutput(request.report, err)) {
    return std::nullopt;
  }
  return request;
}

int RunCombined(const CombinedRequest& request, BatchEnvironment& env) {
  const auto write = [](writers::ReportStream& stream, const ReportSources& sources) {
    return WrittenReport{writers::WritePortfolioReport(stream, sources.directory.index(),
                                                       sources.dates, sources.masks)};
  };
  return RunMenuReport(request.report, {std::nullopt, std::nullopt, request.prices}, write, env);
}

}  // namespace kestra::batch
