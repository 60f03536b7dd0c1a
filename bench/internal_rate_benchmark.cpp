// The internal rate of return over a million cash flows: a table that settles in a few rounds,
// and one that never settles and so takes all 25 passes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/internal_rate.h"

namespace {

using kestra::engine::CashFlow;

constexpr int32_t kFirstDay = 2438762;  // 1 January 1965
constexpr int32_t kEndDay = kFirstDay + 10'957;

// Thirty years of purchases, about ninety a day, and a terminal value; with `terminal` false
// the money only goes in and the iteration never settles.
std::vector<CashFlow> Portfolio(bool terminal) {
  std::vector<CashFlow> flows;
  flows.reserve(1'000'000);
  double paid = 0;
  for (int i = 0; i < 999'999; ++i) {
    const int32_t day = kFirstDay + static_cast<int32_t>(int64_t{i} * 10'957 / 1'000'000);
    flows.push_back(CashFlow{100.0 + i % 50, day, 0});
    paid += flows.back().amount;
  }
  flows.push_back(CashFlow{terminal ? -3 * paid : 0.0, kEndDay, 0});
  return flows;
}

void BM_InternalRateSettles(benchmark::State& state) {
  std::vector<CashFlow> flows = Portfolio(true);
  for (auto _ : state) {
    float guess = 0;
    benchmark::DoNotOptimize(kestra::engine::InternalRate(guess, kEndDay, flows));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(flows.size()));
}
BENCHMARK(BM_InternalRateSettles)->Unit(benchmark::kMillisecond);

void BM_InternalRateAllRounds(benchmark::State& state) {
  std::vector<CashFlow> flows = Portfolio(false);
  for (auto _ : state) {
    float guess = 0;
    benchmark::DoNotOptimize(kestra::engine::InternalRate(guess, kEndDay, flows));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(flows.size()) * 25);
}
BENCHMARK(BM_InternalRateAllRounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
