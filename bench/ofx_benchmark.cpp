// An OFX download of 20,000 and 100,000 transactions (ofx_statement.h), 1.x SGML and 2.x XML,
// read into staged records. libofx's own time grows with the square of a statement's
// transactions; read in parts, 100,000 should take five times as long as 20,000, well under a
// minute.
#include <benchmark/benchmark.h>

#include <string>

#include "ingest/ofx_reading.h"
#include "ofx_statement.h"

namespace {

void ReadOfxStatement(benchmark::State& state) {
  const std::string bytes = kestra::bench::OfxStatement(state.range(0), state.range(1) != 0);
  for (auto _ : state) {
    const kestra::ingest::OfxReading reading = kestra::ingest::ReadOfx(bytes);
    if (!reading.refusal.empty()) state.SkipWithError(reading.refusal.c_str());
    benchmark::DoNotOptimize(reading.staging.groups.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ReadOfxStatement)
    ->ArgsProduct({{20000, 100000}, {0, 1}})
    ->ArgNames({"transactions", "xml"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
