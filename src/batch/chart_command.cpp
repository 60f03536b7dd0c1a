// kestra chart: the series read from saved listings as the Graphs command reads them, drawn on
// the canvas of a graphics mode and written as a PNG picture.
#include "batch/chart_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_directory.h"
#include "batch/option_reading.h"
#include "charts/chart_picture.h"
#include "charts/graphics_modes.h"
#include "charts/png_export.h"
#include "engine/chart_series.h"
#include "platform/error_codes.h"
#include "records/record_layouts.h"

namespace kestra::batch {

namespace {

// The 640 x 200 screens had pixels about twice as tall as wide; the 320 x 200 ones about as
// tall as wide, so their pictures are doubled both ways.
constexpr int kShortScreenLines = 200;
// Only this width doubles pixels across. By the modes --help lists, modes 1, 7 and 13 (320 x 200)
// are scaled 2 both ways, modes 2 and 8 (640 x 200) only in height, and mode 12 (640 x 480) not at
// all.
constexpr int kNarrowScreenColumns = 320;

// What the command says of a refused listing, or of listings that gave no series.
std::string RefusalText(const engine::SeriesRefusal& refusal) {
  switch (refusal.problem) {
    case engine::SeriesProblem::kIllegalName:
      return "Illegal pathname: " + refusal.name;
    case engine::SeriesProblem::kCannotAccess:
      return "Can't access " + refusal.name;
    case engine::SeriesProblem::kNotASavedListing:
      return refusal.name + " is not a saved listing: charts are drawn from listings saved with " +
             "kestra list NAME --csv --out FILE, or List to a file.";
    // No series falls out of the switch to the shared message below, as would any problem value
    // the switch does not name.
    case engine::SeriesProblem::kNoSeries:
      break;
  }
  return "You must select at least 1 input file";
}

}  // namespace

void ChartOptions::AddTo(CLI::App& command) {
  command.add_option("FILE", typed.files, "Transaction listings saved comma-separated, 1 to 15")
      ->required();
  // --element and --mode are bound as text rather than as typed values, so Read can map them
  // itself and refuse a wrong one with its own message and exit status.
  command
      .add_option("--element", element,
                  "What is drawn over the years: the share price, the share balance or the "
                  "balance in dollars (default: price)")
      ->type_name("price|shares|balance");
  command.add_flag("--changes-only", typed.changesOnly, "Only the points where the value changed");
  command.add_flag("--percent", typed.percentChange, "The % change from each point to the next");
  // Bound as a negative so that the default, with no flag given, is a grid; Read turns it into
  // request.grid.
  command.add_flag("--no-grid", noGrid, "No grid lines");
  command
      .add_option("--mode", mode,
                  "The graphics mode whose resolution and colours the picture has, as /G gives "
                  "it (default: 12, 640 x 480 in 16 colours)")
      ->type_name("N");
  command.add_option("--png", typed.png, "Write the chart to this PNG file, replacing it")
      ->type_name("OUT.png")
      ->required();
}

Result<ChartRequest, Told> ChartOptions::Read(std::ostream& err) const {
  ChartRequest request = typed;
  request.grid = !noGrid;
  // Too many files are refused here, before any listing is opened.
  if (request.files.size() > static_cast<size_t>(engine::kMaxChartFiles)) {
    return Refuse(err, "a chart takes at most 15 files.");
  }
  // An empty element leaves ChartRequest's default, the share price. The match below is exact and
  // case-sensitive, so "Price" is refused.
  if (!element.empty()) {
    constexpr std::pair<std::string_view, engine::ChartElement> kElements[] = {
        {"price", engine::kSharePrice}, {"shares", engine::kShares}, {"balance", engine::kBalance}};
    const auto* found = std::find_if(std::begin(kElements), std::end(kElements),
                                     [this](const auto& known) { return known.first == element; });
    if (found == std::end(kElements)) {
      return Refuse(err, "--element " + element + " is not price, shares or balance.");
    }
    request.element = found->second;
  }
  if (!mode.empty()) {
    // Only one or two digits are accepted, so std::stoi cannot throw or overflow: "7" gives 7,
    // while "012" and "-1" are refused. Whether the number is a known mode is left to RunChart.
    if (!AllDigits(mode) || mode.size() > 2) {
      return Refuse(err, "--mode " + mode + " is not a graphics mode.");
    }
    request.mode = std::stoi(mode);
  }
  return request;
}

// All checks run before anything is drawn: the mode, then the PNG name, then each listing in turn.
// A bad one stops the command before the series are read or the picture is written.
int RunChart(const ChartRequest& request, BatchEnvironment& env) {
  const std::optional<charts::GraphicsMode> mode = charts::FindGraphicsMode(request.mode);
  if (!mode) {
    Tell(env.err, "--mode " + std::to_string(request.mode) + " is not a graphics mode (error" +
                      ErrorText(charts::kBadScreenMode) + ").");
    return kWrongCommandLine;
  }
  if (RefusedAsDataFile(request.png, env.err)) return kWrongCommandLine;
  for (const std::string& name : request.files) {
    const Result<void, engine::SeriesRefusal> checked = engine::CheckListing(env.files, name, true);
    if (!checked) {
      Tell(env.err, RefusalText(checked.failure()));
      // An illegal path is a fault of the command line (exit 1). A listing that cannot be accessed
      // or is not a saved listing is a fault of the data (exit 2).
      return checked.failure().problem == engine::SeriesProblem::kIllegalName ? kWrongCommandLine
                                                                              : kWrongData;
    }
  }

  const engine::SeriesChoices reading{request.element, request.percentChange, request.changesOnly};
  const engine::ChartSeriesResult read = engine::ReadChartSeries(env.files, request.files, reading);
  // Reading can still give no series even when every listing passed the check. RefusalText then
  // asks for at least one input file, and the data are blamed.
  if (!read) {
    Tell(env.err, RefusalText(read.failure()));
    return kWrongData;
  }
  const engine::ChartData& data = *read;
  const charts::ChartChoices choices{request.element, request.percentChange, request.changesOnly,
                                     request.grid};
  const Result<charts::Canvas> canvas = charts::DrawChartPicture(data, choices, request.mode);
  // The mode was found above, yet drawing can still refuse it; the canvas's error code is printed
  // as the mode's.
  if (!canvas) {
    Tell(env.err, "--mode " + std::to_string(request.mode) + " is not a graphics mode (error" +
                      ErrorText(canvas.error()) + ").");
    return kWrongCommandLine;
  }
  charts::PngOptions options;
  if (mode->height == kShortScreenLines) options.scaleY = 2;
  if (mode->width == kNarrowScreenColumns) options.scaleX = 2;
  // A failed write is a data fault (exit 2), told with the platform's error number and words.
  if (Status written = charts::WritePng(env.files, request.png, *canvas, options); !written) {
    Tell(env.err, "The file " + request.png + " cannot be written (error" +
                      platform::ErrorNumberAndWords(written.error()) + ").");
    return kWrongData;
  }
  return kDone;
}

}  // namespace kestra::batch
