// Saved listings as charts read them: the series read and drawn for each element (price,
// shares, balance), as values and as % change, all points or changes only, in modes of each
// resolution; then the batch command `chart`, in process, writing its PNG picture once (the
// picture's encoding is the slow part, and it reads nothing).
//
// Input (see fuzz_files.h): the default file is a.csv, a saved listing; every other file is
// another listing charted with it, in the order given, e.g.
// "<growth.csv>\n#file sp_500.csv\n<sp_500.csv>".
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "chart_command/draw_chart.h"
#include "engine/chart_series.h"
#include "fuzz_files.h"
#include "platform/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestra;
  fuzz::MemoryFiles files;
  std::vector<std::string> names;
  for (const fuzz::InputFile& file : fuzz::PutInput(files, data, size, "a.csv")) {
    if (names.size() < engine::kMaxChartFiles) names.push_back(file.name);
  }

  struct Choice {
    charts::ChartChoices choices;
    int mode;
  };
  const Choice kChoices[] = {
      {{engine::kSharePrice, false, false, true}, 12},
      {{engine::kShares, true, false, true}, 2},
      {{engine::kBalance, false, true, false}, 3},
      {{engine::kSharePrice, true, true, true}, 1},
  };
  for (const Choice& c : kChoices) {
    const engine::ChartSeriesResult read =
        engine::ReadChartSeries(files, names, c.choices.series());
    if (read) {
      (void)engine::ArraysForDrawing(*read);
      (void)charts::DrawChartPicture(*read, c.choices, c.mode);
    }
  }

  platform::FixedClock clock{fuzz::kToday};
  std::ostringstream out;
  std::ostringstream err;
  batch::BatchEnvironment env{files, clock, out, err};
  std::vector<std::string> args = {"chart"};
  args.insert(args.end(), names.begin(), names.end());
  args.insert(args.end(), {"--element", "balance", "--percent", "--png", "chart.png"});
  (void)batch::RunBatch(args, env);
  return 0;
}
