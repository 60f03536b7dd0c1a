// kestra chart: the series read from saved listings as the Graphs command reads them, drawn on
// the canvas of a graphics mode and written as a PNG picture.
#include <string>
#include <vector>

#include "batch/batch_program.h"
#include "batch/batch_run.h"
#include "charts/chart_series.h"
#include "charts/draw_chart.h"
#include "charts/graphics_modes.h"
#include "charts/png_export.h"
#include "platform/error_codes.h"
#include "records/file_table.h"
#include "records/record_layouts.h"

namespace kestra::batch {

namespace {

// The 640 x 200 screens had pixels about twice as tall as wide; the 320 x 200 ones about as
// tall as wide, so their pictures are doubled both ways.
constexpr int kShortScreenLines = 200;
constexpr int kNarrowScreenColumns = 320;

}  // namespace

int RunChart(const ChartRequest& request, BatchEnvironment& env) {
  BatchProgram batch(env, std::nullopt);
  records::FileTable& table = batch.program().table;
  const std::optional<charts::GraphicsMode> mode = charts::FindGraphicsMode(request.mode);
  if (!mode) {
    batch.Tell("--mode " + std::to_string(request.mode) + " is not a graphics mode (error" +
               ErrorText(charts::kBadScreenMode) + ").");
    return kWrongCommandLine;
  }
  if (records::EndsInDat(request.png)) {
    batch.Tell("Illegal pathname: " + request.png);
    return kWrongCommandLine;
  }
  for (const std::string& name : request.files) {
    if (records::EndsInDat(name)) {
      batch.Tell("Illegal pathname: " + name);
      return kWrongCommandLine;
    }
    // Opened for input, a missing file would be created.
    if (!env.files.Exists(name) || !charts::CanOpenListing(table, name)) {
      batch.Tell("Can't access " + name);
      return kWrongData;
    }
    if (!charts::IsSavedListing(table, name)) {
      batch.Tell(name + " is not a saved listing: charts are drawn from listings saved with " +
                 "kestra list NAME --csv --out FILE, or List to a file.");
      return kWrongData;
    }
  }

  const charts::ChartData data = charts::ReadChartSeries(
      table, request.files, request.element, request.percentChange, request.changesOnly);
  (void)table.CloseAll();
  if (data.series.empty()) {
    batch.Tell("You must select at least 1 input file");
    return kWrongData;
  }
  const charts::ChartChoices choices{request.element, request.percentChange, request.changesOnly,
                                     request.grid};
  const Result<charts::Canvas> canvas = charts::DrawChartPicture(data, choices, request.mode);
  if (!canvas) {
    batch.Tell("--mode " + std::to_string(request.mode) + " is not a graphics mode (error" +
               ErrorText(canvas.error()) + ").");
    return kWrongCommandLine;
  }
  charts::PngOptions options;
  if (mode->height == kShortScreenLines) options.scaleY = 2;
  if (mode->width == kNarrowScreenColumns) options.scaleX = 2;
  if (Status written = charts::WritePng(env.files, request.png, *canvas, options); !written) {
    batch.Tell("The file " + request.png + " cannot be written (error" +
               platform::ErrorNumberAndWords(written.error()) + ").");
    return kWrongData;
  }
  return kDone;
}

}  // namespace kestra::batch
