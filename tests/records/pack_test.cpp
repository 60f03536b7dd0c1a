/*
 * Tests PackRecordFile, which rewrites a file of 41-byte records without its free records, sets
 * the header's free-list head to -1 and keeps the header's other bytes. It reports through a
 * message sink: one line with the name, a dot for each record after the header, and the counts in
 * and out, followed by an indented line for each repair. Damaged files come out passing
 * FindDamage: a partial trailing record is dropped, a damaged free list is rebuilt from the
 * records' status words, and a short header is completed with zeros. Missing and empty files are
 * only reported, and a fault at any write leaves either the original file or the packed one.
 */
#include "records/pack.h"

#include <gtest/gtest.h>

#include "platform/message_sink.h"
#include "records/record_file_check.h"
#include "records_fixture.h"

namespace kestra::records {
namespace {

using testing::FromHex;
using testing::ToHex;

class PackTest : public RecordsTest {
 protected:
  // Runs through faulty_ so faults can be injected, with every report captured in sink_.
  Result<PackOutcome> Pack(const char* name = "FUND.dat") {
    return PackRecordFile(faulty_, sink_, name, kTransactionRecordLength);
  }
  // A free record: status 0 and a link, then leftover bytes.
  static std::string Free(int32_t link, double leftover) {
    std::string r = Transaction(0, link, leftover);
    return r;
  }
  platform::CapturingSink sink_;
};

TEST_F(PackTest, RemovesFreeRecordsAndReportsTheCounts) {
  // Records 2-6 have status words 5, 0, 5, 0, 0; the reserved header bytes are kept.
  std::string header = Header(3);
  // Bytes 6 and 9 are set so the output can show that the header's other bytes survive.
  header[6] = 'r';
  header[9] = 'z';
  const std::string a = Transaction(5, 19950101, 100), b = Transaction(5, 19950301, 300);
  dir_.Write("FUND.dat", header + a + Free(5, 200) + b + Free(6, 400) + Free(-1, 500));
  auto outcome = Pack();
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome->kind, PackOutcome::Kind::kPacked);
  EXPECT_EQ(outcome->recordsIn, 6);
  EXPECT_EQ(outcome->recordsOut, 3);
  EXPECT_EQ(sink_.text(), "Rebuilding FUND.dat..... 6 Recs In  3 Recs Out\n");
  std::string expectedHeader = header;
  // Only bytes 2-5, the free-list head, change to -1.
  expectedHeader.replace(2, 4, FromHex("ff ff ff ff"));
  EXPECT_EQ(ToHex(dir_.Read("FUND.dat")), ToHex(expectedHeader + a + b));
  // The packed file replaces the original under its own name, and no second file remains.
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"FUND.dat"});  // no copy left behind
}

TEST_F(PackTest, AFileWithoutFreeRecordsOnlyLosesItsFreeListHead) {
  const std::string body = Transaction(5, 19950101, 100) + Transaction(5, 19950102, 200);
  dir_.Write("FUND.dat", Header(-1) + body);
  ASSERT_TRUE(Pack().ok());
  // A file with no free records and head -1 comes out byte for byte the same, yet it is still
  // rewritten and reported.
  EXPECT_EQ(dir_.Read("FUND.dat"), Header(-1) + body);
  EXPECT_EQ(sink_.text(), "Rebuilding FUND.dat.. 3 Recs In  3 Recs Out\n");
}

// A damaged file comes out sound, with its live records, and each repair is reported.
TEST_F(PackTest, ADamagedFileIsRepairedAndTheRepairsReported) {
  const std::string a = Transaction(5, 19950101, 100), b = Transaction(5, 19950102, 200);
  struct Case {
    const char* what;
    std::string file;
    std::string packed;
    std::string report;
  } cases[] = {
      {"an unchained head and a partial record", Header(7) + a + b + "partial", Header(-1) + a + b,
       "Rebuilding FUND.dat.. 3 Recs In  3 Recs Out\n"
       "  A partial record of 7 bytes at the end was dropped.\n"
       "  The free list was damaged (the free list names record 7, past the 3 records the file "
       "holds): rebuilt from the records themselves.\n"},
      {"a chain through a live record", Header(2) + Free(3, 1) + a, Header(-1) + a,
       "Rebuilding FUND.dat.. 3 Recs In  2 Recs Out\n"
       "  The free list was damaged (the free list names record 3, which is in use): rebuilt "
       "from the records themselves.\n"},
      {"a header cut short", Header(-1).substr(0, 30), Header(-1),
       "Rebuilding FUND.dat 1 Recs In  1 Recs Out\n"
       "  The header record was cut short (30 of 41 bytes): completed with zeros.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("FUND.dat", c.file);
    sink_.Clear();
    auto outcome = Pack();
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(sink_.text(), c.report);
    EXPECT_EQ(ToHex(dir_.Read("FUND.dat")), ToHex(c.packed));
    // Reopening and checking proves the repaired file is sound, not merely reported.
    OpenTransactions();
    auto damage = FindDamage(*table_.File(kInvestmentSlot));
    ASSERT_TRUE(damage.ok());
    EXPECT_FALSE(damage->has_value());
    (void)table_.Close(kInvestmentSlot);
  }
}

TEST_F(PackTest, MissingAndEmptyFilesAreReportedAndLeftAlone) {
  auto missing = Pack("GONE.dat");
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ(missing->kind, PackOutcome::Kind::kMissing);
  // The missing file is not created; the empty file stays as it was, with zero bytes.
  EXPECT_FALSE(dir_.Has("GONE.dat"));
  dir_.Write("EMPTY.dat", "");
  auto empty = Pack("EMPTY.dat");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->kind, PackOutcome::Kind::kEmpty);
  EXPECT_EQ(sink_.text(),
            "Rebuilding GONE.dat The pathname does not exist.\n"
            "Rebuilding EMPTY.dat There is nothing in the file.\n");
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"EMPTY.dat"});
}

TEST_F(PackTest, FindsTheFileIgnoringCaseAndKeepsItsName) {
  const std::string body = Transaction(5, 19950101, 100);
  dir_.Write("FUND.DAT", Header(3) + body + Free(-1, 1));
  ASSERT_TRUE(Pack("fund.dat").ok());
  // The file is found as FUND.DAT and keeps that spelling, ending with head -1 and only its live
  // record.
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"FUND.DAT"});
  EXPECT_EQ(dir_.Read("FUND.DAT"), Header(-1) + body);
}

TEST_F(PackTest, AnInterruptionAtAnyWriteLeavesTheOldOrThePackedFile) {
  const std::string original = Header(3) + Transaction(5, 19950101, 100) + Free(4, 1) +
                               Transaction(5, 19950102, 200) + Free(-1, 2);
  const std::string packed =
      Header(-1) + Transaction(5, 19950101, 100) + Transaction(5, 19950102, 200);
  for (auto kind : {platform::FaultKind::kCrash, platform::FaultKind::kTornWrite,
                    platform::FaultKind::kFullDisk, platform::FaultKind::kFailOnce}) {
    // Each fault kind is planned at each operation in turn, starting from a fresh copy every pass,
    // until a pass in which the fault never fires.
    for (int64_t at = 1;; ++at) {
      SCOPED_TRACE(::testing::Message() << "fault " << static_cast<int>(kind) << " at " << at);
      dir_.Write("FUND.dat", original);
      sink_.Clear();
      faulty_.Plan({kind, at});
      auto outcome = Pack();
      const bool hit = faulty_.triggered();
      faulty_.Plan({});
      const std::string after = dir_.Read("FUND.dat");
      // Success must give exactly the packed bytes; a failure must leave the original bytes and
      // say so in the report.
      if (outcome.ok()) {
        EXPECT_EQ(after, packed);
      } else {
        EXPECT_EQ(after, original);
        EXPECT_NE(sink_.text().find("the file is unchanged."), std::string::npos) << sink_.text();
      }
      // Only faults other than a crash are checked to leave FUND.dat as the sole name.
      if (kind != platform::FaultKind::kCrash) {
        EXPECT_EQ(dir_.Names(), std::vector<std::string>{"FUND.dat"});
      }
      if (!hit) break;
    }
  }
}

}  // namespace
}  // namespace kestra::records
