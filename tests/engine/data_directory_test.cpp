// The engine as another program would use it: a data directory opened, an investment found and
// listed into an observer of the caller's, no screen anywhere.
#include "engine/data_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/listing_run.h"
#include "engine/rate_inputs.h"
#include "platform/error_codes.h"
#include "platform/file_services.h"
#include "report_commands/portfolio_files.h"
#include "support/temp_dir.h"
#include "values/dates.h"

namespace kestra::engine {
namespace {

using report_commands::Investment;

// Records what the listing hands over, and answers the price question with `price`.
class RecordingObserver final : public ListingObserver {
 public:
  // The price given here is what every price question gets back, so the value today the listing
  // reports is that price times the balance.
  explicit RecordingObserver(double price) : price_(price) {}

  void TransactionLine(const ListingLine& line) override { lines.push_back(line); }
  void NoTransactions() override { told.emplace_back("no transactions"); }
  void TransactionsEnded() override { told.emplace_back("ended"); }
  // Each question is kept so a test can check its name and last price, and whether one was asked
  // at all.
  double TodaysPrice(const PriceQuestion& question) override {
    questions.push_back(question);
    return price_;
  }
  void ValueToday(const ListingLine& line) override { valueToday = line; }
  void Summary(const ListingSummary& s) override { summary = s; }

  std::vector<ListingLine> lines;
  std::vector<std::string> told;
  std::vector<PriceQuestion> questions;
  std::optional<ListingLine> valueToday;
  std::optional<ListingSummary> summary;

 private:
  double price_;
};

class DataDirectoryTest : public ::testing::Test {
 protected:
  // Builds report dates from a begin of 0 and the kNoEndMask end, both passed through
  // ApplyDateMasks, so the range reaches today and the listing asks today's price.
  ReportDates Today(int32_t today) {
    int32_t begin = 0;
    int32_t end = kNoEndMask;
    return {ApplyDateMasks(begin, end), today, values::DayNumber(today)};
  }

  testing::TempDir dir;
  platform::LocalFiles files{dir.path()};
};

// Purchases of 1000 at 10 and 1200 at 12 buy 100 shares each, so the balance goes 100, 100, 200;
// the PRICE row changes only the price.
const Investment kHeld = {"HELD",
                          "Still held",
                          {{19940601, "PURCHASE", 1000, 10, 0},
                           {19941201, "PRICE", 0, 11, 0},
                           {19950601, "PURCHASE", 1200, 12, 0}}};

TEST_F(DataDirectoryTest, ListsAnInvestmentIntoTheCallersObserver) {
  report_commands::WritePortfolioFiles(dir, {kHeld});
  auto directory = DataDirectory::Open(files, Access::kReadOnly);
  ASSERT_TRUE(directory.ok());
  // Find takes the name as typed in lower case and gives back the stored name key, upper case and
  // padded to eight characters.
  auto entry = directory->Find("held");
  ASSERT_TRUE(entry.ok());
  EXPECT_EQ(entry->name, "HELD    ");
  auto fund = directory->OpenInvestment(*entry, Access::kReadOnly);
  ASSERT_TRUE(fund.ok());
  // The keys are loaded before Reading is handed to the listing.
  ASSERT_TRUE(fund->LoadKeys().ok());

  // At 13, the 200 shares held today are worth 2600.
  RecordingObserver observer(13);
  CashFlowTable table;
  // The listing fills the caller's cash-flow table as it goes; that table is later reused for the
  // rate.
  const Result<ListingResults> results =
      RunListing(fund->Reading(), Today(19951231), table, observer);
  ASSERT_TRUE(results.ok());

  ASSERT_EQ(observer.lines.size(), 3u);
  EXPECT_DOUBLE_EQ(observer.lines[0].shares, 100);
  EXPECT_DOUBLE_EQ(observer.lines[2].balance, 200);
  // Held today: the question names the investment and its last price.
  ASSERT_EQ(observer.questions.size(), 1u);
  EXPECT_EQ(observer.questions[0].nameKey, "HELD    ");
  // The last price the question carries comes from the last transaction, the purchase at 12.
  EXPECT_DOUBLE_EQ(observer.questions[0].lastPrice, 12);
  ASSERT_TRUE(observer.valueToday.has_value());
  EXPECT_DOUBLE_EQ(observer.valueToday->value, 200 * 13);
  ASSERT_TRUE(observer.summary.has_value());
  EXPECT_DOUBLE_EQ(observer.summary->totalPurchases, 2200);
  // A listing with transactions reports their end only and never says there were none.
  EXPECT_EQ(observer.told, std::vector<std::string>{"ended"});

  // Three transactions and the terminal value make the rate's flows.
  RateInputs rate;
  rate.table = table;
  // The value today is added as a fourth flow after the three transactions, which is what the
  // count of 4 checks.
  AppendTerminalValue(rate.table, *results);
  rate.endDay = results->lastDay;
  // The listing's annualized return is the starting guess for the rate's search.
  rate.guess = results->annualizedReturn;
  EXPECT_EQ(rate.table.count, 4u);
  const float computed = ComputeRate(rate);
  // 2200 paid in and 2600 held at the end give a positive rate below 100%.
  EXPECT_GT(computed, 0.0f);
  EXPECT_LT(computed, 1.0f);
}

// An end mask before today means no price is asked; HELD lists only its two 1994 transactions, and
// EMPTY reports that there are none.
TEST_F(DataDirectoryTest, AHistoricalRangeAsksNothingAndAnEmptyOneSaysSo) {
  report_commands::WritePortfolioFiles(dir, {kHeld, {"EMPTY", "Nothing yet", {}}});
  auto directory = DataDirectory::Open(files, Access::kReadOnly);
  ASSERT_TRUE(directory.ok());
  for (const char* name : {"held", "empty"}) {
    SCOPED_TRACE(name);
    auto fund = directory->OpenInvestment(*directory->Find(name), Access::kReadOnly);
    ASSERT_TRUE(fund.ok());
    ASSERT_TRUE(fund->LoadKeys().ok());
    RecordingObserver observer(99);
    CashFlowTable table;
    int32_t begin = 0;
    int32_t end = 12311994;  // the range ends before today
    const ReportDates dates{ApplyDateMasks(begin, end), 19951231, values::DayNumber(19951231)};
    ASSERT_TRUE(RunListing(fund->Reading(), dates, table, observer).ok());
    EXPECT_TRUE(observer.questions.empty());
    const bool empty = std::string(name) == "empty";
    EXPECT_EQ(observer.told, std::vector<std::string>{empty ? "no transactions" : "ended"});
    EXPECT_EQ(observer.lines.size(), empty ? 0u : 2u);
  }
}

TEST_F(DataDirectoryTest, RefusalsAreValuesAndReadingCreatesNothing) {
  // No index.
  auto none = DataDirectory::Open(files, Access::kReadOnly);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.failure().problem, Problem::kNoIndex);
  // A refused open makes no index and no other file.
  EXPECT_TRUE(dir.Names().empty());

  Investment old = kHeld;
  old.name = "OLD";
  // OLD is written with version 4, which the directory refuses only when the investment is opened,
  // not when it is found.
  old.version = 4;
  report_commands::WritePortfolioFiles(dir, {kHeld, old, {"GONE", "File missing", {}}});
  // GONE keeps its index entry, but its file is removed.
  std::remove((dir / "GONE.dat").c_str());
  auto directory = DataDirectory::Open(files, Access::kReadOnly);
  ASSERT_TRUE(directory.ok());

  // The index's own name, a blank name and a path with ../ are refused as illegal, while a
  // well-formed name that is absent gives kNotInIndex.
  const struct {
    const char* typed;
    Problem problem;
  } finds[] = {{"nothere", Problem::kNotInIndex},
               {"kestra", Problem::kIllegalName},
               {"   ", Problem::kIllegalName},
               {"../up", Problem::kIllegalName}};
  for (const auto& f : finds) {
    auto found = directory->Find(f.typed);
    ASSERT_FALSE(found.ok()) << f.typed;
    EXPECT_EQ(found.failure().problem, f.problem) << f.typed;
  }

  auto oldFile = directory->OpenInvestment(*directory->Find("old"), Access::kReadOnly);
  ASSERT_FALSE(oldFile.ok());
  EXPECT_EQ(oldFile.failure().problem, Problem::kWrongVersion);
  auto gone = directory->OpenInvestment(*directory->Find("gone"), Access::kReadOnly);
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.failure().problem, Problem::kCannotRead);
  EXPECT_EQ(gone.failure().code, platform::kFileNotFound);
  // Failing to open GONE does not make its file.
  EXPECT_FALSE(dir.Has("GONE.dat"));

  // The index of another version.
  std::string index = dir.Read("kestra.dat");
  // Overwrites the index's first byte, where the file's version starts, with 4 so that the whole
  // index is refused as another version.
  index[0] = 4;
  dir.Write("kestra.dat", index);
  auto wrong = DataDirectory::Open(files, Access::kReadOnly);
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.failure().problem, Problem::kWrongVersion);
}

}  // namespace
}  // namespace kestra::engine
