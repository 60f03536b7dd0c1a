// kestra import-ofx and import-csv in process: the records each kind of element or line
// becomes, duplicates, unknown securities and --create, malformed files refused whole, dry runs
// that change no byte, and the refusals' messages and exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "batch/ingest_command_fixture.h"
#include "platform/faulty_files.h"

namespace kestra::batch {
namespace {

// The records Rows("abc") should hold after statement_v1.ofx is imported, in file order: one
// purchase, one sale, one dividend, one split and one price. Sales and dividends carry a negative
// amount, and the split row holds the new share count in its shares field.
const std::vector<std::string> kAbcRows = {
    "2023-01-15,\"Purchase\",1005,10.05,0,purchase", "2023-06-01,\"Sale\",-495,12.5,40,sale",
    "2023-09-15,\"Dividend\",-12,0,0,dividend", "2023-12-01,\"2:1 split\",0,6.25,120,split",
    "2024-01-04,\"Price\",0,6.5,0,price"};
// The fund's seven records from the same statement. This list is checked both for "fund", reached
// through --target, and for "grwth", made by --create, so both routes must store the same records.
// "Xfer out" becomes a fee and "Xfer in" a reinvestment.
const std::vector<std::string> kFundRows = {"2023-06-30,\"Reinvest\",0,25,1.044,reinvestment",
                                            "2023-10-01,\"Expense\",3,0,0,charge",
                                            "2023-11-01,\"Xfer out\",0,0,-0.5,fee",
                                            "2023-11-15,\"Xfer in\",0,24,10,reinvestment",
                                            "2023-12-15,\"Purchase\",100,25,0,purchase",
                                            "2023-12-15,\"Purchase\",50,25,0,purchase",
                                            "2024-01-04,\"Price\",0,26,0,price"};

// Both securities already have investments. ABC finds "abc" by its ticker, and the second security
// is sent to "fund" by its CUSIP, because no investment is called GRWTH.
TEST_F(IngestCommandTest, AnOfxStatementStoresEveryKindOnceAndItsDuplicatesAreDropped) {
  Investments({"abc", "fund"});
  dir.Write("statement.ofx", DataFile("statement_v1.ofx"));
  // The same argument list is run twice. The second run must find all twelve transactions already
  // stored.
  const std::vector<std::string> args = {"import-ofx", "statement.ofx", "--target",
                                         "000000002=fund"};
  // Streaming err.str() into the failure shows the refusal text whenever the exit status is not
  // kDone.
  EXPECT_EQ(Batch(args), kDone) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(),
            "ABC: 5 stored, 0 duplicates, 0 unusable\nFUND: 7 stored, 0 duplicates, 0 unusable\n");
  EXPECT_EQ(Rows("abc"), kAbcRows);
  EXPECT_EQ(Rows("fund"), kFundRows);

  // Again: nothing new, not a byte changed.
  const auto stored = Snapshot();
  // On a rerun every transaction counts as a duplicate: 5 for ABC and 7 for FUND, with none
  // stored.
  EXPECT_EQ(Batch(args), kDone) << err.str();
  EXPECT_EQ(out.str(),
            "ABC: 0 stored, 5 duplicates, 0 unusable\nFUND: 0 stored, 7 duplicates, 0 unusable\n");
  // The whole directory is compared, kestra.ids included. A run that finds only duplicates must
  // write nothing at all.
  EXPECT_EQ(Snapshot(), stored);
  // The ticker names the security as well as its CUSIP.
  EXPECT_EQ(Batch({"import-ofx", "statement.ofx", "--target", "grwth=fund", "--allow-duplicates"}),
            kDone);
  // --allow-duplicates turns off the duplicate check, so all twelve are stored again, even though
  // they match what the files hold.
  EXPECT_EQ(out.str(),
            "ABC: 5 stored, 0 duplicates, 0 unusable\nFUND: 7 stored, 0 duplicates, 0 unusable\n");
  // 7 from the first run plus 7 from this one. Only the --allow-duplicates run adds to the file.
  EXPECT_EQ(Rows("fund").size(), 14u);
}

// A QFX file is an OFX file with extra INTU.* elements. Importing it must give exactly the same
// dry-run output as the plain file.
TEST_F(IngestCommandTest, AQfxDownloadWithIntuitsOwnElementsReadsAsItsOfx) {
  Investments({"abc", "grwth"});
  const std::string ofx = DataFile("statement_v1.ofx");
  std::string qfx = ofx;
  // 13 is the length of "<LANGUAGE>ENG". The element is kept as it was, and the two INTU elements
  // follow it.
  qfx.replace(qfx.find("<LANGUAGE>ENG"), 13, "<LANGUAGE>ENG<INTU.BID>3000<INTU.USERID>me");
  dir.Write("statement.ofx", ofx);
  dir.Write("statement.qfx", qfx);
  // Dry runs write nothing, so both imports start from the same directory. ASSERT stops the test
  // here because the later comparison needs this output.
  ASSERT_EQ(Batch({"import-ofx", "statement.ofx", "--dry-run"}), kDone) << err.str();
  const std::string fromOfx = out.str();
  EXPECT_EQ(Batch({"import-ofx", "statement.qfx", "--dry-run"}), kDone) << err.str();
  EXPECT_EQ(out.str(), fromOfx);
}

// Only "other" exists, so neither security in the statement has an investment.
TEST_F(IngestCommandTest, AnUnknownSecurityIsSkippedUnlessCreateMakesItsInvestment) {
  Investments({"other"});
  dir.Write("statement.ofx", DataFile("statement_v1.ofx"));
  const auto before = Snapshot();
  // Every security is skipped, so nothing is stored and the run fails with kWrongData. Each
  // refusal names the security's ticker, CUSIP and name, and how many records it had.
  EXPECT_EQ(Batch({"import-ofx", "statement.ofx"}), kWrongData);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "kestra: The security ABC (000000001), ABC Corp, was skipped: there is no investment "
            "ABC in kestra.dat (5 records; --target SECURITY=NAME names its investment, --create "
            "makes one).\n"
            "kestra: The security GRWTH (000000002), Growth Fund, was skipped: there is no "
            "investment GRWTH in kestra.dat (7 records; --target SECURITY=NAME names its "
            "investment, --create makes one).\n");
  // Skipping a security leaves every file, kestra.dat included, exactly as it was.
  EXPECT_EQ(Snapshot(), before);

  // --create combined with --dry-run succeeds, but it must still make no file and change no index
  // entry.
  EXPECT_EQ(Batch({"import-ofx", "statement.ofx", "--create", "--dry-run"}), kDone);
  EXPECT_EQ(Snapshot(), before);
  // The search uses find rather than equality because a dry run also prints its CSV preview before
  // the summary lines.
  EXPECT_NE(out.str().find("ABC: to be made for ABC (000000001), 5 to store, 0 duplicates, 0 "
                           "unusable\n"),
            std::string::npos)
      << out.str();

  // This time the two investments are made, in the order the statement lists the securities.
  EXPECT_EQ(Batch({"import-ofx", "statement.ofx", "--create"}), kDone) << err.str();
  EXPECT_EQ(out.str(),
            "ABC: made for ABC (000000001), 5 stored, 0 duplicates, 0 unusable\n"
            "GRWTH: made for GRWTH (000000002), 7 stored, 0 duplicates, 0 unusable\n");
  // Investments made by --create receive the same records as existing ones reached through
  // --target.
  EXPECT_EQ(Rows("abc"), kAbcRows);
  EXPECT_EQ(Rows("grwth"), kFundRows);
  // The index holds both, described by the securities' names, after the entry it had.
  const std::string index = dir.Read("kestra.dat");
  // The index's header record, then "other", then ABC and GRWTH, appended in that order, make four
  // records.
  ASSERT_EQ(index.size(), 4u * records::kIndexRecordLength);
  // Offset 3 × kIndexRecordLength is the fourth record, the last one appended, which is GRWTH.
  const records::IndexRecord made =
      records::DecodeIndexRecord({index.data() + 3 * records::kIndexRecordLength,
                                  static_cast<size_t>(records::kIndexRecordLength)});
  // The name field is eight characters, so "GRWTH" is padded with three spaces.
  EXPECT_EQ(made.name, "GRWTH   ");
  // The first 12 characters are the 11 of "Growth Fund" followed by padding. This shows the
  // description comes from the security's name.
  EXPECT_EQ(made.description.substr(0, 12), "Growth Fund ");
}

// Here the run fails with kWrongData although three records are stored. A transaction that has no
// kestra kind, or a position that disagrees with the stored shares, is reported on err while the
// usable records are still stored.
TEST_F(IngestCommandTest, AnOfx2StatementTellsWhatItCannotUseAndPositionsThatDiffer) {
  Investments({"xyz"});
  dir.Write("statement.ofx", DataFile("statement_v2.ofx"));
  EXPECT_EQ(Batch({"import-ofx", "statement.ofx"}), kWrongData);
  EXPECT_EQ(Rows("xyz"), (std::vector<std::string>{"2024-01-10,\"Xfer in\",305,15.25,0,purchase",
                                                   "2024-02-20,\"Sale\",-93,19,5,sale",
                                                   "2024-02-29,\"Price\",0,19.5,0,price"}));
  // The cash-only transaction is counted on its own line, separately from the unusable count. Only
  // the RETOFCAP counts as unusable.
  EXPECT_EQ(out.str(),
            "XYZ: 3 stored, 0 duplicates, 1 unusable\n1 transaction of cash only passed over\n");
  EXPECT_EQ(err.str(),
            "kestra: statement.ofx line 33: a RETOFCAP (return of capital) has no kestra kind; "
            "it was not stored.\n"
            "kestra: XYZ: the statement holds 16 units on 2024-02-29; the share balance then is "
            "15.000.\n");
}

// Each pass plans a full disk at write number `at`, counting up from 1. The loop ends on the first
// pass where the plan never fires, meaning the whole run finished with fewer writes than that.
TEST_F(IngestCommandTest, AFullDiskAtAnyWriteIsToldTruthfullyAndARerunStoresTheRestOnce) {
  for (int64_t at = 1;; ++at) {
    SCOPED_TRACE(at);
    // Earlier passes may have made these two files with --create. Investments rewrites only
    // kestra.dat and ABC.dat, so these must be removed by hand for each pass to start alike.
    std::filesystem::remove(dir / "GRWTH.dat");
    std::filesystem::remove(dir / "kestra.ids");
    Investments({"abc"});
    dir.Write("statement.ofx", DataFile("statement_v1.ofx"));
    // FaultyFiles wraps the fixture's LocalFiles, so the same directory is read afterwards through
    // Rows and Snapshot.
    platform::FaultyFiles faulty(files);
    faulty.Plan({platform::FaultKind::kFullDisk, at});
    out.str("");
    err.str("");
    BatchEnvironment env{faulty, clock, out, err};
    const int status = RunBatch({"import-ofx", "statement.ofx", "--create"}, env);
    // The fault never fired, so this run went through unharmed. It must succeed, and it must have
    // needed more than ten fault points for the loop to have covered anything.
    if (!faulty.triggered()) {
      EXPECT_EQ(status, kDone);
      EXPECT_GT(at, 10);
      break;
    }
    // A full disk stops writes only: a sync or a replace it falls on goes through.
    if (status == kDone) {
      EXPECT_EQ(err.str(), "");
      EXPECT_EQ(Rows("abc"), kAbcRows);
      continue;
    }
    // Otherwise the failure must be reported with one of the two messages a write error can
    // produce.
    EXPECT_EQ(status, kWrongData);
    EXPECT_TRUE(err.str().find("cannot be read or written") != std::string::npos ||
                err.str().find("kestra.ids could not be written") != std::string::npos)
        << err.str();
    // What the summary says was stored is what the files hold.
    const size_t abcStored = Rows("abc").size();
    EXPECT_NE(out.str().find("ABC: " + std::to_string(abcStored) + " stored"), std::string::npos)
        << out.str();
    // The rerun goes through the fixture's LocalFiles without faults. Duplicate detection must
    // store exactly the missing records, so both files end up with exactly the expected rows and
    // nothing doubled.
    EXPECT_EQ(Batch({"import-ofx", "statement.ofx", "--create"}), kDone) << err.str();
    EXPECT_EQ(Rows("abc"), kAbcRows) << out.str() << err.str();
    EXPECT_EQ(Rows("grwth"), kFundRows);
  }
}

// Each malformed input must be refused before anything is written.
TEST_F(IngestCommandTest, AMalformedOfxFileIsRefusedWholeAndNothingIsStored) {
  const std::string good = DataFile("statement_v1.ofx");
  std::string lateFault = good;
  // The replacement searches after the first "1010", so it hits the last transaction. 9 is the
  // length of "<BUYTYPE>", which is replaced by an unknown element, leaving every earlier
  // transaction well formed.
  lateFault.replace(lateFault.find("<BUYTYPE>BUY</BUYMF>", lateFault.find("1010")), 9, "<BOGUS>");
  // The cases are a file cut off two thirds of the way through, a fault that only appears late in
  // the file, and a CSV heading that contains no OFX at all.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"cut short", good.substr(0, good.size() * 2 / 3)},
      {"a wrong element in its last transaction", lateFault},
      {"no OFX at all", "Date,Open,High,Low,Close\n"},
  };
  for (const auto& [what, bytes] : cases) {
    // Each case rewrites the index and the investment files so the cases start alike.
    Investments({"abc", "grwth"});
    dir.Write("statement.ofx", bytes);
    const auto before = Snapshot();
    EXPECT_EQ(Batch({"import-ofx", "statement.ofx"}), kWrongData) << what;
    // Even in the late-fault case, where earlier transactions could be read, no file changes.
    EXPECT_EQ(Snapshot(), before) << what;
    EXPECT_EQ(out.str(), "") << what;
    EXPECT_TRUE(err.str().starts_with(
        "kestra: Nothing was imported: statement.ofx is refused, libofx cannot read it: "))
        << what << ": " << err.str();
  }
}

// GRWTH.dat is given a header record whose first int16 is 4. kestra refuses to write to that file
// and must leave it untouched, while the ABC records are still stored.
TEST_F(IngestCommandTest, AFileThatCannotBeWrittenToIsNamedAndTheOthersStored) {
  Investments({"abc", "grwth"});
  dir.Write("statement.ofx", DataFile("statement_v1.ofx"));
  std::string old(records::kTransactionRecordLength, '\0');
  records::PutInt16({old.data(), old.size()}, 0, 4);
  dir.Write("GRWTH.dat", old);
  // One investment that cannot be written fails the run with kWrongData, yet the records for other
  // investments are still stored.
  EXPECT_EQ(Batch({"import-ofx", "statement.ofx"}), kWrongData);
  EXPECT_EQ(dir.Read("GRWTH.dat"), old);
  EXPECT_EQ(Rows("abc"), kAbcRows);
  EXPECT_EQ(out.str(),
            "ABC: 5 stored, 0 duplicates, 0 unusable\nGRWTH: skipped, 0 duplicates, 0 unusable\n");
  EXPECT_EQ(err.str(),
            "kestra: The 7 records for GRWTH were not stored: the file GRWTH.dat is the wrong "
            "format.  Convert your data files to version 5, using KESMEND.EXE, and try again.\n");

  // A damaged file (its free list names a record past its end) is left as it was.
  std::string damaged(records::kTransactionRecordLength, '\0');
  // The version now reads 5, so the file passes the version check. The int32 at offset 2 names
  // record 9, but the file holds only one record.
  records::PutInt16({damaged.data(), damaged.size()}, 0, 5);
  records::PutInt32({damaged.data(), damaged.size()}, 2, 9);
  dir.Write("GRWTH.dat", damaged);
  EXPECT_EQ(Batch({"import-ofx", "statement.ofx"}), kWrongData);
  EXPECT_EQ(dir.Read("GRWTH.dat"), damaged);
  EXPECT_NE(err.str().find("The records for GRWTH were not stored.  The file GRWTH.dat is "
                           "damaged"),
            std::string::npos)
      << err.str();

  // One that cannot be opened is named with the error that refused it.
  std::filesystem::remove(dir / "GRWTH.dat");
  // A directory named like the file makes opening it fail. The message must quote the error the
  // open returned.
  std::filesystem::create_directory(dir / "GRWTH.dat");
  err.str("");
  EXPECT_EQ(Batch({"import-ofx", "statement.ofx"}), kWrongData);
  // The refused directory is left where it was.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "GRWTH.dat"));
  EXPECT_EQ(err.str(),
            "kestra: The 7 records for GRWTH were not stored: can't access GRWTH.dat (error 75: "
            "Permission denied).\n");
}

// A Date/Open/High/Low/Close heading marks a price history. It carries no investment column, so
// --into has to name one. CRLF line endings are accepted.
TEST_F(IngestCommandTest, APriceHistoryBecomesPriceUpdatesOfTheInvestmentIntoNames) {
  Investments({"fund"});
  dir.Write("prices.csv",
            "Date,Open,High,Low,Close,Adj Close,Volume\r\n"
            "2024-01-02,33,34,32.5,33.5,33.4,1000\r\n"
            "2024-01-03,null,null,null,null,null,null\r\n"
            "2024-01-04,33,35,32.5,34.25,34.2,1200\r\n");
  // Leaving out --into is a command-line error, reported before the file is read any further.
  EXPECT_EQ(Batch({"import-csv", "prices.csv"}), kWrongCommandLine);
  EXPECT_EQ(err.str(),
            "kestra: prices.csv is a price history: --into NAME says which investment it goes "
            "to.\n");
  // A name not found in kestra.dat is a data error and stores nothing.
  EXPECT_EQ(Batch({"import-csv", "prices.csv", "--into", "nosuch"}), kWrongData);
  EXPECT_EQ(err.str(), "kestra: There is no investment nosuch in kestra.dat.\n");

  // The row with "null" fields is unusable, which fails the run, yet the other two rows are still
  // stored. Each one becomes a price record built from its Close column.
  EXPECT_EQ(Batch({"import-csv", "prices.csv", "--into", "fund"}), kWrongData);
  EXPECT_EQ(Rows("fund"), (std::vector<std::string>{"2024-01-02,\"Price\",0,33.5,0,price",
                                                    "2024-01-04,\"Price\",0,34.25,0,price"}));
  EXPECT_EQ(out.str(), "FUND: 2 stored, 0 duplicates, 1 unusable\n");
  EXPECT_EQ(err.str(),
            "kestra: prices.csv line 3: the close \"null\" is not a price above 0; it was not "
            "stored.\n");
}

// The rules files tell import-csv how to map a broker's columns and action words onto kestra
// records.
TEST_F(IngestCommandTest, TheRulesExamplesStoreWhatTheManualShows) {
  Investments({"xyz", "fonds"});
  for (const char* name : {"broker.csv", "broker.rules", "fonds.csv", "fonds.rules"}) {
    dir.Write(name, DataFile(name));
  }
  // A line whose action the rules skip is "passed over", not counted as unusable, so the run still
  // ends with kDone.
  EXPECT_EQ(Batch({"import-csv", "broker.csv", "--into", "xyz", "--rules", "broker.rules"}), kDone)
      << err.str();
  EXPECT_EQ(out.str(),
            "XYZ: 6 stored, 0 duplicates, 0 unusable\n"
            "1 line of an action the rules skip passed over\n");
  // The split's price: the last price restated in the new shares, 12.80 x 101.5 / 203.
  EXPECT_EQ(Rows("xyz"), (std::vector<std::string>{
                             "2024-01-16,\"Purchase\",1250,12.5,0,purchase",
                             "2024-02-15,\"Dividend\",-18.4,0,0,dividend",
                             "2024-03-15,\"Reinvest\",0,12.8,1.5,reinvestment",
                             "2024-04-02,\"Charge\",25,0,0,charge",
                             "2024-05-01,\"Split\",0,6.4,203,split",
                             "2024-06-03,\"Sale\",-355,7.1,50,sale",
                         }));
  EXPECT_EQ(Batch({"import-csv", "fonds.csv", "--into", "fonds", "--rules", "fonds.rules"}), kDone)
      << err.str();
  // Only the count is checked for the second example.
  EXPECT_EQ(Rows("fonds").size(), 4u);

  // "kind x = purchase" maps an action word to a kind, but no "action = COLUMN" line says which
  // column holds the word. The rules file is refused before any line is imported.
  dir.Write("bad.rules", "date = 1\ndate format = DD/MM/YYYY\nprice = 2\nkind x = purchase\n");
  EXPECT_EQ(Batch({"import-csv", "fonds.csv", "--into", "fonds", "--rules", "bad.rules"}),
            kWrongData);
  EXPECT_EQ(err.str(),
            "kestra: Nothing was imported: the rules file bad.rules: it maps words to kinds but "
            "names no action column (action = COLUMN).\n");
}

// In kestra's own CSV, the Investment column names where each row goes, matched without regard to
// quotes or case.
TEST_F(IngestCommandTest, KestrasOwnCsvGoesIntoTheInvestmentsItNames) {
  Investments({"fund", "bonds"});
  dir.Write("all.csv",
            "Investment,Date,Description,Amount,Price,Shares,Kind\n"
            "\"FUND\",2024-01-15,\"Purchase\",1000,25,0,purchase\n"
            "\"BONDS\",2024-01-16,\"Purchase\",500,100,0,purchase\n"
            "\"GONE\",2024-01-16,\"Purchase\",500,100,0,purchase\n"
            "\"FUND\",2024-01-15,\"Purchase\",1000,25,0,purchase\n");
  // The row for the missing GONE is skipped, which fails the run. The rows for the investments
  // that exist are still stored.
  EXPECT_EQ(Batch({"import-csv", "all.csv"}), kWrongData);
  EXPECT_EQ(err.str(),
            "kestra: There is no investment GONE in kestra.dat: its 1 record was skipped; "
            "--create makes it.\n");
  // Two equal rows of one day are two purchases.
  EXPECT_EQ(
      out.str(),
      "FUND: 2 stored, 0 duplicates, 0 unusable\nBONDS: 1 stored, 0 duplicates, 0 unusable\n");
  // Within one file, equal rows are never treated as duplicates of each other. Both purchases are
  // stored.
  EXPECT_EQ(Rows("fund"),
            (std::vector<std::string>(2, "2024-01-15,\"Purchase\",1000,25,0,purchase")));

  // Both FUND rows now match the two stored records, so both count as duplicates. GONE is made,
  // and its line has no "for …" because a CSV row names no security.
  EXPECT_EQ(Batch({"import-csv", "all.csv", "--create"}), kDone) << err.str();
  EXPECT_EQ(out.str(),
            "FUND: 0 stored, 2 duplicates, 0 unusable\nBONDS: 0 stored, 1 duplicate, 0 unusable\n"
            "GONE: made, 1 stored, 0 duplicates, 0 unusable\n");
  EXPECT_EQ(Rows("gone"), (std::vector<std::string>{"2024-01-16,\"Purchase\",500,100,0,purchase"}));

  // --into keeps only the rows for that investment and counts the rest as "left out".
  // --allow-duplicates stores the two FUND rows a second time, making four.
  EXPECT_EQ(Batch({"import-csv", "all.csv", "--into", "fund", "--allow-duplicates"}), kDone);
  EXPECT_EQ(out.str(),
            "2 rows of other investments left out\nFUND: 2 stored, 0 duplicates, 0 unusable\n");
  EXPECT_EQ(Rows("fund").size(), 4u);
  // --into names an investment --create makes; a price history alone makes none.
  dir.Write("new.csv",
            "Investment,Date,Description,Amount,Price,Shares,Kind\n"
            "\"NEWFUND\",2024-01-15,\"Purchase\",1000,25,0,purchase\n");
  dir.Write("prices.csv", "Date,Open,High,Low,Close,Adj Close,Volume\n2024-01-02,1,1,1,2,2,0\n");
  // Without --create, --into does not make the investment it names.
  EXPECT_EQ(Batch({"import-csv", "new.csv", "--into", "newfund"}), kWrongData);
  EXPECT_EQ(err.str(), "kestra: There is no investment newfund in kestra.dat.\n");
  // A price history alone holds no transaction, so --create makes nothing and still succeeds. The
  // summary truncates the name to eight characters, "PRICESON".
  EXPECT_EQ(Batch({"import-csv", "prices.csv", "--into", "pricesonly", "--create"}), kDone);
  EXPECT_EQ(out.str(), "PRICESON: not made, no transaction to store, 0 duplicates, 0 unusable\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "PRICESON.dat"));
  // With --create, the named investment is made and receives the NEWFUND row.
  EXPECT_EQ(Batch({"import-csv", "new.csv", "--into", "newfund", "--create"}), kDone);
  EXPECT_EQ(out.str(), "NEWFUND: made, 1 stored, 0 duplicates, 0 unusable\n");
  EXPECT_EQ(Rows("newfund").size(), 1u);
  // Rows that name one new investment in two ways go into it together.
  dir.Write("twice.csv",
            "Investment,Date,Description,Amount,Price,Shares,Kind\n"
            "Twice,2024-02-01,\"Purchase\",100,10,0,purchase\n"
            "\"TWICE\",2024-02-02,\"Purchase\",100,10,0,purchase\n");
  // The unquoted "Twice" and the quoted "TWICE" reduce to one key, so a single investment is made
  // and both rows go into it.
  EXPECT_EQ(Batch({"import-csv", "twice.csv", "--create"}), kDone) << err.str();
  EXPECT_EQ(out.str(), "TWICE: made, 2 stored, 0 duplicates, 0 unusable\n");
}

TEST_F(IngestCommandTest, NothingIsStoredWhenALaterLineRefusesTheFile) {
  Investments({"fund"});
  const auto before = Snapshot();
  // The explicit length of 48 covers the whole literal. A char* constructor would stop at the
  // embedded NUL and cut the line short.
  dir.Write("all.csv",
            "Investment,Date,Description,Amount,Price,Shares,Kind\n"
            "\"FUND\",2024-01-15,\"Purchase\",1000,25,0,purchase\n"
            "\"FUND\",2024-01-16,\"Purchase\",1000,25,0,purchase\n" +
                std::string("\"FUND\",2024-01-17,\"Pur\0hase\",1000,25,0,purchase\n", 48));
  // The NUL is found on the last line, after two good rows. The whole file is still refused, and
  // neither row is stored.
  EXPECT_EQ(Batch({"import-csv", "all.csv"}), kWrongData);
  EXPECT_EQ(err.str(),
            "kestra: Nothing was imported: all.csv is refused, line 4 holds a control character "
            "(0): it is no CSV text.\n");
  // Its heading is neither a price history nor kestra's own, so the file is refused even though
  // --into is given.
  dir.Write("unknown.csv", "When,What\n2024-01-01,5\n");
  EXPECT_EQ(Batch({"import-csv", "unknown.csv", "--into", "fund"}), kWrongData);
  EXPECT_TRUE(
      err.str().starts_with("kestra: Nothing was imported: unknown.csv is refused, its "
                            "first line is the heading of neither a price history"))
      << err.str();
  // The two input files were written after the snapshot was taken. Removing them leaves only what
  // an import could have changed.
  auto after = Snapshot();
  after.erase("all.csv");
  after.erase("unknown.csv");
  EXPECT_EQ(after, before);
}

TEST_F(IngestCommandTest, ADryRunPrintsWhatWouldBeStoredAndChangesNoByte) {
  Investments({"abc", "grwth"});
  dir.Write("statement.ofx", DataFile("statement_v1.ofx"));
  dir.Write("prices.csv",
            "Date,Open,High,Low,Close,Adj Close,Volume\n2024-01-02,33,34,32.5,33.5,33.4,1000\n");
  // The statement is stored first, so the later dry runs run against investments that already hold
  // records.
  ASSERT_EQ(Batch({"import-ofx", "statement.ofx"}), kDone);
  const auto before = Snapshot();
  EXPECT_EQ(Batch({"import-csv", "prices.csv", "--into", "abc", "--dry-run"}), kDone);
  // A dry run prints the records it would store as kestra CSV, then a blank line, then the summary
  // with "to store" in place of "stored".
  EXPECT_EQ(out.str(),
            "Investment,Date,Description,Amount,Price,Shares,Kind\n"
            "\"ABC\",2024-01-02,\"Price\",0,33.5,0,price\n\n"
            "ABC: 1 to store, 0 duplicates, 0 unusable\n");
  // With --allow-duplicates, a dry run lists every record again, even ones that are already
  // stored.
  EXPECT_EQ(Batch({"import-ofx", "statement.ofx", "--dry-run", "--allow-duplicates"}), kDone);
  EXPECT_NE(out.str().find("\"ABC\",2023-01-15,\"Purchase\",1005,10.05,0,purchase\n"),
            std::string::npos);
  EXPECT_NE(out.str().find("GRWTH: 7 to store, 0 duplicates, 0 unusable\n"), std::string::npos);
  EXPECT_EQ(Snapshot(), before);
  // A dry run takes no lock: it runs beside a writer.
  const platform::DirectoryLock writer = files.LockForWriting("kesmend");
  ASSERT_TRUE(writer.MayWrite());
  // A dry run takes no lock, so it still succeeds while the lock is held.
  EXPECT_EQ(Batch({"import-csv", "prices.csv", "--into", "abc", "--dry-run"}), kDone);
  // A real import cannot get the lock. It stores nothing and fails with kWrongData.
  EXPECT_EQ(Batch({"import-csv", "prices.csv", "--into", "abc"}), kWrongData);
  EXPECT_TRUE(err.str().starts_with("kestra: Nothing was imported.  ")) << err.str();
}

TEST_F(IngestCommandTest, WrongCommandLinesChangeNothing) {
  Investments({"fund"});
  const auto before = Snapshot();
  // Without "=", the --target value is rejected before the file is opened.
  EXPECT_EQ(Batch({"import-ofx", "x.ofx", "--target", "abc"}), kWrongCommandLine);
  EXPECT_EQ(err.str(), "kestra: --target abc is not SECURITY=NAME.\n");
  // The path is refused as a command-line error before any file is read.
  EXPECT_EQ(Batch({"import-csv", "FUND.DAT", "--into", "fund"}), kWrongCommandLine);
  EXPECT_EQ(err.str(), "kestra: Illegal pathname: FUND.DAT\n");
  // A file that does not exist is a data error, not a command-line error.
  EXPECT_EQ(Batch({"import-csv", "missing.csv", "--into", "fund"}), kWrongData);
  EXPECT_EQ(err.str(), "kestra: Can't access missing.csv: No such file.\n");
  // Leaving out the file argument is also a command-line error. Across all four refusals, no file
  // changes.
  EXPECT_EQ(Batch({"import-ofx"}), kWrongCommandLine);
  EXPECT_EQ(Snapshot(), before);
}

// Both versions of the 401(k) download are run dry. Each must report the 401(k) elements it left
// out on out, not on err, and store the stable fund's purchase.
TEST_F(IngestCommandTest, A401kDownloadIsStoredAndWhatWasLeftOutOfItIsSaid) {
  Investments({"tret50", "stable"});
  for (const char* name : {"plan401k_v1.ofx", "plan401k_v2.ofx"}) {
    dir.Write("plan.ofx", DataFile(name));
    ASSERT_EQ(Batch({"import-ofx", "plan.ofx", "--target", "999999202=stable", "--dry-run"}), kDone)
        << name << err.str();
    EXPECT_NE(out.str().find("\nplan.ofx: its 401(k) details (14 elements: the plan, its "
                             "balances, the source of each transaction's money, loan and "
                             "withdrawal parts) were left out, as kestra keeps none of them\n"),
              std::string::npos)
        << name << out.str();
    EXPECT_NE(out.str().find("\"STABLE\",2024-02-15,\"Purchase\",125,25,0,purchase\n"),
              std::string::npos)
        << name << out.str();
    EXPECT_EQ(err.str(), "") << name;
  }
}

// With every newline removed the file is one line, so the unusable transaction is placed by a
// one-based byte offset instead of a line number.
TEST_F(IngestCommandTest, WhatCannotBeUsedInAOneLineFileIsPlacedByItsByte) {
  Investments({"xyz"});
  std::string oneLine;
  for (const char c : DataFile("statement_v2.ofx")) {
    if (c != '\n') oneLine += c;
  }
  dir.Write("statement.ofx", oneLine);
  EXPECT_EQ(Batch({"import-ofx", "statement.ofx", "--dry-run"}), kWrongData);
  // The reported byte is the one-based position of the unusable transaction's "<FITID>2002"
  // element. Only the first line of err is compared, since a later line may report the position
  // mismatch.
  EXPECT_EQ(err.str().substr(0, err.str().find('\n')),
            "kestra: statement.ofx byte " + std::to_string(oneLine.find("<FITID>2002") + 1) +
                ": a RETOFCAP (return of capital) has no kestra kind; it was not stored.");
}

TEST_F(IngestCommandTest, ASecurityNameIsStoredInCodePage437AndToldInUtf8) {
  // An index with only its header record, so no security has an investment.
  Investments({});
  std::string statement = DataFile("statement_v1.ofx");  // its header says Windows-1252
  // 11 is the length of "Growth Fund". 0xFC is ü in Windows-1252, and 0x80 is the euro sign, which
  // code page 437 has no character for.
  statement.replace(statement.find("Growth Fund"), 11, "M\xFCller \x80uro Fund");
  dir.Write("statement.ofx", statement);
  // --target names "abc", which does not exist, so both securities are skipped. The skip message
  // spells out the name that was read.
  EXPECT_EQ(Batch({"import-ofx", "statement.ofx", "--target", "abc=abc"}), kWrongData);
  // The ü is reported as its UTF-8 bytes, and the euro sign becomes "?".
  EXPECT_NE(err.str().find("GRWTH (000000002), M\xC3\xBCller ?uro Fund, was skipped"),
            std::string::npos)
      << err.str();
  ASSERT_EQ(Batch({"import-ofx", "statement.ofx", "--create"}), kDone) << err.str();
  const std::string index = dir.Read("kestra.dat");
  // The header record plus the two investments made, ABC and GRWTH, make three records.
  ASSERT_EQ(index.size(), 3u * records::kIndexRecordLength);
  const records::IndexRecord made =
      records::DecodeIndexRecord({index.data() + 2 * records::kIndexRecordLength,
                                  static_cast<size_t>(records::kIndexRecordLength)});
  EXPECT_EQ(made.name, "GRWTH   ");
  // The stored description holds 0x81, code page 437's ü, and the same "?" in place of the euro
  // sign.
  EXPECT_EQ(made.description.substr(0, 17), "M\x81ller ?uro Fund ");
}

}  // namespace
}  // namespace kestra::batch
