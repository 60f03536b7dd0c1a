/*
 * Tests engine::ImportQuotations without dialogs. A ScriptedDecider answers each block from a
 * queue and logs every callback. The tests compare that log, the per-block counts in the
 * ImportOutcome and the bytes of the investment files. A download is lines ended by CR LF. Unless
 * the first option is off, lines up to the one holding Data Retrieval are passed over; after that,
 * a count,symbol line opens a block whose next count lines are data records. Two randomized tests
 * store the same lines with transaction_entry::AppendTransaction into reference copies and require
 * identical files, covering free-list reuse, duplicates and long blocks.
 */
#include "engine/quotation_import.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "file_commands/investment_files.h"
#include "file_commands/store_command_fixture.h"
#include "platform/faulty_files.h"
#include "records/record_layouts.h"
#include "transaction_entry/transaction_commands.h"

namespace kestra::quotation_import {
namespace {

// Decides from a list, cancelling when it runs out, and notes every call.
class ScriptedDecider final : public engine::BlockDecider {
 public:
  // Answers are given in order. Once the queue is empty, every further block is cancelled.
  std::deque<engine::BlockDecision> decisions;
  // One entry per callback, in the order the engine made them.
  std::vector<std::string> calls;

  // Logs the symbol and declared count. When the previous answer was refused, it also logs the
  // problem, the padded name key and the file name, so tests check both what was asked and why.
  engine::BlockDecision Decide(const engine::BlockHeader& header,
                               const engine::TargetRefusal* refusal) override {
    std::string call = "decide " + header.symbol + " (" + std::to_string(header.count) + ")";
    if (refusal != nullptr) {
      // Indexed by the problem's enum value, so this order must follow the enumeration.
      static const char* problems[] = {"not an investment", "cannot open", "wrong version"};
      call += " after " + std::string(problems[static_cast<int>(refusal->problem)]) + " '" +
              refusal->nameKey + "' '" + refusal->fileName + "'";
    }
    calls.push_back(call);
    // Returning kCancel with no target when the script runs out ends the import cleanly instead of
    // failing the test.
    if (decisions.empty()) return {engine::BlockChoice::kCancel, ""};
    const engine::BlockDecision decision = decisions.front();
    decisions.pop_front();
    return decision;
  }
  void RecordsStarting(const engine::BlockHeader& header) override {
    calls.push_back("records of " + header.symbol);
  }
  void BlockFinished(const engine::BlockCounts& counts) override {
    calls.push_back("finished " + counts.header.symbol);
  }
};

// Asks for the block to be stored in the investment typed as target. The engine uppercases and
// pads that name, as the logged 'FUND    ' shows.
engine::BlockDecision Import(std::string target) {
  return {engine::BlockChoice::kImport, std::move(target)};
}
const engine::BlockDecision kSkip{engine::BlockChoice::kSkip, ""};

// Encodes one transaction as the file stores it, so an expected file is a header followed by these
// records.
std::string Record(int32_t date, int16_t sequence, std::string_view description, double amount,
                   double price, double shares) {
  records::TransactionRecord t;
  t.date = date;
  t.sequence = sequence;
  t.description = std::string(description);
  t.amount = amount;
  t.price = price;
  t.shares = shares;
  return file_commands::StoreCommandTest::Bytes(records::EncodeTransactionRecord(t));
}

// Lines ended by CR LF, as downloads are.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) text += std::string(line) + "\r\n";
  return text;
}

// Renders one block's counts as a line. The choice prints as its enum number, which these tests
// expect as 1 for import, 2 for skip and 3 for cancel.
std::string Counts(const engine::BlockCounts& c) {
  return c.header.symbol + ": choice " + std::to_string(static_cast<int>(c.choice)) + " '" +
         c.target + "' read " + std::to_string(c.read) + " stored " + std::to_string(c.stored) +
         " duplicates " + std::to_string(c.duplicates) + " unusable " + std::to_string(c.unusable) +
         (c.targetRefused ? " after a refusal" : "");
}

std::vector<std::string> AllCounts(const engine::ImportOutcome& outcome) {
  std::vector<std::string> all;
  for (const engine::BlockCounts& c : outcome.blocks) all.push_back(Counts(c));
  return all;
}

// The index of a program as the import looks investments up in it.
engine::InvestmentLookup LookupOf(shell::Program& program) {
  // The index must be read before the lookup is built, and the EXPECT fails the test if it cannot
  // be.
  shell::OpenDirectoryOf(program);
  EXPECT_TRUE(program.session.directory && program.session.directory->ReadIndex());
  return engine::LookupIn(*program.session.directory);
}

// kestra.dat with the investments FUND, XYZ_FUND and OLD (a version 4 file).
class QuotationImportTest : public file_commands::StoreCommandTest {
 protected:
  void SetUp() override {
    StartWithIndex(Header(62) + Entry("fund", "Growth") + Entry("xyz_fund", "XYZ") +
                   Entry("old", "Not converted"));
    // Gives the old entry a file of the older version, so choosing it as a target is refused.
    dir.Write("OLD.dat", oldFile);
  }

  // Each call rewrites quotes.txt, so a test can import several sources in turn into the same
  // files. The decider's log and queue carry across calls.
  engine::ImportOutcome ImportSource(const std::string& source,
                                     engine::ImportOptions options = {}) {
    dir.Write("quotes.txt", source);
    return engine::ImportQuotations(program.files, LookupOf(program), "quotes.txt", options,
                                    decider);
  }

  // An older-version header followed by one record; tests check it is never rewritten.
  const std::string oldFile = Header(41, -1, 4) + Record(19950101, 0, "Buy", 1, 1, 1);
  ScriptedDecider decider;
};

// Covers a preamble ending in the Data Retrieval line, blank lines between and inside blocks, and
// a stray line between blocks. It also holds a zero-count block and a block after the cancelled
// one that is never reached.
const std::string kDownload = Lines({
    "Quotes downloaded 01/05/96",
    "1,a preamble line that would open a block",
    "\"CompuServe\",\"Data Retrieval for 01/05/96\"",
    "",
    "3,XYZ FUND",
    "951231,12.5,0,0",
    "960105,10,1000,0",
    "960220,11,-550,0",
    "This line is ignored",
    "2,SKIPPED",
    "960101,1,0,0",
    "960102,1,0,0",
    "0,ABC",
    "3,FUND",
    "960220,11,0,-50",
    "",
    "960221,0,-5,0",
    "1,CANCELLED",
    "960301,1,0,0",
    "1,NEVER ASKED",
    "960301,1,0,0",
});

TEST_F(QuotationImportTest, EachBlockGoesWhereTheFrontEndSaysUntilItCancels) {
  // Three answers, so the fourth offered block, CANCELLED, finds the queue empty and is cancelled.
  decider.decisions = {Import("XYZ_FUND"), kSkip, Import("fund")};
  const engine::ImportOutcome outcome = ImportSource(kDownload);

  EXPECT_EQ(dir.Read("XYZ_FUND.dat"), Header(41) + Record(19951231, 0, "Price imp", 0, 12.5, 0) +
                                          Record(19960105, 0, "Purch imp", 1000, 10, 0) +
                                          Record(19960220, 0, "Sale imp.", -550, 11, 50));
  // The blank line counts as one of the block's records; it and the sale without shares or
  // price are not stored.
  EXPECT_EQ(dir.Read("FUND.dat"), Header(41) + Record(19960220, 0, "Sale imp.", -550, 11, 50));
  // ABC, with a count of zero, is never offered. The cancelled block gets no records callback but
  // still finishes, and NEVER ASKED is never reached.
  EXPECT_EQ(decider.calls,
            (std::vector<std::string>{
                "decide XYZ FUND (3)", "records of XYZ FUND", "finished XYZ FUND",
                "decide SKIPPED (2)", "records of SKIPPED", "finished SKIPPED", "decide FUND (3)",
                "records of FUND", "finished FUND", "decide CANCELLED (1)", "finished CANCELLED"}));
  // FUND's three lines read are the sale, the blank line and a sale with neither price nor shares.
  // The last two count as unusable, so 3 read gives 1 stored.
  EXPECT_EQ(AllCounts(outcome),
            (std::vector<std::string>{
                "XYZ FUND: choice 1 'XYZ_FUND' read 3 stored 3 duplicates 0 unusable 0",
                "SKIPPED: choice 2 '' read 2 stored 0 duplicates 0 unusable 0",
                "FUND: choice 1 'FUND    ' read 3 stored 1 duplicates 0 unusable 2",
                "CANCELLED: choice 3 '' read 0 stored 0 duplicates 0 unusable 0"}));
  EXPECT_TRUE(outcome.sourceOpened);
  // A cancel leaves the outcome incomplete and the source in place.
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_FALSE(outcome.Complete());
  EXPECT_TRUE(dir.Has("quotes.txt"));
}

TEST_F(QuotationImportTest, WithoutThePreambleSkipEveryLineIsScannedFromTheFirst) {
  decider.decisions = {kSkip};
  // The first option is off, and the second, allowing duplicates, also stays off.
  const engine::ImportOutcome outcome =
      ImportSource(kDownload, engine::ImportOptions{false, false});
  // The preamble's block takes the next line as its record; "Data Retrieval" is just a line.
  ASSERT_GE(decider.calls.size(), 4u);
  EXPECT_EQ(decider.calls[0], "decide a preamble line that would open a block (1)");
  // Index 3, because the skipped preamble block still logs its records and finished callbacks at 1
  // and 2.
  EXPECT_EQ(decider.calls[3], "decide XYZ FUND (3)");
  EXPECT_EQ(outcome.blocks.at(0).read, 1);
}

TEST_F(QuotationImportTest, ADownloadWithoutDataRetrievalHasNothingAfterItsPreamble) {
  // No line holds Data Retrieval, so the whole file counts as preamble: nothing is offered, and
  // the import is complete.
  const engine::ImportOutcome outcome = ImportSource(Lines({"3,XYZ FUND", "951231,12.5,0,0"}));
  EXPECT_TRUE(decider.calls.empty());
  EXPECT_TRUE(outcome.Complete());
}

TEST_F(QuotationImportTest, ImportingTwiceWithDuplicatesRefusedStoresNothingTheSecondTime) {
  // All three records share one day, so they take sequences 0, 1 and 2 in the order stored.
  const std::string source =
      "Data Retrieval\r\n" +
      Lines({"2,FUND", "960105,10,1000,0", "960105,10,0,0", "1,FUND AGAIN", "960105,11,-110,0"});
  decider.decisions = {Import("fund"), Import("fund")};
  const engine::ImportOutcome first = ImportSource(source);
  // The sale of -110 at price 11 is stored with 10 shares.
  const std::string stored = Header(41) + Record(19960105, 0, "Purch imp", 1000, 10, 0) +
                             Record(19960105, 1, "Price imp", 0, 10, 0) +
                             Record(19960105, 2, "Sale imp.", -110, 11, 10);
  EXPECT_EQ(dir.Read("FUND.dat"), stored);
  EXPECT_TRUE(first.Complete());

  decider.decisions = {Import("fund"), Import("fund")};
  const engine::ImportOutcome second = ImportSource(source);
  EXPECT_EQ(dir.Read("FUND.dat"), stored);
  // Every record matches one already stored, so each counts as a duplicate and the file is
  // unchanged.
  EXPECT_EQ(AllCounts(second),
            (std::vector<std::string>{
                "FUND: choice 1 'FUND    ' read 2 stored 0 duplicates 2 unusable 0",
                "FUND AGAIN: choice 1 'FUND    ' read 1 stored 0 duplicates 1 unusable 0"}));

  // Allowed, the same records are stored again after the first ones of their date.
  decider.decisions = {Import("fund"), Import("fund")};
  (void)ImportSource(source, engine::ImportOptions{true, true});
  // Sequences continue at 3, 4 and 5 after the three already stored for that day.
  EXPECT_EQ(dir.Read("FUND.dat"), stored + Record(19960105, 3, "Purch imp", 1000, 10, 0) +
                                      Record(19960105, 4, "Price imp", 0, 10, 0) +
                                      Record(19960105, 5, "Sale imp.", -110, 11, 10));
}

TEST_F(QuotationImportTest, StoresWhatAppendTransactionStoresRecordByRecord) {
  // Blocks for FUND and XYZ_FUND in turn, on files that start with live and free records; each
  // record is stored again with AppendTransaction into a copy of its file.
  std::mt19937 random(11);
  // The seeded generator makes blocks and lines the same on every run; pick(n) yields 0 to n-1.
  const auto pick = [&random](int n) { return static_cast<int>(random() % n); };
  const std::string start = Header(41, 3) + Record(19960102, 0, "Price imp", 0, 1, 0) +
                            Record(19960101, 0, "Price imp", 0, 1, 0) +
                            Record(19960103, 4, "Sale imp.", -1, 1, 1);
  std::string freed = start;
  // Marks the 41-byte record at byte 82 as free: a zero int16 at its start, and an int32 link of
  // -1 at byte 2 ending the list.
  records::PutInt16({freed.data() + 82, 41}, 0, 0);  // record 3 free, the head of the list
  records::PutInt32({freed.data() + 82, 41}, 2, -1);
  // Runs once refusing and once allowing duplicates. Each pass rewrites the four files so each
  // import file starts equal to its reference.
  for (const bool allowDuplicates : {false, true}) {
    SCOPED_TRACE(allowDuplicates ? "duplicates allowed" : "duplicates refused");
    dir.Write("FUND.dat", freed);
    dir.Write("XYZ_FUND.dat", "");
    dir.Write("FUNDREF.dat", freed);
    dir.Write("XYZREF.dat", "");
    // A second Program over the same files stores the reference copies with the command used for
    // hand-entered transactions.
    shell::Program reference(clock, files, ui);
    std::string source = "Data Retrieval\r\n";
    std::vector<std::string> lines;
    for (int block = 0; block < 12; ++block) {
      // Blocks 1, 4, 7 and 10 go to XYZ FUND, and the other eight go to FUND.
      const bool fund = block % 3 != 1;
      // Each block declares 1 to 15 lines and gets exactly that many, so none is cut short.
      const int count = 1 + pick(15);
      source += std::to_string(count) + (fund ? ",FUND\r\n" : ",XYZ FUND\r\n");
      decider.decisions.push_back(Import(fund ? "fund" : "xyz_fund"));
      shell::OpenCurrentIn(reference, fund ? "fundref" : "xyzref");
      for (int n = 0; n < count; ++n) {
        // One of four days, a price of 1 to 3, an amount of -100, 0 or 100, and shares of -1, 0 or
        // 1. Lines ParseDataRecord rejects are left out of the reference too.
        const std::string line =
            std::to_string(960101 + pick(4)) + "," + std::to_string(1 + pick(3)) + "," +
            std::to_string(pick(3) * 100 - 100) + "," + std::to_string(pick(3) - 1);
        source += line + "\r\n";
        const std::optional<records::TransactionRecord> record = engine::ParseDataRecord(line);
        if (!record) continue;
        // Copies the parsed record into the entry fields that AppendTransaction reads.
        reference.session.transaction.date = record->date;
        reference.session.transaction.description = record->description;
        reference.session.transaction.amount = record->amount;
        reference.session.transaction.price = record->price;
        reference.session.transaction.shares = record->shares;
        ASSERT_TRUE(transaction_entry::AppendTransaction(reference, allowDuplicates).ok());
      }
      reference.session.investment.reset();
    }
    const engine::ImportOutcome outcome =
        ImportSource(source, engine::ImportOptions{true, allowDuplicates});
    EXPECT_TRUE(outcome.Complete());
    EXPECT_EQ(dir.Read("FUND.dat"), dir.Read("FUNDREF.dat"));
    EXPECT_EQ(dir.Read("XYZ_FUND.dat"), dir.Read("XYZREF.dat"));
    // Shows that records were really added, so equal files cannot come from neither side storing
    // anything.
    EXPECT_GT(dir.Read("FUND.dat").size(), freed.size());
  }
}

TEST_F(QuotationImportTest, RefusedTargetsAreNamedAndAskedForAgain) {
  // A directory with the investment's file name exists but cannot be opened as a file.
  std::filesystem::create_directory(dir / "LOCKED.dat");  // a file that cannot be opened
  // Adding the locked entry lets that name pass the lookup and fail only at the open.
  dir.Write("kestra.dat", dir.Read("kestra.dat") + Entry("locked", ""));
  OpenDirectory();  // again, as start-up finds the index now
  // The first five answers are refused in turn: an unknown name, the index file itself, blanks,
  // the older-version file and the directory. Fund.xyz is then accepted as FUND.
  decider.decisions = {Import("nosuch"), Import("kestra.dat"), Import("  "),
                       Import("old"),    Import("locked"),     Import("Fund.xyz")};
  const engine::ImportOutcome outcome =
      ImportSource("Data Retrieval\r\n" + Lines({"1,FUND", "960105,10,1000,0"}));
  // One plain decide, five decides after refusals, then records and finished make eight calls.
  ASSERT_EQ(decider.calls.size(), 8u);
  // A name missing from the index is refused with no file name formed. The key is uppercased and
  // padded with blanks to eight characters.
  EXPECT_EQ(decider.calls[1], "decide FUND (1) after not an investment 'NOSUCH  ' ''");
  EXPECT_EQ(decider.calls[2], "decide FUND (1) after not an investment 'KESTRA  ' ''");
  EXPECT_EQ(decider.calls[3], "decide FUND (1) after not an investment '        ' ''");
  // Names that pass the lookup carry the file name that was refused.
  EXPECT_EQ(decider.calls[4], "decide FUND (1) after wrong version 'OLD     ' 'OLD.dat'");
  EXPECT_EQ(decider.calls[5], "decide FUND (1) after cannot open 'LOCKED  ' 'LOCKED.dat'");
  EXPECT_EQ(Counts(outcome.blocks.at(0)),
            "FUND: choice 1 'FUND    ' read 1 stored 1 duplicates 0 unusable 0 after a refusal");
  EXPECT_EQ(dir.Read("OLD.dat"), oldFile);  // a file of another version is never written
  EXPECT_EQ(dir.Read("FUND.dat"), Header(41) + Record(19960105, 0, "Purch imp", 1000, 10, 0));
}

TEST_F(QuotationImportTest, ABlockCutShortStoresWhatWasReadAndEndsTheImport) {
  decider.decisions = {Import("fund"), Import("fund")};
  const engine::ImportOutcome outcome = ImportSource(
      "Data Retrieval\r\n" + Lines({"-1,NONE", "5,FUND", "960105,10,1000,0", "960106,10,0,0"}));
  EXPECT_EQ(AllCounts(outcome),
            (std::vector<std::string>{
                "NONE: choice 1 'FUND    ' read 0 stored 0 duplicates 0 unusable 0",
                "FUND: choice 1 'FUND    ' read 2 stored 2 duplicates 0 unusable 0"}));
  // Running out of lines inside a block ends the import; what was read stays stored.
  EXPECT_TRUE(outcome.endedInsideBlock);
  EXPECT_FALSE(outcome.Complete());
  EXPECT_EQ(dir.Read("FUND.dat"), Header(41) + Record(19960105, 0, "Purch imp", 1000, 10, 0) +
                                      Record(19960106, 0, "Price imp", 0, 10, 0));
}

TEST_F(QuotationImportTest, ASourceThatCannotBeOpenedChangesNothing) {
  OpenAsCurrent("fund", "Growth");
  const engine::ImportOutcome outcome =
      engine::ImportQuotations(program.files, LookupOf(program), "missing.txt", {}, decider);
  EXPECT_FALSE(outcome.sourceOpened);
  EXPECT_FALSE(outcome.Complete());
  EXPECT_TRUE(decider.calls.empty());
}

TEST_F(QuotationImportTest, AWriteThatFailsStopsTheImportWithTheFileNamed) {
  // Wraps the real files so the planned operation fails; broken is a second Program built over the
  // wrapper.
  platform::FaultyFiles faulty(files);
  shell::Program broken(clock, faulty, ui);
  shell::OpenDirectoryOf(broken);
  dir.Write("quotes.txt", "Data Retrieval\r\n" + Lines({"3,FUND", "960105,10,1000,0",
                                                        "960106,10,0,0", "960107,10,0,0"}));
  // The file is created, its header and first record written; the next write fails.
  faulty.Plan({platform::FaultKind::kFullDisk, faulty.operations() + 4});
  decider.decisions = {Import("fund")};
  const engine::ImportOutcome outcome =
      engine::ImportQuotations(broken.files, LookupOf(broken), "quotes.txt", {}, decider);
  EXPECT_FALSE(outcome.ended.ok());
  EXPECT_EQ(outcome.failedFile, "FUND.dat");
  EXPECT_FALSE(outcome.Complete());
  // The record written before the failure stays in the file and counts as stored.
  EXPECT_EQ(outcome.blocks.at(0).stored, 1);
  EXPECT_EQ(dir.Read("FUND.dat"), Header(41) + Record(19960105, 0, "Purch imp", 1000, 10, 0));
}

TEST_F(QuotationImportTest, AWriteCutShortCountsTheRecordsThatReachedTheFileWhole) {
  platform::FaultyFiles faulty(files);
  shell::Program broken(clock, faulty, ui);
  shell::OpenDirectoryOf(broken);
  // Ten prices and a line that cannot be stored. The file is created and its header written;
  // the records then go out one, two, four and the last three at a time, and the write of
  // those three stores its first half only: the eighth price whole, 20 bytes of the ninth.
  std::string source = "Data Retrieval\r\n11,FUND\r\n";
  std::string stored = Header(41);
  // Ten price lines. A torn write of three 41-byte records keeps 123 / 2 = 61 bytes, that is the
  // eighth record whole plus 20 bytes of the ninth.
  for (int day = 1; day <= 10; ++day) {
    source += std::to_string(960100 + day) + ",10,0,0\r\n";
    const std::string record = Record(19960100 + day, 0, "Price imp", 0, 10, 0);
    if (day <= 8) stored += record;
    if (day == 9) stored += record.substr(0, 20);
  }
  // An eleventh line that cannot be stored, so the block's 11 declared lines are all present.
  source += "N/A,N/A\r\n";
  dir.Write("quotes.txt", source);
  faulty.Plan({platform::FaultKind::kTornWrite, faulty.operations() + 6});
  decider.decisions = {Import("fund")};
  const engine::ImportOutcome outcome =
      engine::ImportQuotations(broken.files, LookupOf(broken), "quotes.txt", {}, decider);
  // Confirms the planned fault was hit, so the failure checked below is the torn write.
  EXPECT_TRUE(faulty.triggered());
  EXPECT_FALSE(outcome.ended.ok());
  EXPECT_EQ(outcome.failedFile, "FUND.dat");
  // The counts are those of the moment the ninth price, whose write failed, was read.
  EXPECT_EQ(AllCounts(outcome),
            (std::vector<std::string>{"FUND: choice 1 'FUND    ' read 9 stored 8 duplicates 0 "
                                      "unusable 0"}));
  EXPECT_EQ(dir.Read("FUND.dat"), stored);
}

TEST_F(QuotationImportTest, ALongBlockStoresWhatAppendTransactionStoresRecordByRecord) {
  // Hundreds of records, many of them duplicates or unusable, into a file whose free list holds
  // two records: more than a batch and more than a page of new records at the end.
  std::mt19937 random(5);
  // The seeded generator makes the 900 lines the same on every run.
  const auto pick = [&random](int n) { return static_cast<int>(random() % n); };
  std::string start = Header(41, 3) + Record(19960102, 0, "Price imp", 0, 1, 0) +
                      Record(19960101, 0, "Price imp", 0, 1, 0) +
                      Record(19960103, 4, "Sale imp.", -1, 1, 1);
  // Two free records: the one at byte 82 links to record 4, and the one at byte 123 ends the list
  // with -1.
  records::PutInt16({start.data() + 82, 41}, 0, 0);  // record 3 free, then record 4
  records::PutInt32({start.data() + 82, 41}, 2, 4);
  records::PutInt16({start.data() + 123, 41}, 0, 0);
  records::PutInt32({start.data() + 123, 41}, 2, -1);
  dir.Write("FUND.dat", start);
  dir.Write("FUNDREF.dat", start);
  shell::Program reference(clock, files, ui);
  shell::OpenCurrentIn(reference, "fundref");
  // 900 declared and supplied lines, far more than the two free slots.
  constexpr int kLines = 900;
  std::string source = "Data Retrieval\r\n" + std::to_string(kLines) + ",FUND\r\n";
  int expectedStored = 0;
  for (int n = 0; n < kLines; ++n) {
    // One line in twenty is N/A and unparsable. The rest spread over two leading pairs, twelve
    // months and 28 days at prices of 1 to 3, so many repeat an earlier record.
    const std::string line =
        pick(20) == 0
            ? "N/A,N/A"
            : std::to_string(950101 + 10000 * pick(2) + 100 * pick(12) + pick(28)) + "," +
                  std::to_string(1 + pick(3)) + "," + std::to_string(pick(3) * 100 - 100) + ",0";
    source += line + "\r\n";
    const std::optional<records::TransactionRecord> record = engine::ParseDataRecord(line);
    if (!record) continue;
    reference.session.transaction.date = record->date;
    reference.session.transaction.description = record->description;
    reference.session.transaction.amount = record->amount;
    reference.session.transaction.price = record->price;
    reference.session.transaction.shares = record->shares;
    // With duplicates refused, AppendTransaction returns kDuplicateRefused for a record it
    // declines, so expectedStored counts only records written.
    const Result<int32_t> stored = transaction_entry::AppendTransaction(reference, false);
    ASSERT_TRUE(stored.ok());
    if (*stored != engine::kDuplicateRefused) ++expectedStored;
  }
  reference.session.investment.reset();
  decider.decisions = {Import("fund")};
  const engine::ImportOutcome outcome = ImportSource(source);
  EXPECT_TRUE(outcome.Complete());
  EXPECT_EQ(outcome.blocks.at(0).stored, expectedStored);
  // 2 * 4096 / 41 is 199 in integer arithmetic, so more than 199 new records are stored: over two
  // 4096-byte spans' worth of 41-byte records.
  EXPECT_GT(expectedStored, 2 * 4096 / 41);
  EXPECT_EQ(dir.Read("FUND.dat"), dir.Read("FUNDREF.dat"));
}

}  // namespace
}  // namespace kestra::quotation_import
