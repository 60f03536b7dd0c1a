// Saved listings as charts read them: the batch command `chart`, in process, on files held in
// memory, for each element (price, shares, balance), as values and as % change.
//
// Input (see fuzz_files.h): the default file is a.csv, a saved listing; every other file is
// another listing charted with it, in the order given, e.g.
// "<growth.csv>\n#file sp_500.csv\n<sp_500.csv>".
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "fuzz_files.h"
#include "platform/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestra;
  fuzz::MemoryFiles files;
  std::vector<std::string> chart = {"chart"};
  for (const fuzz::InputFile& file : fuzz::SplitInput(fuzz::AsText(data, size), "a.csv")) {
    files.Put(file.name, file.bytes);
    if (chart.size() <= 15) chart.push_back(file.name);
  }
  platform::FixedClock clock{platform::DateTime{2025, 1, 31, 9, 5, 7}};
  std::ostringstream out;
  std::ostringstream err;
  batch::BatchEnvironment env{files, clock, out, err};
  const std::vector<std::vector<std::string>> choices = {
      {"--element", "price", "--mode", "12"},
      {"--element", "shares", "--percent", "--mode", "2"},
      {"--element", "balance", "--changes-only", "--no-grid", "--mode", "3"},
      {"--element", "price", "--changes-only", "--percent", "--mode", "1"},
  };
  for (const std::vector<std::string>& choice : choices) {
    std::vector<std::string> args = chart;
    args.insert(args.end(), choice.begin(), choice.end());
    args.insert(args.end(), {"--png", "chart.png"});
    (void)batch::RunBatch(args, env);
  }
  return 0;
}
