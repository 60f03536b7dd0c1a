// The Change list of a 100,000-transaction file, built as Transactions/Change builds it: the
// keys loaded and sorted, every record read and formatted into its line.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "console/display.h"
#include "console/headless_console.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "records/file_table.h"
#include "records/free_list.h"
#include "records/record_layouts.h"
#include "shell/program.h"
#include "store/program_tables.h"
#include "toolbox/ui.h"
#include "transactions/transaction_commands.h"

namespace {

using namespace kestra;

constexpr int kTransactions = 100'000;

// A file of transactions written in shuffled date order, as imports and late entries leave it.
std::string WriteFile() {
  std::string dir = std::filesystem::temp_directory_path().string() + "/kestra-bench-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) std::abort();
  std::vector<int> order(kTransactions);
  for (int i = 0; i < kTransactions; ++i) order[static_cast<size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  platform::LocalFiles files(dir);
  records::FileTable table(files);
  table.OpenRecordFile(records::kInvestmentSlot, "FUND.dat", "R", "RW", "",
                       records::kTransactionRecordLength);
  (void)records::AllocateRecord(table, records::kInvestmentSlot, records::kFileVersion);
  for (int i = 0; i < kTransactions; ++i) {
    const int k = order[static_cast<size_t>(i)];
    records::TransactionRecord t;
    t.date = 19000101 + k / 2;
    t.sequence = static_cast<int16_t>(k % 2);
    t.description = "Purchase ";
    t.amount = 100.0 + k;
    t.price = 10.25;
    t.shares = t.amount / t.price;
    if (!table.WriteRecord(records::kInvestmentSlot, i + 2, records::EncodeTransactionRecord(t))) {
      std::abort();
    }
  }
  (void)table.Close(records::kInvestmentSlot);
  return dir;
}

void BM_BuildChangeList(benchmark::State& state) {
  const std::string dir = WriteFile();
  platform::LocalFiles files(dir);
  platform::FixedClock clock(platform::DateTime{});
  console::HeadlessConsole headless;
  console::Display display(headless);
  toolbox::Ui ui(display);
  shell::Program program(clock, files, ui);
  program.session.table.OpenRecordFile(records::kInvestmentSlot, "FUND.dat", "R", "RW", "",
                                       records::kTransactionRecordLength);
  for (auto _ : state) {
    if (!store::LoadTransactionKeys(program)) std::abort();
    auto lines = transactions::BuildChangeList(program);
    if (!lines || lines->size() != kTransactions) std::abort();
    benchmark::DoNotOptimize(lines->data());
  }
  state.SetItemsProcessed(state.iterations() * kTransactions);
  (void)program.session.table.CloseAll();
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_BuildChangeList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
