#include "records/free_list.h"

#include <gtest/gtest.h>

#include "records_fixture.h"

namespace kestra::records {
namespace {

using testing::FromHex;
using testing::ToHex;

class FreeListTest : public RecordsTest {
 protected:
  // Adds a transaction the way the program does: allocate, then write the whole record.
  int32_t Add(int32_t date, double amount) {
    auto n = AllocateRecord(table_, kInvestmentSlot, kFileVersion);
    EXPECT_TRUE(n.ok());
    const std::string bytes = Transaction(kFileVersion, date, amount);
    EXPECT_TRUE(table_.WriteRecord(kInvestmentSlot, *n, {bytes.data(), bytes.size()}).ok());
    return *n;
  }
  int32_t Free(int32_t n) {
    auto freed = FreeRecord(table_, kInvestmentSlot, n);
    EXPECT_TRUE(freed.ok());
    return freed.ok() ? *freed : 0;
  }
  std::string File() {
    EXPECT_TRUE(table_.Close(kInvestmentSlot).ok());
    std::string bytes = dir_.Read("FUND.dat");
    OpenTransactions();
    return bytes;
  }
};

TEST_F(FreeListTest, AllocatingInAnEmptyFileWritesOnlyTheHeaderAndReturnsTwo) {
  OpenTransactions();
  auto n = AllocateRecord(table_, kInvestmentSlot, kFileVersion);
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(*n, 2);
  const std::string file = File();
  ASSERT_EQ(file.size(), 41u);
  EXPECT_EQ(ToHex(file.substr(0, 10)), "05 00 ff ff ff ff 00 00 00 00");
  // Nothing is written when the list is empty: the caller writes the new record itself.
  EXPECT_EQ(*AllocateRecord(table_, kInvestmentSlot, kFileVersion), 2);
  EXPECT_EQ(File().size(), 41u);
}

TEST_F(FreeListTest, DeletingTheMiddleOfThreeTransactionsChainsItFromTheHeader) {
  OpenTransactions();
  EXPECT_EQ(Add(19950101, 100), 2);
  EXPECT_EQ(Add(19950102, 200), 3);
  EXPECT_EQ(Add(19950103, 300), 4);
  EXPECT_EQ(Free(3), 3);
  const std::string file = File();
  ASSERT_EQ(file.size(), 4u * 41);
  EXPECT_EQ(ToHex(Record(file, 1).substr(0, 6)), "05 00 03 00 00 00");
  EXPECT_EQ(ToHex(Record(file, 3).substr(0, 6)), "00 00 ff ff ff ff");
  // The freed record's other bytes are left as they were; the live ones are untouched.
  EXPECT_EQ(Record(file, 3).substr(6), Transaction(5, 19950102, 200).substr(6));
  EXPECT_EQ(Record(file, 2), Transaction(5, 19950101, 100));
  EXPECT_EQ(Record(file, 4), Transaction(5, 19950103, 300));
}

TEST_F(FreeListTest, FreedRecordsJoinTheTailAndTheOldestIsReusedFirst) {
  OpenTransactions();
  for (int i = 0; i < 5; ++i) Add(19950101 + i, 100.0 * (i + 1));  // records 2-6
  EXPECT_EQ(Free(5), 5);
  EXPECT_EQ(Free(3), 3);
  const std::string file = File();
  EXPECT_EQ(ToHex(file),
            ToHex(Header(5) + Transaction(5, 19950101, 100) + FromHex("00 00 ff ff ff ff") +
                  Transaction(5, 19950102, 200).substr(6) + Transaction(5, 19950103, 300) +
                  FromHex("00 00 03 00 00 00") + Transaction(5, 19950104, 400).substr(6) +
                  Transaction(5, 19950105, 500)));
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
  EXPECT_EQ(Free(4), kAlreadyFree);
  EXPECT_EQ(Free(9), kBeyondEnd);
  EXPECT_EQ(File(), before);
}

TEST_F(FreeListTest, APartialRecordAtTheEndIsIgnored) {
  dir_.Write("FUND.dat", Header(-1) + Transaction(5, 19950101, 100) + "torn");
  OpenTransactions();
  EXPECT_EQ(*table_.RecordCount(kInvestmentSlot), 2);
  EXPECT_EQ(Free(3), kBeyondEnd);
  EXPECT_EQ(Add(19960101, 1), 3);  // overwrites the partial bytes
  EXPECT_EQ(File().size(), 3u * 41);
}

TEST_F(FreeListTest, AnInterruptedDeleteNeverChainsALiveRecord) {
  for (int64_t at = 1;; ++at) {
    dir_.Write("FUND.dat", Header(-1) + Transaction(5, 19950101, 100) +
                               Transaction(5, 19950102, 200) + Transaction(5, 19950103, 300));
    OpenTransactions();
    faulty_.Plan({platform::FaultKind::kCrash, at});
    (void)FreeRecord(table_, kInvestmentSlot, 3);
    const bool interrupted = faulty_.triggered();
    faulty_.Plan({});
    // Walk the chain: every record on it must be free.
    const std::string file = File();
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
  for (auto kind : {platform::FaultKind::kTornWrite, platform::FaultKind::kFullDisk}) {
    const std::string original =
        Header(-1) + Transaction(5, 19950101, 100) + Transaction(5, 19950102, 200);
    dir_.Write("FUND.dat", original);
    OpenTransactions();
    faulty_.Plan({kind, 1});
    auto n = AllocateRecord(table_, kInvestmentSlot, kFileVersion);
    ASSERT_TRUE(n.ok());
    const std::string bytes = Transaction(5, 19960101, 1);
    EXPECT_FALSE(table_.WriteRecord(kInvestmentSlot, *n, {bytes.data(), bytes.size()}).ok());
    faulty_.Plan({});
    EXPECT_EQ(File().substr(0, original.size()), original);
    (void)table_.Close(kInvestmentSlot);
  }
}

}  // namespace
}  // namespace kestra::records
