// The round trip through kestra's own CSV, with the real program: a portfolio exported with
// kestra export --format csv and imported with kestra import-csv --allow-duplicates into a
// fresh directory holding the same investments (kestra.dat, each file empty) gives the very
// same listings, byte for byte, and the very same export again. On the sample portfolio and on
// a generated history whose records repeat, carry quotes and commas, need every bit of their
// doubles, fit no kind, or hold code page 437 text beyond ASCII.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "report_commands/portfolio_files.h"
#include "support/temp_dir.h"

namespace kestra::batch {
namespace {

struct Run {
  int status = -1;
  std::string out;
  std::string err;
};

Run Kestra(const testing::TempDir& dir, const std::string& args) {
  const std::string command = "cd '" + dir.path() + "' && KESTRA_NOW='2026-06-30 12:00:00' " +
                              KESTRA_PROGRAM + " " + args + " <&- >'" + (dir / ".out") + "' 2>'" +
                              (dir / ".err") + "'";
  const int raw = std::system(command.c_str());
  Run run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = dir.Read(".out");
  run.err = dir.Read(".err");
  std::filesystem::remove(dir / ".out");
  std::filesystem::remove(dir / ".err");
  return run;
}

std::vector<report_commands::Investment> GeneratedPortfolio() {
  std::mt19937 random(2026);
  const auto cents = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random) / 100.0;
  };
  report_commands::Investment fund{"GEN", "Generated history", {}};
  double price = 30;
  double held = 0;
  for (int month = 0; month < 96; ++month) {
    const int32_t day = (2010 + month / 12) * 10000 + (month % 12 + 1) * 100;
    price = std::max(1.0, std::round((price + cents(-120, 140)) * 100) / 100);
    const double amount = cents(5000, 90000);
    fund.txs.push_back({day + 3, "Purchase", amount, price, 0});
    // The same record twice on one day: only --allow-duplicates brings it back.
    if (month % 5 == 0) fund.txs.push_back({day + 3, "Purchase", amount, price, 0});
    held += std::round(amount / price * 1000) / 1000;
    if (month % 3 == 1) {
      const double shares = cents(100, 2000) / 7;  // every bit of the double matters
      fund.txs.push_back({day + 9, "Reinvest", 0, price / 3, shares});
      held += shares;
    }
    if (month % 4 == 3) fund.txs.push_back({day + 11, "Div, \"Q\"", -cents(300, 5000), 0, 0});
    if (month % 12 == 6) fund.txs.push_back({day + 13, "Acct fee", 0.1 + 0.2, 0, 0});
    if (month % 12 == 11) fund.txs.push_back({day + 14, "Mgmt fee", 0, 0, -cents(50, 250)});
    if (month % 9 == 8) {
      const double shares = std::round(held * 250) / 1000;
      fund.txs.push_back(
          {day + 20, "Sale", -std::round(shares * price * 100) / 100, price, shares});
      held -= shares;
    }
    if (month == 40) {
      price = std::round(price * 100 / 3) / 100;
      held = std::round(held * 3000) / 1000;
      fund.txs.push_back({day + 22, "3:1 split", 0, price, held});
    }
    fund.txs.push_back({day + 27, "Price", 0, std::round((price + cents(-40, 40)) * 100) / 100, 0});
  }
  report_commands::Investment odd{"ODD",
                                  "Records of no kind",
                                  {{20120101, "Nothing", 0, 0, 5},
                                   {20120102, "Odd in", 100, 0, 3},
                                   {20120103, "Odd out", -50, 0, 2},
                                   {20120104, "Tiny", 1e-300, 1e300, 0},
                                   {20120105, "", 10, 2, 0},
                                   // Code page 437 text beyond ASCII comes back as stored.
                                   {20120106, "M\x81ller", 10, 2, 0},
                                   {20120107,
                                    "Stra\xE1"
                                    "e \xB3\xDB",
                                    10, 2, 0}}};
  return {fund, odd, {"EMPTY", "No transactions", {}}};
}

// Exports `source`, imports the export into a fresh directory with the same investments, and
// compares every listing and the export itself.
void ExpectRoundTrip(const testing::TempDir& source, const std::vector<std::string>& names) {
  const Run exported = Kestra(source, "export --format csv --out all.csv");
  ASSERT_EQ(exported.status, 0) << exported.err;

  testing::TempDir fresh;
  fresh.Write("kestra.dat", source.Read("kestra.dat"));
  for (const std::string& name : names) fresh.Write(name + ".dat", "");
  fresh.Write("all.csv", source.Read("all.csv"));
  const Run imported = Kestra(fresh, "import-csv all.csv --allow-duplicates");
  ASSERT_EQ(imported.status, 0) << imported.err << imported.out;
  EXPECT_EQ(imported.err, "");

  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    for (const char* options : {"", " --csv"}) {
      const std::string args = "list " + name + options;
      const Run before = Kestra(source, args);
      const Run after = Kestra(fresh, args);
      EXPECT_EQ(after.status, before.status);
      EXPECT_EQ(after.err, before.err);
      EXPECT_EQ(after.out, before.out);
    }
  }
  const Run again = Kestra(fresh, "export --format csv --out all.csv");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(fresh.Read("all.csv"), source.Read("all.csv"));
}

TEST(IngestRoundTrip, SamplePortfolio) {
  testing::TempDir sample;
  for (const auto& file : std::filesystem::directory_iterator(KESTRA_SAMPLE_DIR)) {
    std::filesystem::copy_file(file.path(), sample / file.path().filename().string());
  }
  ExpectRoundTrip(sample, {"GROWTH", "INCOME", "RETIRE", "SP_500"});
}

TEST(IngestRoundTrip, GeneratedPortfolio) {
  testing::TempDir generated;
  report_commands::WritePortfolioFiles(generated, GeneratedPortfolio());
  ExpectRoundTrip(generated, {"GEN", "ODD", "EMPTY"});
}

}  // namespace
}  // namespace kestra::batch
