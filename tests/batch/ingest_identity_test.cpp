// What import-ofx and import-csv know of what is already stored: overlapping downloads store
// each transaction once, equal transactions of one day are all stored, by the download's ids in
// kestra.ids and by what each transaction is; the names new investments get, the investments
// --create makes, opening balances, and a dry run of securities that have no investment yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "batch/ingest_command_fixture.h"

namespace kestra::batch {
namespace {

int64_t CountOf(const std::vector<std::string>& rows, const std::string& row) {
  return std::count(rows.begin(), rows.end(), row);
}

int64_t CountStarting(const std::vector<std::string>& rows, const std::string& start) {
  return std::count_if(rows.begin(), rows.end(),
                       [&start](const std::string& row) { return row.starts_with(start); });
}

class IngestIdentityTest : public IngestCommandTest {
 protected:
  void SetUp() override {
    Investments({"other"});
    dir.Write("q1.ofx", DataFile("plan_2024q1.ofx"));
    dir.Write("febapr.ofx", DataFile("plan_2024feb_apr.ofx"));
  }
};

TEST_F(IngestIdentityTest, OverlappingDownloadsStoreEachTransactionOnce) {
  ASSERT_EQ(Batch({"import-ofx", "q1.ofx", "--create"}), kDone) << err.str();
  EXPECT_EQ(out.str(),
            "STKIX: made for STKIX (31420E202), 14 stored, 0 duplicates, 0 unusable\n"
            "BNDIX: made for BNDIX (31420E101), 8 stored, 0 duplicates, 0 unusable\n");
  // The deferral and the match of a payday: equal figures, two purchases.
  EXPECT_EQ(CountOf(Rows("stkix"), "2024-01-12,\"Purchase\",100,25,0,purchase"), 2);

  // The next month's download repeats February and March: only April is new, and the
  // statement's positions then agree with the balances (nothing is told).
  ASSERT_EQ(Batch({"import-ofx", "febapr.ofx"}), kDone) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(),
            "STKIX: 5 stored, 9 duplicates, 0 unusable\n"
            "BNDIX: 3 stored, 5 duplicates, 0 unusable\n");
  EXPECT_EQ(Rows("stkix").size(), 19u);
  EXPECT_EQ(CountStarting(Rows("stkix"), "2024-04-19,\"Purchase\",100,"), 2);
  EXPECT_EQ(CountStarting(Rows("stkix"), "2024-03-08,\"Purchase\",100,"), 2);
  EXPECT_EQ(CountOf(Rows("bndix"), "2024-03-28,\"Dividend\",-12.34,0,0,dividend"), 1);
  EXPECT_EQ(CountOf(Rows("stkix"), "2024-03-28,\"Dividend\",-12.34,0,0,dividend"), 1);

  // Either again: nothing changes, kestra.ids included.
  const auto stored = Snapshot();
  for (const char* file : {"q1.ofx", "febapr.ofx"}) {
    EXPECT_EQ(Batch({"import-ofx", file}), kDone) << err.str();
    EXPECT_NE(out.str().find(": 0 stored"), std::string::npos) << out.str();
    EXPECT_EQ(Snapshot(), stored) << file;
  }

  // Without kestra.ids the transactions are known by what they are: still nothing new.
  std::filesystem::remove(dir / "kestra.ids");
  EXPECT_EQ(Batch({"import-ofx", "febapr.ofx"}), kDone) << err.str();
  EXPECT_EQ(out.str(),
            "STKIX: 0 stored, 14 duplicates, 0 unusable\n"
            "BNDIX: 0 stored, 8 duplicates, 0 unusable\n");
  auto now = Snapshot();
  for (const char* name : {"STKIX.dat", "BNDIX.dat"}) EXPECT_EQ(now[name], stored.at(name));
}

TEST_F(IngestIdentityTest, TheIdsOfADownloadTellEqualTransactionsApartFromStoredOnes) {
  // A purchase entered by hand that the download also holds is that purchase; the second of
  // the payday's two equal purchases is new.
  Investments({"stkix", "bndix"});
  dir.Write("hand.csv",
            "Investment,Date,Description,Amount,Price,Shares,Kind\n"
            "\"STKIX\",2024-01-12,\"Deferral\",100,25,0,purchase\n");
  ASSERT_EQ(Batch({"import-csv", "hand.csv"}), kDone) << err.str();
  ASSERT_EQ(Batch({"import-ofx", "q1.ofx"}), kDone) << err.str();
  EXPECT_EQ(out.str(),
            "STKIX: 13 stored, 1 duplicate, 0 unusable\n"
            "BNDIX: 8 stored, 0 duplicates, 0 unusable\n");
  EXPECT_EQ(err.str(), "");  // the positions agree
  EXPECT_EQ(Rows("stkix").size(), 14u);
  // kestra.ids now holds both of the payday's ids: the overlapping download knows them.
  const std::string ids = dir.Read("kestra.ids");
  EXPECT_NE(ids.find("stored\tSTKIX\tP20240112E\t2024-01-12,100,25,0,purchase\n"),
            std::string::npos)
      << ids;
  EXPECT_NE(ids.find("stored\tSTKIX\tP20240112M\t2024-01-12,100,25,0,purchase\n"),
            std::string::npos);
  const std::string march = dir.Read("STKIX.dat");
  ASSERT_EQ(Batch({"import-ofx", "febapr.ofx"}), kDone) << err.str();
  EXPECT_EQ(Rows("stkix").size(), 19u);
  // An investment file put back as it was in March: April's transactions are stored again,
  // though kestra.ids holds their ids.
  dir.Write("STKIX.dat", march);
  ASSERT_EQ(Batch({"import-ofx", "febapr.ofx"}), kDone) << err.str();
  EXPECT_EQ(out.str(),
            "STKIX: 5 stored, 9 duplicates, 0 unusable\n"
            "BNDIX: 0 stored, 8 duplicates, 0 unusable\n");
  EXPECT_EQ(Rows("stkix").size(), 19u);

  // A line of kestra.ids kestra did not write is named and kept; the import goes on.
  dir.Write("kestra.ids", "# notes\nsomething else\n" + dir.Read("kestra.ids"));
  EXPECT_EQ(Batch({"import-ofx", "q1.ofx"}), kDone);
  EXPECT_EQ(err.str(),
            "kestra: kestra.ids line 2 is not a line kestra writes; it was left as it is.\n");
  EXPECT_TRUE(dir.Read("kestra.ids").starts_with("# notes\nsomething else\n"));
}

TEST_F(IngestIdentityTest, CreateMakesDistinctNamesOnlyForSecuritiesThatGetATransaction) {
  dir.Write("options.ofx", DataFile("options_may.ofx"));
  const auto before = Snapshot();
  // A dry run without --create shows what would be stored and what needs --create.
  EXPECT_EQ(Batch({"import-ofx", "options.ofx", "--dry-run"}), kWrongData);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(out.str(),
            "Investment,Date,Description,Amount,Price,Shares,Kind\n"
            "\"QQQ25011\",2024-05-02,\"Purchase\",1210.65,1210.65,0,purchase\n"
            "\"QQQ25012\",2024-05-02,\"Purchase\",980.65,980.65,0,purchase\n\n"
            "QQQ25011: needs --create or --target for QQQ   250117C00400000 (QQQ250117C400), 1 to "
            "store, 0 duplicates, 0 unusable\n"
            "QQQ25012: needs --create or --target for QQQ   250117P00400000 (QQQ250117P400), 1 to "
            "store, 0 duplicates, 0 unusable\n"
            "IVV: not made for IVV (464287200), no transaction to store, 0 duplicates, 1 unusable\n"
            "SWEEP: not made for SWEEP (SWEEP0001), no transaction to store, 0 duplicates, 0 "
            "unusable\n"
            "1 transaction of cash only passed over\n");

  EXPECT_EQ(Batch({"import-ofx", "options.ofx", "--create"}), kWrongData);  // the RETOFCAP
  EXPECT_EQ(out.str(),
            "QQQ25011: made for QQQ   250117C00400000 (QQQ250117C400), 1 stored, 0 duplicates, 0 "
            "unusable\n"
            "QQQ25012: made for QQQ   250117P00400000 (QQQ250117P400), 1 stored, 0 duplicates, 0 "
            "unusable\n"
            "IVV: not made for IVV (464287200), no transaction to store, 0 duplicates, 1 unusable\n"
            "SWEEP: not made for SWEEP (SWEEP0001), no transaction to store, 0 duplicates, 0 "
            "unusable\n"
            "1 transaction of cash only passed over\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "IVV.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir / "SWEEP.dat"));
  EXPECT_EQ(Rows("qqq25012"),
            (std::vector<std::string>{"2024-05-02,\"Purchase\",980.65,980.65,0,purchase"}));
  // The next download finds each option's own investment again.
  EXPECT_EQ(Batch({"import-ofx", "options.ofx"}), kWrongData);
  EXPECT_TRUE(
      out.str().starts_with("QQQ25011: 0 stored, 1 duplicate, 0 unusable\n"
                            "QQQ25012: 0 stored, 1 duplicate, 0 unusable\n"))
      << out.str();

  // --target makes the investment it names when it does not exist yet.
  EXPECT_EQ(Batch({"import-ofx", "q1.ofx", "--target", "BNDIX=bonds", "--target",
                   "31420E202=stocks", "--create"}),
            kDone)
      << err.str();
  EXPECT_EQ(out.str(),
            "STOCKS: made for STKIX (31420E202), 14 stored, 0 duplicates, 0 unusable\n"
            "BONDS: made for BNDIX (31420E101), 8 stored, 0 duplicates, 0 unusable\n");
}

TEST_F(IngestIdentityTest, AFundWithoutATickerIsNamedFromItsIdAndFoundAgain) {
  std::string noTicker = DataFile("plan_2024q1.ofx");
  noTicker.erase(noTicker.find("<TICKER>BNDIX"), 13);
  dir.Write("noticker.ofx", noTicker);
  EXPECT_EQ(Batch({"import-ofx", "noticker.ofx", "--create"}), kDone) << err.str();
  EXPECT_NE(out.str().find("31420E10: made for 31420E101, 8 stored, 0 duplicates"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(Batch({"import-ofx", "noticker.ofx"}), kDone) << err.str();
  EXPECT_NE(out.str().find("31420E10: 0 stored, 8 duplicates"), std::string::npos) << out.str();
}

TEST_F(IngestIdentityTest, ADryRunOfNewSecuritiesShowsWhatNeedsCreateAndSucceeds) {
  const auto before = Snapshot();
  EXPECT_EQ(Batch({"import-ofx", "q1.ofx", "--dry-run"}), kDone) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_NE(out.str().find("\"STKIX\",2024-01-12,\"Purchase\",100,25,0,purchase\n"
                           "\"STKIX\",2024-01-12,\"Purchase\",100,25,0,purchase\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("BNDIX: needs --create or --target for BNDIX (31420E101), 8 to store"),
            std::string::npos);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(IngestIdentityTest, OpeningBalancesMakeTheHoldingsThoseOfTheStatement) {
  // Only the later download: its positions hold what earlier months bought.
  ASSERT_EQ(Batch({"import-ofx", "febapr.ofx", "--create", "--opening-balances", "--dry-run"}),
            kDone)
      << err.str();
  EXPECT_NE(out.str().find("\"STKIX\",2024-02-08,\"Opening\",432,27,0,purchase\n"),
            std::string::npos)
      << out.str();
  EXPECT_FALSE(std::filesystem::exists(dir / "STKIX.dat"));

  ASSERT_EQ(Batch({"import-ofx", "febapr.ofx", "--create", "--opening-balances"}), kDone)
      << err.str();
  EXPECT_EQ(err.str(), "");  // the balances are the positions'
  EXPECT_EQ(out.str(),
            "STKIX: made for STKIX (31420E202), 15 stored, 0 duplicates, 0 unusable\n"
            "STKIX: an opening balance of 16.000 shares at 27 on 2024-02-08\n"
            "BNDIX: made for BNDIX (31420E101), 9 stored, 0 duplicates, 0 unusable\n"
            "BNDIX: an opening balance of 20.000 shares at 10 on 2024-02-08\n");
  EXPECT_EQ(Rows("bndix").front(), "2024-02-08,\"Opening\",200,10,0,purchase");

  // An investment with earlier transactions gets none: the statement's own are told.
  EXPECT_EQ(Batch({"import-ofx", "febapr.ofx", "--opening-balances"}), kDone);
  EXPECT_EQ(out.str(),
            "STKIX: 0 stored, 14 duplicates, 0 unusable\n"
            "BNDIX: 0 stored, 8 duplicates, 0 unusable\n");
}

TEST_F(IngestIdentityTest, EqualRowsOfACsvAreEachStoredOnceAcrossOverlappingFiles) {
  Investments({"fund"});
  const std::string heading = "Investment,Date,Description,Amount,Price,Shares,Kind\n";
  const std::string dividend = "\"FUND\",2024-03-28,\"Dividend\",-12.34,0,0,dividend\n";
  dir.Write("march.csv", heading + dividend + dividend + dividend);
  dir.Write("april.csv", heading + dividend + dividend + dividend + dividend +
                             "\"FUND\",2024-04-02,\"Purchase\",100,25,0,purchase\n");
  ASSERT_EQ(Batch({"import-csv", "march.csv"}), kDone);
  EXPECT_EQ(out.str(), "FUND: 3 stored, 0 duplicates, 0 unusable\n");
  ASSERT_EQ(Batch({"import-csv", "april.csv"}), kDone);
  EXPECT_EQ(out.str(), "FUND: 2 stored, 3 duplicates, 0 unusable\n");
  EXPECT_EQ(CountOf(Rows("fund"), "2024-03-28,\"Dividend\",-12.34,0,0,dividend"), 4);
  EXPECT_FALSE(std::filesystem::exists(dir / "kestra.ids"));
}

TEST_F(IngestIdentityTest, AFileThatCannotBeReadIsToldWhy) {
  std::filesystem::create_directory(dir / "downloads");
  const auto before = Snapshot();
  dir.Write("empty.ofx", "");
  dir.Write("empty.csv", "");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"import-ofx", "downloads"},
       "kestra: Can't access downloads: it is a directory, not a file.\n"},
      {{"import-csv", "downloads", "--into", "other"},
       "kestra: Can't access downloads: it is a directory, not a file.\n"},
      {{"import-ofx", "gone.ofx"}, "kestra: Can't access gone.ofx: No such file.\n"},
      {{"import-ofx", "empty.ofx"},
       "kestra: Nothing was imported: empty.ofx is refused, it is empty.\n"},
      {{"import-csv", "empty.csv", "--into", "other"},
       "kestra: Nothing was imported: empty.csv is refused, it is empty.\n"},
  };
  for (const auto& [args, message] : cases) {
    EXPECT_EQ(Batch(args), kWrongData) << args[1];
    EXPECT_EQ(err.str(), message);
    EXPECT_EQ(out.str(), "");
  }
  auto after = Snapshot();
  after.erase("empty.ofx");
  after.erase("empty.csv");
  EXPECT_EQ(after, before);

  // One record is one.
  dir.Write("one.ofx", DataFile("options_may.ofx"));
  EXPECT_EQ(Batch({"import-ofx", "one.ofx", "--target", "QQQ250117C400=nosuch"}), kWrongData);
  EXPECT_NE(err.str().find("was skipped: there is no investment NOSUCH in kestra.dat (1 record; "),
            std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace kestra::batch
