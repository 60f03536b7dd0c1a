// Start-up of the menus' program to its first screen on an index of 1,000 investments: the
// configuration read, the index opened and checked, the main screen drawn; then Ctrl+X. The
// CPU time of a run is also given as a multiple of a plain read of kestra.dat.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/display.h"
#include "console/headless_console.h"
#include "console/keys.h"
#include "kestra/main_program.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "records/record_layouts.h"
#include "shell/program.h"
#include "toolbox/ui.h"

namespace {

using namespace kestra;

std::string MakeIndex(int investments) {
  std::string dir = (std::filesystem::temp_directory_path() / "kestra-bench-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) std::abort();
  std::string index(records::kIndexRecordLength, '\0');
  records::PutInt16({index.data(), index.size()}, 0, records::kFileVersion);
  records::PutInt32({index.data(), index.size()}, 2, records::kEndOfChain);
  for (int n = 0; n < investments; ++n) {
    records::IndexRecord record;
    // In reverse name order, so that the index table's sort has work to do.
    record.name = records::NameKey("F" + std::to_string(100000 + investments - n));
    record.description = std::string(records::kIndexDescriptionLength, ' ');
    const records::IndexBytes bytes = records::EncodeIndexRecord(record);
    index.append(bytes.begin(), bytes.end());
  }
  std::ofstream(dir + "/kestra.dat", std::ios::binary)
      .write(index.data(), static_cast<std::streamsize>(index.size()));
  return dir;
}

double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double PlainReadSeconds(const std::string& path) {
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const double start = CpuSeconds();
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    benchmark::DoNotOptimize(bytes.data());
    best = std::min(best, CpuSeconds() - start);
  }
  return std::max(best, 1e-6);
}

void BM_StartUpOnAThousandInvestments(benchmark::State& state) {
  const std::string dir = MakeIndex(1000);
  const double plainRead = PlainReadSeconds(dir + "/kestra.dat");
  const double start = CpuSeconds();
  for (auto _ : state) {
    platform::LocalFiles files(dir);
    platform::FixedClock clock(platform::DateTime{2000, 1, 1, 12, 0, 0});
    console::HeadlessConsole console(console::ScreenSize{80, 25});
    console::Display display(console);
    toolbox::Ui ui(display);
    shell::Program program(clock, files, ui);
    console.Press(console::CtrlKey('x'));
    if (shell::RunKestra(program, "/NS") != 0) std::abort();
  }
  const double perRun = (CpuSeconds() - start) / static_cast<double>(state.iterations());
  state.counters["x_plain_read"] = perRun / plainRead;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartUpOnAThousandInvestments)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
