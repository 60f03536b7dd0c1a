// kestra import and kestra import-csv stopped part-way, as by a crash or a kill: the investment
// file is still a sound record file with every earlier record intact, and running the import
// again stores each record of the download exactly once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "batch/batch_run.h"
#include "file_commands/store_command_fixture.h"
#include "platform/faulty_files.h"
#include "records/record_file.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"

namespace kestra::batch {
namespace {

// A download of one block for FUND: `count` (up to 33,600) price records on distinct days from
// 1 Jan 1996.
std::string Download(int count) {
  std::string text = std::to_string(count) + ",FUND\r\n";
  for (int i = 0; i < count; ++i) {
    const int year = (96 + i / 336) % 100, month = 1 + i / 28 % 12, day = 1 + i % 28;
    char line[40];
    std::snprintf(line, sizeof line, "%02d%02d%02d,%d.5,0,0\r\n", year, month, day, 10 + i % 7);
    text += line;
  }
  return text;
}

// kestra's own CSV for FUND: `count` price updates on distinct days from 1 Jan 1996, then five
// equal dividends of one day (five transactions, each to be stored once).
std::string CsvHistory(int count) {
  std::string text = "Investment,Date,Description,Amount,Price,Shares,Kind\n";
  for (int i = 0; i < count; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "FUND,%04d-%02d-%02d,\"Price\",0,%d.5,0,price\n",
                  1996 + i / 336, 1 + i / 28 % 12, 1 + i % 28, 10 + i % 7);
    text += line;
  }
  for (int i = 0; i < 5; ++i) text += "FUND,2090-06-30,\"Dividend\",-12.5,0,0,dividend\n";
  return text;
}

// The live transaction records of an investment file: fails the test unless the file is sound.
std::multiset<int32_t> LiveDates(const std::string& bytes) {
  std::multiset<int32_t> dates;
  EXPECT_GE(bytes.size(), 41u);
  for (size_t at = 41; at + 41 <= bytes.size(); at += 41) {
    const std::span<const char> record(bytes.data() + at, 41);
    if (records::GetInt16(record, 0) != 0) dates.insert(records::GetInt32(record, 2));
  }
  return dates;
}

// The real program importing quotes.txt in `dir`, as a child process; -1 when it cannot start.
pid_t StartImport(const testing::TempDir& dir) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
    ::execl(KESTRA_PROGRAM, KESTRA_PROGRAM, "import", "quotes.txt", "--no-preamble",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

// The real program importing history.csv in `dir`, as a child process.
pid_t StartCsvImport(const testing::TempDir& dir) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
    ::execl(KESTRA_PROGRAM, KESTRA_PROGRAM, "import-csv", "history.csv",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return child;
}

// FUND.dat read as a record file has no damage.
void ExpectSound(const testing::TempDir& dir) {
  platform::LocalFiles files(dir.path());
  auto file = records::RecordFile::Open(files, "FUND.dat", records::FileMode::kRecords,
                                        platform::Access::kRead, 41);
  ASSERT_TRUE(file.ok());
  auto damage = records::FindDamage(*file);
  ASSERT_TRUE(damage.ok());
  EXPECT_FALSE(damage->has_value());
}

// Eight imports started on `original` and killed at random moments within the time a whole one
// takes (`rerun` measures it); after each, the file keeps `original` as it was and `check` looks
// at what the kill left. At least one kill must come before its import ended.
template <class Start, class Check>
void KillAtRandomMoments(const testing::TempDir& dir, const std::string& original,
                         const std::string& rerun, Start start, Check check) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  dir.Write("FUND.dat", original);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(std::system(rerun.c_str()), 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - started)
                         .count();
  int landed = 0;
  for (int trial = 0; trial < 8; ++trial) {
    dir.Write("FUND.dat", original);
    const pid_t child = start(dir);
    ASSERT_GE(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (whole + 1)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) ++landed;
    const std::string now = dir.Read("FUND.dat");
    ASSERT_EQ(now.substr(0, original.size()), original);
    check(now);
  }
  EXPECT_GT(landed, 0);
}

// Each price update of CsvHistory once, its five dividends, and the original transaction.
void ExpectEachCsvRecordOnce(const std::string& bytes, int count) {
  const std::multiset<int32_t> dates = LiveDates(bytes);
  EXPECT_EQ(dates.size(), static_cast<size_t>(count) + 6);
  EXPECT_EQ(dates.count(20900630), 5u);
  EXPECT_EQ(std::set<int32_t>(dates.begin(), dates.end()).size(), static_cast<size_t>(count) + 2);
}

class ImportCrashTest : public file_commands::StoreCommandTest {
 protected:
  void SetUp() override {
    dir.Write("kestra.dat", Header(62) + Entry("fund", "Growth"));
    dir.Write("FUND.dat", original);
  }

  // The file is a record file the next writer accepts, and begins with what it held before.
  void ExpectSoundWithTheOriginal() {
    const std::string now = dir.Read("FUND.dat");
    ASSERT_EQ(now.substr(0, original.size()), original);
    auto file = records::RecordFile::Open(files, "FUND.dat", records::FileMode::kRecords,
                                          platform::Access::kRead, 41);
    ASSERT_TRUE(file.ok());
    auto damage = records::FindDamage(*file);
    ASSERT_TRUE(damage.ok());
    EXPECT_FALSE(damage->has_value()) << **damage;
  }

  // Every day of the download once, and the original transaction.
  void ExpectEachRecordOnce(int count) {
    const std::multiset<int32_t> dates = LiveDates(dir.Read("FUND.dat"));
    EXPECT_EQ(dates.size(), static_cast<size_t>(count) + 1);
    EXPECT_EQ(std::set<int32_t>(dates.begin(), dates.end()).size(), dates.size());
  }

  // The import of `args` stopped at its first file operation, then its second, and so on
  // until it runs through: each time the file keeps the original whole and is sound, and a
  // rerun of the import stores what `storedOnce` checks.
  template <class Check>
  void StopAtEveryOperation(const std::vector<std::string>& args, Check storedOnce) {
    platform::FaultyFiles faulty(files);
    std::ostringstream out, err;
    for (int64_t at = 1;; ++at) {
      SCOPED_TRACE("stopped at operation " + std::to_string(at));
      dir.Write("FUND.dat", original);
      faulty.Plan({platform::FaultKind::kCrash, faulty.operations() + at});
      BatchEnvironment broken{faulty, clock, out, err};
      (void)RunBatch(args, broken);
      const bool stopped = faulty.triggered();
      faulty.Plan({});
      ExpectSoundWithTheOriginal();
      if (HasFatalFailure()) return;

      BatchEnvironment sound{files, clock, out, err};
      EXPECT_EQ(RunBatch(args, sound), kDone);
      storedOnce();
      if (!stopped) break;
    }
  }

  const std::string original = Header(41) + Transaction(19950105, 1, 500);
};

TEST_F(ImportCrashTest, StoppedAtAnyOperationTheFileIsSoundAndARerunStoresEachRecordOnce) {
  constexpr int kRecords = 120;
  dir.Write("quotes.txt", Download(kRecords));
  StopAtEveryOperation({"import", "quotes.txt", "--no-preamble"},
                       [&] { ExpectEachRecordOnce(kRecords); });
}

TEST_F(ImportCrashTest, ACsvImportStoppedAtAnyOperationIsSoundAndARerunStoresEachRecordOnce) {
  constexpr int kRecords = 150;
  dir.Write("history.csv", CsvHistory(kRecords));
  StopAtEveryOperation({"import-csv", "history.csv"},
                       [&] { ExpectEachCsvRecordOnce(dir.Read("FUND.dat"), kRecords); });
}

// The real program killed at random moments of a large import.
TEST(ImportKillTest, KilledAtRandomMomentsTheFileIsSoundAndARerunStoresEachRecordOnce) {
  constexpr int kRecords = 30000;
  testing::TempDir dir;
  const std::string original = file_commands::StoreCommandTest::Header(41) +
                               file_commands::StoreCommandTest::Transaction(19950105, 1, 500);
  dir.Write("kestra.dat", file_commands::StoreCommandTest::Header(62) +
                              file_commands::StoreCommandTest::Entry("fund", "Growth"));
  dir.Write("quotes.txt", Download(kRecords));
  const std::string rerun = "cd '" + dir.path() + "' && " + KESTRA_PROGRAM +
                            " import quotes.txt --no-preamble >/dev/null 2>&1";
  KillAtRandomMoments(dir, original, rerun, StartImport, [&](const std::string& now) {
    EXPECT_EQ(now.size() % 41, 0u);  // each record is written whole, with one call
    ExpectSound(dir);
    ASSERT_EQ(std::system(rerun.c_str()), 0);
    const std::multiset<int32_t> dates = LiveDates(dir.Read("FUND.dat"));
    EXPECT_EQ(dates.size(), static_cast<size_t>(kRecords) + 1);
    EXPECT_EQ(std::set<int32_t>(dates.begin(), dates.end()).size(), dates.size());
  });
}

TEST(ImportKillTest, ACsvImportKilledAtRandomMomentsIsSoundAndARerunStoresEachRecordOnce) {
  constexpr int kRecords = 30000;
  testing::TempDir dir;
  const std::string original = file_commands::StoreCommandTest::Header(41) +
                               file_commands::StoreCommandTest::Transaction(19950105, 1, 500);
  dir.Write("kestra.dat", file_commands::StoreCommandTest::Header(62) +
                              file_commands::StoreCommandTest::Entry("fund", "Growth"));
  dir.Write("history.csv", CsvHistory(kRecords));
  const std::string rerun =
      "cd '" + dir.path() + "' && " + KESTRA_PROGRAM + " import-csv history.csv >/dev/null 2>&1";
  KillAtRandomMoments(dir, original, rerun, StartCsvImport, [&](const std::string& now) {
    // Whole records, possibly followed by part of one up to a page boundary.
    EXPECT_TRUE(now.size() % 41 == 0 || now.size() % 4096 == 0) << now.size();
    ExpectSound(dir);
    ASSERT_EQ(std::system(rerun.c_str()), 0);
    ExpectEachCsvRecordOnce(dir.Read("FUND.dat"), kRecords);
  });
}

// Reports take no lock: run beside an import, each sees whole records only, and never fewer
// than the one before.
TEST(ImportKillTest, ListingsBesideARunningImportSeeOnlyWholeRecords) {
  constexpr int kRecords = 30000;
  testing::TempDir dir;
  dir.Write("kestra.dat", file_commands::StoreCommandTest::Header(62) +
                              file_commands::StoreCommandTest::Entry("fund", "Growth"));
  dir.Write("FUND.dat", file_commands::StoreCommandTest::Header(41) +
                            file_commands::StoreCommandTest::Transaction(19950105, 1, 500));
  dir.Write("quotes.txt", Download(kRecords));
  const pid_t child = StartImport(dir);
  ASSERT_GE(child, 0);
  const std::string listing =
      "cd '" + dir.path() + "' && " + KESTRA_PROGRAM + " list fund --csv > listing.csv 2>/dev/null";
  size_t seen = 0;
  int listings = 0;
  for (bool running = true; running;) {
    int status = 0;
    running = ::waitpid(child, &status, WNOHANG) == 0;
    if (!running) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_EQ(std::system(listing.c_str()), 0);
    ++listings;
    std::istringstream lines(dir.Read("listing.csv"));
    size_t prices = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("\"Price imp\"") == std::string::npos) continue;
      ++prices;
      // A whole price record: a date, the description, no amount, a price of 10.5 to 16.5.
      EXPECT_NE(line.find(",      +0.00,"), std::string::npos) << line;
      EXPECT_NE(line.find(".50,"), std::string::npos) << line;
    }
    EXPECT_GE(prices, seen);
    seen = prices;
  }
  EXPECT_EQ(seen, static_cast<size_t>(kRecords));
  EXPECT_GT(listings, 1);
}

}  // namespace
}  // namespace kestra::batch
