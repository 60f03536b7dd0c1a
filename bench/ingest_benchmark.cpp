// kestra import-csv of a generated history of 100,000, 200,000 and 1,000,000 transactions in
// kestra's own CSV (purchases, reinvestments and price updates, three to a date) into an empty
// investment: the whole file read, checked and stored through the one writer, its writes grouped.
// The time per transaction should not grow with the size of the file (200,000 take twice as long
// as 100,000), and stay within a microsecond at 1,000,000 in a release build.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "batch/batch_run.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "records/record_layouts.h"

namespace {

using namespace kestra;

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
  std::ofstream csv(dir + "/history.csv", std::ios::binary);
  csv << "Investment,Date,Description,Amount,Price,Shares,Kind\n";
  char line[160];
  for (int64_t i = 0; i < count; ++i) {
    const int64_t k = i / 3;  // real dates, 28 days a month
    const int year = static_cast<int>(1900 + k / 336);
    const int month = static_cast<int>(1 + k / 28 % 12);
    const int day = static_cast<int>(1 + k % 28);
    const double price = 10 + static_cast<double>(i % 1000) / 100;
    switch (i % 3) {
      case 0:
        std::snprintf(line, sizeof line, "BENCH,%04d-%02d-%02d,\"Purchase\",1000,%g,0,purchase\n",
                      year, month, day, price);
        break;
      case 1:
        std::snprintf(line, sizeof line,
                      "BENCH,%04d-%02d-%02d,\"Reinvest\",0,%g,1.5,reinvestment\n", year, month, day,
                      price);
        break;
      default:
        std::snprintf(line, sizeof line, "BENCH,%04d-%02d-%02d,\"Price\",0,%g,0,price\n", year,
                      month, day, price);
        break;
    }
    csv << line;
  }
  return dir;
}

void BM_ImportCsvIntoAnEmptyInvestment(benchmark::State& state) {
  const int64_t count = state.range(0);
  const std::string dir = MakeDirectory(count);
  platform::LocalFiles files(dir);
  platform::FixedClock clock{platform::DateTime{2025, 1, 31, 9, 0, 0}};
  std::ostringstream out;
  std::ostringstream err;
  batch::BatchEnvironment env{files, clock, out, err};
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(dir + "/BENCH.dat", std::ios::binary | std::ios::trunc).close();
    out.str("");
    state.ResumeTiming();
    if (batch::RunBatch({"import-csv", "history.csv"}, env) != batch::kDone) std::abort();
  }
  if (out.str() != "BENCH: " + std::to_string(count) + " stored, 0 duplicates, 0 unusable\n") {
    std::abort();
  }
  state.SetItemsProcessed(state.iterations() * count);
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_ImportCsvIntoAnEmptyInvestment)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
