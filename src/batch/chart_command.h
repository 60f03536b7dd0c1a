// kestra chart FILE... [--element price|shares|balance] [--changes-only] [--percent]
//                      [--no-grid] [--mode N] --png OUT.png
// A chart of saved listings drawn in a graphics mode's resolution and colours and written as a
// PNG picture (the 200-line modes' pixels twice as tall, as their screens showed them).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "engine/chart_series.h"
#include "values/result.h"

namespace CLI {
class App;
}

namespace kestra::batch {

// The saved listings, the dialog's choices, the graphics mode (as /G numbers it), the picture.
struct ChartRequest {
  std::vector<std::string> files;
  engine::ChartElement element = engine::kSharePrice;
  bool changesOnly = false;
  bool percentChange = false;
  bool grid = true;
  int mode = 12;
  std::string png;
};

struct ChartOptions {
  using Request = ChartRequest;
  Request typed;  // what is taken as typed
  std::string element;
  bool noGrid = false;
  std::string mode;

  void AddTo(CLI::App& command);
  Result<ChartRequest, Told> Read(std::ostream& err) const;
};

int RunChart(const ChartRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch
