// The reports at scale, through the batch commands that run the menus' code: the listing of one
// investment of 1,000,000 transactions to a comma-separated file, Combined IRR over 100
// investments of 10,000 transactions each, and the rate iteration over a table of 1,000,000
// flows as the reports call it. Each prints transactions (or flows) per second and the peak
// memory of the process so far.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_run.h"
#include "engine/cash_flows.h"
#include "engine/internal_rate.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "records/record_layouts.h"
#include "values/dates.h"

namespace {

using namespace kestra;

// A directory of its own, removed at the end.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestra-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~ScratchDirectory() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A purchase, then three price updates, in turn, about forty to a day from 1980 on; the keys
// are sorted when the file is loaded.
std::string InvestmentFile(int transactions) {
  std::string file(records::kTransactionRecordLength, '\0');
  records::PutInt16({file.data(), file.size()}, 0, records::kFileVersion);
  records::PutInt32({file.data(), file.size()}, 2, records::kEndOfChain);
  file.reserve(file.size() + static_cast<size_t>(transactions) * records::kTransactionRecordLength);
  const int32_t firstDay = values::DayNumber(19800101);
  for (int i = 0; i < transactions; ++i) {
    // Dates repeat where a day holds several transactions; the sequence keeps them apart.
    const int32_t day = firstDay + i / 40;
    int32_t y = 1980 + (day - firstDay) / 366;
    const int32_t date =
        y * 10000 + ((day - firstDay) / 31 % 12 + 1) * 100 + (day - firstDay) % 28 + 1;
    records::TransactionRecord t;
    t.date = date;
    t.sequence = static_cast<int16_t>(i % 30000 + 1);
    const bool purchase = i % 4 == 0;
    t.description = purchase ? "PURCHASE " : "PRICE    ";
    t.amount = purchase ? 100 : 0;
    t.price = 10 + (i % 1000) * 0.01;
    t.shares = 0;
    const records::TransactionBytes bytes = records::EncodeTransactionRecord(t);
    file.append(bytes.begin(), bytes.end());
  }
  return file;
}

// A random history: purchases, sales of part of the holding and price updates at prices that
// wander, so that the portfolio's rate settles only after many rounds.
std::string RandomInvestmentFile(int transactions, unsigned seed) {
  std::string file(records::kTransactionRecordLength, '\0');
  records::PutInt16({file.data(), file.size()}, 0, records::kFileVersion);
  records::PutInt32({file.data(), file.size()}, 2, records::kEndOfChain);
  std::mt19937 random(seed);
  const std::chrono::sys_days firstDay{std::chrono::year{1980} / 1 / 1};
  double price = 20;
  double held = 0;
  for (int i = 0; i < transactions; ++i) {
    const std::chrono::year_month_day date{firstDay + std::chrono::days{i / 3}};
    records::TransactionRecord t;
    t.date = static_cast<int32_t>(int{date.year()} * 10000 + unsigned{date.month()} * 100 +
                                  unsigned{date.day()});
    t.sequence = static_cast<int16_t>(i % 30000 + 1);
    price = std::max(
        1.0, std::round(price * std::exp(std::normal_distribution<double>(0, 0.03)(random)) * 100) /
                 100);
    const int kind = std::uniform_int_distribution<int>(0, 9)(random);
    if (kind < 4 || held < 10) {
      t.description = "PURCHASE ";
      t.amount = std::uniform_int_distribution<int>(100, 5000)(random);
      t.price = price;
      held += std::round(t.amount / price * 1000) / 1000;
    } else if (kind < 6) {
      t.description = "SALE     ";
      t.shares = std::round(held * 300) / 1000;
      t.price = price;
      t.amount = -std::round(t.shares * price * 100) / 100;
      held -= t.shares;
    } else {
      t.description = "PRICE    ";
      t.price = price;
    }
    const records::TransactionBytes bytes = records::EncodeTransactionRecord(t);
    file.append(bytes.begin(), bytes.end());
  }
  return file;
}

void WritePortfolio(const std::string& dir, int investments, int transactions,
                    bool random = false) {
  std::string index(records::kIndexRecordLength, '\0');
  records::PutInt16({index.data(), index.size()}, 0, records::kFileVersion);
  records::PutInt32({index.data(), index.size()}, 2, records::kEndOfChain);
  const std::string same = random ? std::string() : InvestmentFile(transactions);
  for (int n = 0; n < investments; ++n) {
    const std::string file =
        random ? RandomInvestmentFile(transactions, static_cast<unsigned>(n)) : same;
    records::IndexRecord record;
    record.name = records::NameKey("F" + std::to_string(100000 + n));
    record.description = std::string(records::kIndexDescriptionLength, ' ');
    const records::IndexBytes bytes = records::EncodeIndexRecord(record);
    index.append(bytes.begin(), bytes.end());
    WriteBytes(dir + "/F" + std::to_string(100000 + n) + ".dat", file);
  }
  WriteBytes(dir + "/kestra.dat", index);
}

void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Reads a file in pieces, handing each to `take`: the benchmark's own reading adds nothing to
// the peak memory it reports.
template <class Take>
size_t ReadInPieces(const std::string& path, Take take) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> piece(1 << 16);
  size_t total = 0;
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
    const auto got = static_cast<size_t>(in.gcount());
    take(std::string_view(piece.data(), got));
    total += got;
  }
  return total;
}

// FNV-1a over a file's bytes, as hex.
std::string HashOfFile(const std::string& path) {
  uint64_t hash = 14695981039346656037ull;
  ReadInPieces(path, [&hash](std::string_view bytes) {
    for (const char c : bytes) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;
    }
  });
  std::ostringstream text;
  text << std::hex << hash;
  return text.str();
}

double CpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The CPU time of a plain sequential read of every data file, the best of three: what the
// figures are divided by, so that they travel between machines.
double PlainReadSeconds(const std::string& dir) {
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    const double start = CpuSeconds();
    size_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() == ".dat") {
        bytes += ReadInPieces(entry.path().string(), [](std::string_view) {});
      }
    }
    benchmark::DoNotOptimize(bytes);
    best = std::min(best, CpuSeconds() - start);
  }
  return std::max(best, 1e-6);
}

// Runs a batch report to `output` in the directory. Each figure is also given as a multiple of
// the plain read of the same files, and the report's bytes are checked against the hash they
// had when the benchmark was written (the program must never change them); a form that is not
// the old program's (no hash given) is not checked.
void RunBatchReport(benchmark::State& state, const std::string& dir,
                    const std::vector<std::string>& args, int64_t transactions,
                    const std::string& output, const std::string& expectedHash) {
  platform::LocalFiles files(dir);
  platform::FixedClock clock(platform::DateTime{2000, 1, 1, 12, 0, 0});
  std::ostringstream out;
  std::ostringstream err;
  batch::BatchEnvironment env{files, clock, out, err};
  const double plainRead = PlainReadSeconds(dir);
  const double start = CpuSeconds();
  for (auto _ : state) {
    if (batch::RunBatch(args, env) != batch::kDone) state.SkipWithError(err.str().c_str());
  }
  const double perRun = (CpuSeconds() - start) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * transactions);
  state.counters["transactions_per_s"] = benchmark::Counter(
      static_cast<double>(transactions), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["x_plain_read"] = perRun / plainRead;
  ReportPeakMemory(state);
  const std::string hash = HashOfFile(dir + "/" + output);
  state.SetLabel("output " + hash);
  if (!expectedHash.empty() && hash != expectedHash) {
    state.SkipWithError(("the report's bytes changed: " + hash).c_str());
  }
}

// The reports' bytes, by the program before any speed work.
const std::string kListHash = "c57f976270171826";
const std::string kCombinedHash = "757364d80c4e1758";
const std::string kCombinedTenHash = "4cfdbbbea7bc10a7";

void BM_ListMillionTransactionsToAFile(benchmark::State& state) {
  ScratchDirectory dir;
  WritePortfolio(dir.path(), 1, 1'000'000);
  RunBatchReport(state, dir.path(), {"list", "F100000", "--csv", "--out", "list.csv"}, 1'000'000,
                 "list.csv", kListHash);
}
BENCHMARK(BM_ListMillionTransactionsToAFile)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CombinedHundredInvestments(benchmark::State& state) {
  ScratchDirectory dir;
  WritePortfolio(dir.path(), 100, 10'000);
  RunBatchReport(state, dir.path(), {"combined", "--csv", "--out", "all.csv"}, 1'000'000, "all.csv",
                 kCombinedHash);
}
BENCHMARK(BM_CombinedHundredInvestments)->Unit(benchmark::kMillisecond)->Iterations(2);

// The portfolio rate of a random portfolio (random_portfolio: purchases, partial sales and
// wandering prices), whose iteration takes many rounds: the rounds share each day's exponential.
void BM_CombinedRandomHundredInvestments(benchmark::State& state) {
  ScratchDirectory dir;
  WritePortfolio(dir.path(), 100, 10'000, true);
  RunBatchReport(state, dir.path(), {"combined", "--csv", "--out", "random.csv"}, 1'000'000,
                 "random.csv", "");
}
BENCHMARK(BM_CombinedRandomHundredInvestments)->Unit(benchmark::kMillisecond)->Iterations(2);

// The newer figures over the same random portfolio, each to be read as a multiple of
// combined's CPU time above: holdings (at most 1.5 times), returns over its six periods (2
// times) and the HTML page (3 times).
void BM_HoldingsRandomHundredInvestments(benchmark::State& state) {
  ScratchDirectory dir;
  WritePortfolio(dir.path(), 100, 10'000, true);
  RunBatchReport(state, dir.path(), {"holdings", "--csv"}, 1'000'000, "holdings.csv", "");
}
BENCHMARK(BM_HoldingsRandomHundredInvestments)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReturnsRandomHundredInvestments(benchmark::State& state) {
  ScratchDirectory dir;
  WritePortfolio(dir.path(), 100, 10'000, true);
  RunBatchReport(state, dir.path(), {"returns", "--csv"}, 1'000'000, "returns.csv", "");
}
BENCHMARK(BM_ReturnsRandomHundredInvestments)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_HtmlReportRandomHundredInvestments(benchmark::State& state) {
  ScratchDirectory dir;
  WritePortfolio(dir.path(), 100, 10'000, true);
  RunBatchReport(state, dir.path(), {"report", "--html", "page.html"}, 1'000'000, "page.html", "");
}
BENCHMARK(BM_HtmlReportRandomHundredInvestments)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CombinedTenInvestments(benchmark::State& state) {
  ScratchDirectory dir;
  WritePortfolio(dir.path(), 10, 10'000);
  RunBatchReport(state, dir.path(), {"combined", "--csv", "--out", "ten.csv"}, 100'000, "ten.csv",
                 kCombinedTenHash);
}
BENCHMARK(BM_CombinedTenInvestments)->Unit(benchmark::kMillisecond);

// The JSON export of the portfolio of a million transactions is written an investment at a
// time: its peak memory stays near that of one investment (the target: 100 MB at most).
void BM_ExportJsonHundredInvestments(benchmark::State& state) {
  ScratchDirectory dir;
  WritePortfolio(dir.path(), 100, 10'000);
  RunBatchReport(state, dir.path(), {"export", "--format", "json", "--out", "all.json"}, 1'000'000,
                 "all.json", "");
}
BENCHMARK(BM_ExportJsonHundredInvestments)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RateOverMillionFlows(benchmark::State& state) {
  constexpr int32_t kFirstDay = 2444240;  // 1 January 1980
  std::vector<engine::CashFlow> flows;
  double paid = 0;
  for (int i = 0; i < 999'999; ++i) {
    flows.push_back(engine::CashFlow{100.0 + i % 50, kFirstDay + i / 100, 0});
    paid += flows.back().amount;
  }
  const int32_t endDay = kFirstDay + 10'000;
  flows.push_back(engine::CashFlow{-2 * paid, endDay, 0});
  for (auto _ : state) {
    float guess = 0;
    float rate = 0;
    benchmark::DoNotOptimize(engine::SafeInternalRate(guess, endDay, flows, rate));
    benchmark::DoNotOptimize(rate);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(flows.size()));
  ReportPeakMemory(state);
}
BENCHMARK(BM_RateOverMillionFlows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
