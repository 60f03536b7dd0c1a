// Imports of 100,000 and 1,000,000 records into one investment through the core the menu
// command uses: one block, every record stored (into an empty file), and the same download
// again with every record refused as a duplicate. The time per record should not grow with
// the size of the download. Each figure is also given as a multiple of a plain read of the
// download.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data_directory.h"
#include "engine/quotation_import.h"
#include "platform/file_services.h"
#include "records/record_layouts.h"
#include "values/dates.h"

namespace {

using namespace kestra;

// Every block into the investment BENCH.
class BenchDecider final : public engine::BlockDecider {
 public:
  engine::BlockDecision Decide(const engine::BlockHeader&,
                               const engine::TargetRefusal* refusal) override {
    if (refusal != nullptr) std::abort();
    return {engine::BlockChoice::kImport, "bench"};
  }
};  // namespace

// A directory with kestra.dat naming BENCH and a download of `count` records: price updates,
// purchases and sales in turn, three to a date.
std::string MakeDirectory(int64_t count) {
  std::string dir = std::filesystem::temp_directory_path().string() + "/kestra-bench-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) std::abort();
  {
    records::IndexRecord header;
    records::IndexBytes bytes = records::EncodeIndexRecord(header);
    records::PutInt32(bytes, 2, records::kEndOfChain);
    records::IndexRecord entry;
    entry.name = records::NameKey("bench");
    const records::IndexBytes entryBytes = records::EncodeIndexRecord(entry);
    std::ofstream index(dir + "/kestra.dat", std::ios::binary);
    index.write(bytes.data(), bytes.size());
    index.write(entryBytes.data(), entryBytes.size());
  }
  std::ofstream source(dir + "/quotes.txt", std::ios::binary);
  source << "Data Retrieval\r\n" << count << ",BENCH\r\n";
  for (int64_t i = 0; i < count; ++i) {
    // Real dates, 28 days a month, three records to a date.
    const int64_t k = i / 3;
    const int64_t date =
        values::StoredDate(static_cast<int>(1900 + k / 336), static_cast<int>(1 + k / 28 % 12),
                           static_cast<int>(1 + k % 28));
    switch (i % 3) {
      case 0:
        source << date << ",10.25,0,0\r\n";
        break;
      case 1:
        source << date << ",10.25,1000,0\r\n";
        break;
      default:
        source << date << ",10.25,0,-" << (i % 97) + 1 << "\r\n";
        break;
    }
  }
  return dir;
}

double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The CPU time of a plain sequential read of the download, the best of three: what the figures
// are divided by, so that they travel between machines.
double PlainReadSeconds(const std::string& path) {
  double best = 1e9;
  std::vector<char> piece(1 << 16);
  for (int round = 0; round < 3; ++round) {
    const double start = CpuSeconds();
    std::ifstream in(path, std::ios::binary);
    size_t bytes = 0;
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
      bytes += static_cast<size_t>(in.gcount());
    }
    benchmark::DoNotOptimize(bytes);
    best = std::min(best, CpuSeconds() - start);
  }
  return std::max(best, 1e-6);
}

struct Run {
  explicit Run(const std::string& dir) : files(dir) {}
  engine::ImportOutcome Import() {
    auto directory = engine::DataDirectory::Open(files, engine::Access::kReadOnly);
    if (!directory) std::abort();
    return engine::ImportQuotations(files, engine::LookupIn(*directory), "quotes.txt",
                                    engine::ImportOptions{}, decider);
  }

  platform::LocalFiles files;
  BenchDecider decider;
};

void BM_ImportIntoAnEmptyFile(benchmark::State& state) {
  const int64_t count = state.range(0);
  const std::string dir = MakeDirectory(count);
  Run run(dir);
  const double plainRead = PlainReadSeconds(dir + "/quotes.txt");
  double importing = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(dir + "/BENCH.dat");
    state.ResumeTiming();
    const double start = CpuSeconds();
    const engine::ImportOutcome outcome = run.Import();
    importing += CpuSeconds() - start;
    if (!outcome.Complete() || outcome.blocks.at(0).stored != count) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["x_plain_read"] = importing / static_cast<double>(state.iterations()) / plainRead;
  std::filesystem::remove_all(dir);
}

void BM_ImportAgainEveryRecordADuplicate(benchmark::State& state) {
  const int64_t count = state.range(0);
  const std::string dir = MakeDirectory(count);
  Run run(dir);
  if (run.Import().blocks.at(0).stored != count) std::abort();
  const double plainRead = PlainReadSeconds(dir + "/quotes.txt");
  const double start = CpuSeconds();
  for (auto _ : state) {
    const engine::ImportOutcome outcome = run.Import();
    if (!outcome.Complete() || outcome.blocks.at(0).duplicates != count) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["x_plain_read"] =
      (CpuSeconds() - start) / static_cast<double>(state.iterations()) / plainRead;
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_ImportIntoAnEmptyFile)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportAgainEveryRecordADuplicate)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
