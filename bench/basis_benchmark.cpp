// The basis worksheet over a long history under each method: 50,000 purchases and 20,000 sales,
// and the same history doubled (continued for as long again). Methods 1, 3 and 4 should take
// about twice as long on the doubled history; methods 2 and 5 sort the lot table at every sale
// and grow faster.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/basis_ledger.h"
#include "engine/investment_reading.h"
#include "engine/loaders.h"
#include "platform/file_services.h"
#include "records/record_file.h"
#include "records/record_layouts.h"

namespace {

using kestra::engine::BasisLedger;
using kestra::engine::BasisMethod;

struct Tx {
  int32_t date;
  double amount;
  double price;
  double shares;
};

// One transaction a day (months of 28 days from 1700) in weekly cycles of five purchases of
// $1000 and two sales of 200 shares, at prices between 8 and 15 that wander from day to day.
// The holding grows by about 100 shares a week.
std::vector<Tx> History(int cycles) {
  std::vector<Tx> txs;
  txs.reserve(static_cast<size_t>(cycles) * 7);
  for (int day = 0; day < cycles * 7; ++day) {
    const int32_t date = (1700 + day / 336) * 10000 + (day / 28 % 12 + 1) * 100 + day % 28 + 1;
    const double price = 8 + (day * 37 % 700) / 100.0;
    const bool sale = day % 7 == 2 || day % 7 == 6;
    txs.push_back(sale ? Tx{date, -200 * price, price, 200} : Tx{date, 1000, price, 0});
  }
  return txs;
}

double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The CPU time of reading the history as an investment file and sorting its keys, every record
// read once in key order: what the worksheet is measured against (the best of three).
double ReadAndSortSeconds(const std::vector<Tx>& txs) {
  using namespace kestra;
  std::string dir = (std::filesystem::temp_directory_path() / "kestra-bench-XXXXXX").string();
  if (::mkdtemp(dir.data()) == nullptr) std::abort();
  std::string file(records::kTransactionRecordLength, '\0');
  records::PutInt16({file.data(), file.size()}, 0, records::kFileVersion);
  records::PutInt32({file.data(), file.size()}, 2, records::kEndOfChain);
  for (const Tx& tx : txs) {
    records::TransactionRecord t;
    t.date = tx.date;
    t.description = "Trade    ";
    t.amount = tx.amount;
    t.price = tx.price;
    t.shares = tx.shares;
    const records::TransactionBytes bytes = records::EncodeTransactionRecord(t);
    file.append(bytes.begin(), bytes.end());
  }
  std::ofstream(dir + "/FUND.dat", std::ios::binary)
      .write(file.data(), static_cast<std::streamsize>(file.size()));
  platform::LocalFiles files(dir);
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    const double start = CpuSeconds();
    auto opened =
        records::RecordFile::Open(files, "FUND.dat", records::FileMode::kRecords,
                                  platform::Access::kRead, records::kTransactionRecordLength);
    if (!opened) std::abort();
    auto keys = engine::LoadTransactionKeys(*opened);
    if (!keys) std::abort();
    double sum = 0;
    for (const engine::TransactionKey& key : *keys) {
      auto t = engine::ReadTransaction(*opened, key.recordNumber);
      if (t) sum += t->amount;
    }
    benchmark::DoNotOptimize(sum);
    best = std::min(best, CpuSeconds() - start);
  }
  std::filesystem::remove_all(dir);
  return std::max(best, 1e-6);
}

void BM_BasisWorksheet(benchmark::State& state) {
  const auto method = static_cast<BasisMethod>(state.range(0));
  const std::vector<Tx> txs = History(static_cast<int>(state.range(1)));
  const double readAndSort = ReadAndSortSeconds(txs);
  const double start = CpuSeconds();
  int64_t rows = 0;
  for (auto _ : state) {
    BasisLedger ledger(method);
    for (const Tx& tx : txs) {
      double amount = tx.amount;
      double shares = tx.shares;
      rows += static_cast<int64_t>(
          ledger.ProcessTransaction(tx.date, "Trade    ", amount, tx.price, shares).size());
    }
    if (ledger.unmatched()) state.SkipWithError("a sale was unmatched");
    benchmark::DoNotOptimize(ledger.ComputeRemainingBasis(29991231));
  }
  const double perRun = (CpuSeconds() - start) / static_cast<double>(state.iterations());
  state.counters["x_read_and_sort"] = perRun / readAndSort;
  state.SetLabel(std::string(kestra::engine::BasisMethodName(method)));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(txs.size()));
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BasisWorksheet)
    ->ArgsProduct({{1, 2, 3, 4, 5}, {10'000, 20'000}})
    ->ArgNames({"method", "weeks"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
