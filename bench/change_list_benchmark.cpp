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
#include "engine/data_directory.h"
#include "engine/index_creation.h"
#include "file_commands/program_tables.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "records/free_list.h"
#include "records/record_layouts.h"
#include "shell/program.h"
#include "toolbox/ui.h"
#include "transaction_entry/transaction_commands.h"

namespace {

using namespace kestra;

constexpr int kTransactions = 100'000;

// A file of transactions written in shuffled date order, as imports and late entries leave it.
std::string WriteFile() {
  std::string dir = std::filesystem::temp_directory_path().string() + "/kestra-bench-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so dir then names the directory it created.
  if (mkdtemp(dir.data()) == nullptr) std::abort();
  std::vector<int> order(kTransactions);
  for (int i = 0; i < kTransactions; ++i) order[static_cast<size_t>(i)] = i;
  // The fixed seed gives every run the same shuffled order.
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  platform::LocalFiles files(dir);
  if (!engine::CreateEmptyIndex(files)) std::abort();
  auto file =
      records::RecordFile::Open(files, "FUND.dat", records::FileMode::kRecords,
                                platform::Access::kReadWrite, records::kTransactionRecordLength);
  if (!file) std::abort();
  (void)records::AllocateRecord(*file, records::kFileVersion);
  for (int i = 0; i < kTransactions; ++i) {
    const int k = order[static_cast<size_t>(i)];
    records::TransactionRecord t;
    // There are two transactions to a date, told apart by sequence. For example, k = 4 and k = 5
    // both get 19000103, with sequence 0 and 1.
    t.date = 19000101 + k / 2;
    t.sequence = static_cast<int16_t>(k % 2);
    t.description = "Purchase ";
    t.amount = 100.0 + k;
    t.price = 10.25;
    t.shares = t.amount / t.price;
    if (!file->WriteRecord(i + 2, records::EncodeTransactionRecord(t))) std::abort();
  }
  return dir;
}

void BM_BuildChangeList(benchmark::State& state) {
  const std::string dir = WriteFile();
  platform::LocalFiles files(dir);
  // A fixed clock and a headless console let the Program run without a terminal.
  platform::FixedClock clock(platform::DateTime{});
  console::HeadlessConsole headless;
  console::Display display(headless);
  toolbox::Ui ui(display);
  shell::Program program(clock, files, ui);
  auto directory = engine::DataDirectory::Open(files, engine::Access::kReadWrite);
  if (!directory) std::abort();
  program.session.directory.emplace(std::move(*directory));
  auto fund = program.session.directory->OpenInvestment(
      engine::IndexEntry{records::NameKey("fund"), "", 0}, engine::Access::kReadWrite);
  if (!fund) std::abort();
  program.session.investment.emplace(std::move(*fund));
  for (auto _ : state) {
    // The keys are reloaded in every iteration, as the command does, so loading and sorting them
    // count in the measured time.
    if (!file_commands::LoadTransactionKeys(program)) std::abort();
    auto lines = transaction_entry::BuildChangeList(program);
    // The run aborts unless the list has exactly one line per transaction.
    if (!lines || lines->size() != kTransactions) std::abort();
    benchmark::DoNotOptimize(lines->data());
  }
  state.SetItemsProcessed(state.iterations() * kTransactions);
  // The investment and the directory are released before their files are deleted.
  program.session.investment.reset();
  program.session.directory.reset();
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_BuildChangeList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
