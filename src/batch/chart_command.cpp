// kestra chart: the series read from saved listings as the Graphs command reads them, drawn on
// the canvas of a graphics mode and written as a PNG picture.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "batch/batch_directory.h"
#include "batch/batch_run.h"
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
    case engine::SeriesProblem::kNoSeries:
      break;
  }
  return "You must select at least 1 input file";
}

}  // namespace

int RunChart(const ChartRequest& request, BatchEnvironment& env) {
  const std::optional<charts::GraphicsMode> mode = charts::FindGraphicsMode(request.mode);
  if (!mode) {
    Tell(env.err, "--mode " + std::to_string(request.mode) + " is not a graphics mode (error" +
                      ErrorText(charts::kBadScreenMode) + ").");
    return kWrongCommandLine;
  }
  if (records::EndsInDat(request.png)) {
    Tell(env.err, "Illegal pathname: " + request.png);
    return kWrongCommandLine;
  }
  for (const std::string& name : request.files) {
    if (const std::optional<engine::SeriesRefusal> refusal =
            engine::CheckListing(env.files, name, true)) {
      Tell(env.err, RefusalText(*refusal));
      return refusal->problem == engine::SeriesProblem::kIllegalName ? kWrongCommandLine
                                                                     : kWrongData;
    }
  }

  const engine::SeriesChoices reading{request.element, request.percentChange, request.changesOnly};
  const engine::ChartSeriesResult read = engine::ReadChartSeries(env.files, request.files, reading);
  if (const engine::SeriesRefusal* none = std::get_if<engine::SeriesRefusal>(&read)) {
    Tell(env.err, RefusalText(*none));
    return kWrongData;
  }
  const engine::ChartData& data = std::get<engine::ChartData>(read);
  const charts::ChartChoices choices{request.element, request.percentChange, request.changesOnly,
                                     request.grid};
  const Result<charts::Canvas> canvas = charts::DrawChartPicture(data, choices, request.mode);
  if (!canvas) {
    Tell(env.err, "--mode " + std::to_string(request.mode) + " is not a graphics mode (error" +
                      ErrorText(canvas.error()) + ").");
    return kWrongCommandLine;
  }
  charts::PngOptions options;
  if (mode->height == kShortScreenLines) options.scaleY = 2;
  if (mode->width == kNarrowScreenColumns) options.scaleX = 2;
  if (Status written = charts::WritePng(env.files, request.png, *canvas, options); !written) {
    Tell(env.err, "The file " + request.png + " cannot be written (error" +
                      platform::ErrorNumberAndWords(written.error()) + ").");
    return kWrongData;
  }
  return kDone;
}

}  // namespace kestra::batch
