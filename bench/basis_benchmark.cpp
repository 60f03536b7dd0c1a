// The basis worksheet over a long history under each method: 50,000 purchases and 20,000 sales,
// and the same history doubled (continued for as long again). Methods 1, 3 and 4 should take
// about twice as long on the doubled history; methods 2 and 5 sort the lot table at every sale
// and grow faster.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/basis_ledger.h"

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

void BM_BasisWorksheet(benchmark::State& state) {
  const auto method = static_cast<BasisMethod>(state.range(0));
  const std::vector<Tx> txs = History(static_cast<int>(state.range(1)));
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
