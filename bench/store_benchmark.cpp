// How close the record store comes to the machine: a million transactions written through
// AllocateRecord, read back record by record, and the same file read with plain read() calls;
// the transaction keys of a million-record file loaded and sorted, in date order and shuffled.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/loaders.h"
#include "platform/file_services.h"
#include "records/file_table.h"
#include "records/free_list.h"
#include "records/record_layouts.h"

namespace {

using namespace kestra;

// Every benchmark here reports items against this count, whether it writes, reads or loads keys.
constexpr int kTransactions = 1'000'000;
constexpr int kSlot = 2;  // the file table's slot the file is open in

// Created on the first call and shared by all benchmarks through the function-local static. `main`
// removes it after the runs. The process aborts if no directory can be made.
const std::string& Directory() {
  static const std::string dir = [] {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/kestra-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return dir;
}

// The date cycles through the integers 19900101 to 19900128 and the sequence wraps at 100. For i =
// 0 the amount is 100 and the shares are 100 / 10.5.
records::TransactionBytes SampleRecord(int i) {
  records::TransactionRecord t;
  t.date = 19900101 + i % 28;
  t.sequence = static_cast<int16_t>(i % 100);
  t.description = "Purchase";
  t.amount = 100.0 + i;
  t.price = 10.5;
  t.shares = t.amount / t.price;
  return records::EncodeTransactionRecord(t);
}

// Deleting first makes each run grow a fresh file through the allocator. The delete's result is
// ignored because on the first run there is nothing to delete.
void WriteFile(const char* name) {
  platform::LocalFiles files(Directory());
  (void)files.Delete(name);
  records::FileTable table(files);
  table.OpenRecordFile(kSlot, name, "R", "RW", "", records::kTransactionRecordLength);
  for (int i = 0; i < kTransactions; ++i) {
    auto n = records::AllocateRecord(*table.File(kSlot), records::kFileVersion);
    const auto bytes = SampleRecord(i);
    // Any failure to allocate or write aborts, so a timing never covers a short file.
    if (!n || !table.WriteRecord(kSlot, *n, bytes)) std::abort();
  }
  (void)table.Close(kSlot);
}

void BM_WriteThroughAllocateRecord(benchmark::State& state) {
  for (auto _ : state) WriteFile("written.dat");
  state.SetItemsProcessed(state.iterations() * kTransactions);
}

// The comma expression writes read.dat exactly once, on the first call, and both read benchmarks
// then share it.
const char* ReadFileName() {
  static const bool written = (WriteFile("read.dat"), true);
  (void)written;
  return "read.dat";
}

// The file is reopened on each iteration, so the timing includes opening it. Records are numbered
// from 1 to the store's own count.
void BM_ReadRecordsThroughTheStore(benchmark::State& state) {
  const char* name = ReadFileName();
  platform::LocalFiles files(Directory());
  for (auto _ : state) {
    records::FileTable table(files);
    table.OpenRecordFile(kSlot, name, "R", "R", "", records::kTransactionRecordLength);
    const int32_t count = *table.RecordCount(kSlot);
    std::vector<records::TransactionBytes> all(static_cast<size_t>(count));
    for (int32_t n = 1; n <= count; ++n) {
      if (!table.ReadRecord(kSlot, n, all[static_cast<size_t>(n - 1)])) {
        std::abort();
      }
    }
    benchmark::DoNotOptimize(all.data());
  }
  state.SetItemsProcessed(state.iterations() * kTransactions);
}

void BM_PlainSequentialRead(benchmark::State& state) {
  const std::string path = Directory() + "/" + ReadFileName();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    // The buffer has room for one record more than the transactions. Reads go in 128 KiB pieces.
    // Once it is full, the requested size is 0, `read` returns 0, and the loop ends; it also ends
    // at end of file or on error.
    std::vector<char> all(static_cast<size_t>(kTransactions + 1) *
                          records::kTransactionRecordLength);
    size_t done = 0;
    for (ssize_t n; (n = ::read(fd, all.data() + done,
                                std::min<size_t>(128 * 1024, all.size() - done))) > 0;) {
      done += static_cast<size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(all.data());
  }
  state.SetItemsProcessed(state.iterations() * kTransactions);
}

// A million transactions three to a day, in date order as files grow, or shuffled.
const char* KeysFileName(bool shuffled) {
  // Builds both key files once. One record is allocated, then records are written directly from
  // number 2 on. Keys rise with k, three per date value, with sequences 0–2.
  static const bool written = [] {
    std::vector<int> order(kTransactions);
    for (int i = 0; i < kTransactions; ++i) order[static_cast<size_t>(i)] = i;
    std::mt19937 random(42);
    for (const char* name : {"inorder.dat", "shuffled.dat"}) {
      platform::LocalFiles files(Directory());
      records::FileTable table(files);
      table.OpenRecordFile(kSlot, name, "R", "RW", "", records::kTransactionRecordLength);
      (void)records::AllocateRecord(*table.File(kSlot), records::kFileVersion);
      for (int i = 0; i < kTransactions; ++i) {
        const int k = order[static_cast<size_t>(i)];
        records::TransactionRecord t;
        t.date = 19000101 + k / 3;
        t.sequence = static_cast<int16_t>(k % 3);
        if (!table.WriteRecord(kSlot, i + 2, records::EncodeTransactionRecord(t))) {
          std::abort();
        }
      }
      (void)table.Close(kSlot);
      // The first pass wrote the identity order to inorder.dat. Shuffling here gives shuffled.dat
      // a permutation, and the fixed seed makes it the same on every run.
      std::shuffle(order.begin(), order.end(), random);
    }
    return true;
  }();
  (void)written;
  return shuffled ? "shuffled.dat" : "inorder.dat";
}

// Argument 0 loads the date-ordered file and 1 the shuffled one. A key count other than the
// million written aborts the run.
void BM_LoadAndSortTransactionKeys(benchmark::State& state) {
  const char* name = KeysFileName(state.range(0) != 0);
  platform::LocalFiles files(Directory());
  for (auto _ : state) {
    auto file =
        records::RecordFile::Open(files, name, records::FileMode::kRecords, platform::Access::kRead,
                                  records::kTransactionRecordLength);
    if (!file) std::abort();
    auto keys = engine::LoadTransactionKeys(*file);
    if (!keys || keys->size() != kTransactions) std::abort();
    benchmark::DoNotOptimize(keys->data());
  }
  state.SetLabel(state.range(0) != 0 ? "shuffled" : "in date order");
  state.SetItemsProcessed(state.iterations() * kTransactions);
}

BENCHMARK(BM_WriteThroughAllocateRecord)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadRecordsThroughTheStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSequentialRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndSortTransactionKeys)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// A hand-written main instead of BENCHMARK_MAIN, so that the shared directory is removed only
// after every benchmark has run.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Directory());
  return 0;
}
