/*
 * Tests AllocateRecord and FreeRecord, which keep a chain of free records in a file of 41-byte
 * records. Record 1 is a header whose first word is the file version and whose bytes 2-5 hold the
 * number of the first free record, or -1 when the chain is empty. A freed record gets status word
 * 0, and its own bytes 2-5 link to the next free record. Freed records join the tail and
 * allocation takes the head, so the oldest freed record is reused first; an empty chain makes
 * AllocateRecord return the number just past the end. Injected faults and damaged files check that
 * live records survive, that damaged files are refused unchanged with a description, and that
 * FindDamage passes sound files.
 */
#include "records/free_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/error_codes.h"
#include "records/record_file_check.h"
#include "records_fixture.h"

namespace kestra::records {
namespace {

using testing::FromHex;
using testing::ToHex;

// Helpers that drive the free list through the file behind the investment slot and read the raw
// bytes back.
class FreeListTest : public RecordsTest {
 protected:
  // Adds a transaction the way the program does: allocate, then write the whole record.
  int32_t Add(int32_t date, double amount) {
    // AllocateRecord only picks a number; the whole 41-byte record is written afterwards, as the
    // program does.
    auto n = AllocateRecord(*table_.File(kInvestmentSlot), kFileVersion);
    EXPECT_TRUE(n.ok());
    const std::string bytes = Transaction(kFileVersion, date, amount);
    EXPECT_TRUE(table_.WriteRecord(kInvestmentSlot, *n, {bytes.data(), bytes.size()}).ok());
    return *n;
  }
  // Refusals such as kAlreadyFree and kBeyondEnd come back as successful values in place of a
  // record number; 0 is returned only when FreeRecord fails outright.
  int32_t Free(int32_t n) {
    auto freed = FreeRecord(*table_.File(kInvestmentSlot), n);
    EXPECT_TRUE(freed.ok());
    return freed.ok() ? *freed : 0;
  }
  // Closing writes everything out so the raw bytes can be read; the slot is reopened afterwards,
  // so each call leaves the file open for the test to continue.
  std::string File() {
    EXPECT_TRUE(table_.Close(kInvestmentSlot).ok());
    std::string bytes = dir_.Read("FUND.dat");
    OpenTransactions();
    return bytes;
  }
};

TEST_F(FreeListTest, AllocatingInAnEmptyFileWritesOnlyTheHeaderAndReturnsTwo) {
  OpenTransactions();
  // A new file gets its 41-byte header written here; the first record number returned is 2, the
  // one after the header.
  auto n = AllocateRecord(*table_.File(kInvestmentSlot), kFileVersion);
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(*n, 2);
  const std::string file = File();
  ASSERT_EQ(file.size(), 41u);
  // The version word is followed by -1 as the chain head; the rest of the header is zero.
  EXPECT_EQ(ToHex(file.substr(0, 10)), "05 00 ff ff ff ff 00 00 00 00");
  // Nothing is written when the list is empty: the caller writes the new record itself.
  EXPECT_EQ(*AllocateRecord(*table_.File(kInvestmentSlot), kFileVersion), 2);
  // The second call returned 2 again and wrote nothing, so the file still holds only the header.
  EXPECT_EQ(File().size(), 41u);
}

TEST_F(FreeListTest, DeletingTheMiddleOfThreeTransactionsChainsItFromTheHeader) {
  OpenTransactions();
  EXPECT_EQ(Add(19950101, 100), 2);
  EXPECT_EQ(Add(19950102, 200), 3);
  EXPECT_EQ(Add(19950103, 300), 4);
  // Freeing returns the record's own number.
  EXPECT_EQ(Free(3), 3);
  const std::string file = File();
  // Freeing never shrinks the file: four records of 41 bytes remain.
  ASSERT_EQ(file.size(), 4u * 41);
  // The header's head link now names record 3.
  EXPECT_EQ(ToHex(Record(file, 1).substr(0, 6)), "05 00 03 00 00 00");
  // Record 3 has status 0 and link -1, marking it as the end of the chain.
  EXPECT_EQ(ToHex(Record(file, 3).substr(0, 6)), "00 00 ff ff ff ff");
  // The freed record's other bytes are left as they were; the live ones are untouched.
  EXPECT_EQ(Record(file, 3).substr(6), Transaction(5, 19950102, 200).substr(6));
  EXPECT_EQ(Record(file, 2), Transaction(5, 19950101, 100));
  EXPECT_EQ(Record(file, 4), Transaction(5, 19950103, 300));
}

TEST_F(FreeListTest, FreedRecordsJoinTheTailAndTheOldestIsReusedFirst) {
  OpenTransactions();
  for (int i = 0; i < 5; ++i) Add(19950101 + i, 100.0 * (i + 1));  // records 2-6
  // Freeing 5 and then 3 leaves the header naming 5, record 5 linking to 3, and record 3 ending
  // the chain, as the expected bytes show.
  EXPECT_EQ(Free(5), 5);
  EXPECT_EQ(Free(3), 3);
  const std::string file = File();
  EXPECT_EQ(ToHex(file),
            ToHex(Header(5) + Transaction(5, 19950101, 100) + FromHex("00 00 ff ff ff ff") +
                  Transaction(5, 19950102, 200).substr(6) + Transaction(5, 19950103, 300) +
                  FromHex("00 00 03 00 00 00") + Transaction(5, 19950104, 400).substr(6) +
                  Transaction(5, 19950105, 500)));
  // Allocation takes the head, 5, and moves the header on to 3; the next takes 3 and empties the
  // chain, so the third must extend the file to record 7.
  EXPECT_EQ(Add(19960101, 1), 5);
  EXPECT_EQ(ToHex(Record(File(), 1).substr(0, 6)), "05 00 03 00 00 00");
  EXPECT_EQ(Add(19960102, 2), 3);
  EXPECT_EQ(ToHex(Record(File(), 1).substr(0, 6)), "05 00 ff ff ff ff");
  EXPECT_EQ(Add(19960103, 3), 7);
}

TEST_F(FreeListTest, RefusesRecordsAlreadyFreeOrBeyondTheEndWithoutChangingTheFile) {
  OpenTransactions();
  for (int i = 0; i < 5; ++i) Add(19950101 + i, 100);  // a 6-record file
  Free(4);
  const std::string before = File();
  // Record 4 already has status 0, so a second free is refused; record 9 lies past the six
  // records.
  EXPECT_EQ(Free(4), kAlreadyFree);
  EXPECT_EQ(Free(9), kBeyondEnd);
  EXPECT_EQ(File(), before);
}

TEST_F(FreeListTest, APartialRecordAtTheEndIsIgnored) {
  // The four trailing bytes do not make a whole record, so the file counts as holding two records.
  dir_.Write("FUND.dat", Header(-1) + Transaction(5, 19950101, 100) + "torn");
  OpenTransactions();
  EXPECT_EQ(*table_.RecordCount(kInvestmentSlot), 2);
  EXPECT_EQ(Free(3), kBeyondEnd);
  // The first record past the end is 3, and writing it covers the partial bytes, leaving exactly
  // three whole records.
  EXPECT_EQ(Add(19960101, 1), 3);  // overwrites the partial bytes
  EXPECT_EQ(File().size(), 3u * 41);
}

TEST_F(FreeListTest, AnInterruptedDeleteNeverChainsALiveRecord) {
  // A crash is planned at each operation in turn, starting from a freshly written file every pass;
  // the loop stops after the first pass in which the fault never fires, meaning FreeRecord
  // finished before reaching that operation.
  for (int64_t at = 1;; ++at) {
    dir_.Write("FUND.dat", Header(-1) + Transaction(5, 19950101, 100) +
                               Transaction(5, 19950102, 200) + Transaction(5, 19950103, 300));
    OpenTransactions();
    faulty_.Plan({platform::FaultKind::kCrash, at});
    (void)FreeRecord(*table_.File(kInvestmentSlot), 3);
    const bool interrupted = faulty_.triggered();
    faulty_.Plan({});
    // Walk the chain: every record on it must be free.
    const std::string file = File();
    // The walk starts from the header's head link at byte 2 and follows each record's link until
    // -1. This holds only if every state FreeRecord leaves on disk keeps each chained record
    // marked free.
    for (int32_t n = GetInt32({file.data(), file.size()}, 2); n != -1;) {
      const std::string r = Record(file, n);
      ASSERT_EQ(GetInt16({r.data(), r.size()}, 0), 0)
          << "live record " << n << " chained, at " << at;
      n = GetInt32({r.data(), r.size()}, 2);
    }
    EXPECT_EQ(Record(file, 2), Transaction(5, 19950101, 100));
    EXPECT_EQ(Record(file, 4), Transaction(5, 19950103, 300));
    (void)table_.Close(kInvestmentSlot);
    if (!interrupted) break;
  }
}

TEST_F(FreeListTest, AFailedWriteOfANewRecordLeavesTheLiveRecordsIntact) {
  // With an empty chain AllocateRecord writes nothing, so the planned fault hits the write of the
  // new record itself.
  for (auto kind : {platform::FaultKind::kTornWrite, platform::FaultKind::kFullDisk}) {
    const std::string original =
        Header(-1) + Transaction(5, 19950101, 100) + Transaction(5, 19950102, 200);
    dir_.Write("FUND.dat", original);
    OpenTransactions();
    faulty_.Plan({kind, 1});
    auto n = AllocateRecord(*table_.File(kInvestmentSlot), kFileVersion);
    ASSERT_TRUE(n.ok());
    const std::string bytes = Transaction(5, 19960101, 1);
    EXPECT_FALSE(table_.WriteRecord(kInvestmentSlot, *n, {bytes.data(), bytes.size()}).ok());
    faulty_.Plan({});
    // Only the original bytes are compared, since a failed write may leave extra bytes after them.
    EXPECT_EQ(File().substr(0, original.size()), original);
    (void)table_.Close(kInvestmentSlot);
  }
}

// Damaged files: neither a new record nor a delete writes a byte to them, and the damage is
// described so that a person can find it.
TEST_F(FreeListTest, ADamagedFileIsRefusedWithWhatIsWrongAndLeftAsItWas) {
  const std::string a = Transaction(5, 19950101, 100), b = Transaction(5, 19950102, 200);
  // freed2 links to record 3 and freed3 links back to record 2, so together they form a circle.
  const std::string freed2 = Transaction(0, 3, 1), freed3 = Transaction(0, 2, 1);
  struct Case {
    const char* what;
    std::string file;
    const char* damage;
  } cases[] = {
      {"cut inside the header", Header(-1).substr(0, 40),
       "its header record is cut short (40 of 41 bytes)"},
      {"head past the end", Header(99) + a + b,
       "the free list names record 99, past the 3 records the file holds"},
      {"head at the header", Header(1) + a + b, "the free list names record 1, the file's header"},
      {"head below 1", Header(std::numeric_limits<int32_t>::min()) + a + b,
       "the free list names record -2147483648, which cannot be a record"},
      {"head at a live record", Header(3) + a + b, "the free list names record 3, which is in use"},
      {"link past the end", Header(2) + Transaction(0, 70000, 1) + b,
       "the free list names record 70000, past the 3 records the file holds"},
      {"a circle", Header(2) + freed2 + freed3 + a, "the free list runs in a circle"},
      {"a record linked to itself", Header(2) + Transaction(0, 2, 1) + a,
       "the free list runs in a circle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("FUND.dat", c.file);
    OpenTransactions();
    auto allocated = AllocateRecord(*table_.File(kInvestmentSlot), kFileVersion);
    ASSERT_FALSE(allocated.ok());
    EXPECT_EQ(allocated.error(), platform::kDamagedFile);
    EXPECT_EQ(table_.File(kInvestmentSlot)->damage(), c.damage);
    // FreeRecord is tried only when the file holds at least three whole records, so record 3
    // exists and only the damage can be the reason for the refusal.
    if (c.file.size() >= 3 * 41u) {
      auto freed = FreeRecord(*table_.File(kInvestmentSlot), 3);
      ASSERT_FALSE(freed.ok());
      EXPECT_EQ(freed.error(), platform::kDamagedFile);
    }
    // The bytes are exactly those written: neither call changed the damaged file.
    EXPECT_EQ(File(), c.file);
    (void)table_.Close(kInvestmentSlot);
  }
}

TEST_F(FreeListTest, SoundFilesPassTheChecksAndTheHeaderIsNeverFreed) {
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"new", ""},
      {"header only", Header(-1)},
      {"a chain of two",
       Header(3) + Transaction(5, 19950101, 1) + Transaction(0, 4, 1) + Transaction(0, -1, 1)},
      {"a free record off the chain", Header(-1) + Transaction(0, -1, 1)},
      {"a partial record at the end", Header(-1) + Transaction(5, 19950101, 1) + "torn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("FUND.dat", c.file);
    OpenTransactions();
    auto damage = FindDamage(*table_.File(kInvestmentSlot));
    ASSERT_TRUE(damage.ok());
    // An empty optional from FindDamage means no damage was found.
    EXPECT_EQ(damage->value_or("sound"), "sound");
    EXPECT_TRUE(AllocateRecord(*table_.File(kInvestmentSlot), kFileVersion).ok());
    (void)table_.Close(kInvestmentSlot);
  }
  dir_.Write("FUND.dat", Header(-1) + Transaction(5, 19950101, 1));
  OpenTransactions();
  // The header, 0 and negative numbers are refused with an error, not a refusal value, and nothing
  // is written.
  for (int32_t record : {1, 0, -1, std::numeric_limits<int32_t>::min()}) {
    EXPECT_EQ(FreeRecord(*table_.File(kInvestmentSlot), record).error(),
              platform::kBadRecordNumber);
  }
  EXPECT_EQ(File(), Header(-1) + Transaction(5, 19950101, 1));
}

}  // namespace
}  // namespace kestra::records
