#include "engine/transaction_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/error_codes.h"
#include "platform/file_services.h"
#include "records/free_list.h"
#include "records/record_file.h"
#include "records/record_layouts.h"
#include "support/temp_dir.h"

namespace kestra::engine {
namespace {

using records::TransactionRecord;

std::string Bytes(const TransactionRecord& t) {
  const records::TransactionBytes bytes = records::EncodeTransactionRecord(t);
  return std::string(bytes.begin(), bytes.end());
}

std::string Header(int32_t freeHead) {
  std::string bytes(41, '\0');
  records::PutInt16({bytes.data(), 41}, 0, 5);
  records::PutInt32({bytes.data(), 41}, 2, freeHead);
  return bytes;
}

TransactionRecord Record(int32_t date, int16_t sequence, std::string description,
                         double amount = 0) {
  TransactionRecord t;
  t.date = date;
  t.sequence = sequence;
  t.description = std::move(description);
  t.description.resize(9, ' ');
  t.amount = amount;
  t.price = 2;
  t.shares = 3;
  return t;
}

std::string Freed(TransactionRecord t, int32_t link) {
  std::string bytes = Bytes(t);
  records::PutInt16({bytes.data(), 41}, 0, 0);
  records::PutInt32({bytes.data(), 41}, 2, link);
  return bytes;
}

std::string Describe(const TransactionRecord& t) {
  return std::to_string(t.status) + " " + std::to_string(t.date) + " " +
         std::to_string(t.sequence) + " '" + t.description + "' " + std::to_string(t.amount) + " " +
         std::to_string(t.price) + " " + std::to_string(t.shares);
}

// The rules of a new record the plain way: the whole file read for every record stored, the
// first live record of the date and description refusing a duplicate.
Result<int32_t> ReferenceAppend(records::RecordFile& file, TransactionRecord& record,
                                bool allowDuplicates) {
  TransactionRecord fresh = record;
  fresh.description.resize(records::kTransactionDescriptionLength, ' ');
  const Result<int32_t> count = file.RecordCount();
  if (!count) return Failure{count.error()};
  int32_t sequence = 0;
  for (int32_t n = 2; n <= *count; ++n) {
    records::TransactionBytes bytes;
    if (Status read = file.ReadRecord(n, bytes); !read) return Failure{read.error()};
    const TransactionRecord t = records::DecodeTransactionRecord(bytes);
    if (t.status == 0 || t.date != fresh.date) continue;
    if (!allowDuplicates && t.description == fresh.description) {
      record = t;
      return kDuplicateRefused;
    }
    sequence = std::max<int32_t>(sequence, t.sequence + 1);
  }
  fresh.sequence = static_cast<int16_t>(std::min<int32_t>(sequence, 32767));
  fresh.status = records::kFileVersion;
  record = fresh;
  const Result<int32_t> number = records::AllocateRecord(file, records::kFileVersion);
  if (!number) return Failure{number.error()};
  if (Status written = file.WriteRecord(*number, records::EncodeTransactionRecord(fresh));
      !written) {
    return Failure{written.error()};
  }
  return *number;
}

// The same file twice: REF.dat stored into by the plain rules, FAST.dat by the writer.
class TransactionWriterTest : public ::testing::Test {
 protected:
  records::RecordFile Open(const char* name) {
    auto opened = records::RecordFile::Open(files, name, records::FileMode::kRecords,
                                            platform::Access::kReadWrite, 41);
    EXPECT_TRUE(opened.ok()) << name;
    return std::move(*opened);
  }

  void OpenBoth(const std::string& bytes) {
    reference.reset();
    fast.reset();
    dir.Write("REF.dat", bytes);
    dir.Write("FAST.dat", bytes);
    reference.emplace(Open("REF.dat"));
    fast.emplace(Open("FAST.dat"));
    ASSERT_TRUE(writer.Load(*fast).ok());
  }

  void CloseBoth() {
    reference.reset();
    fast.reset();
  }

  // Stores the record both ways and checks that everything the caller can see is the same:
  // the result, the record handed back and the file.
  void AppendBoth(const TransactionRecord& t, bool allowDuplicates) {
    SCOPED_TRACE(Describe(t) + (allowDuplicates ? " duplicates allowed" : ""));
    referenceRecord = t;
    record = t;
    const Result<int32_t> expected = ReferenceAppend(*reference, referenceRecord, allowDuplicates);
    const Result<int32_t> got = writer.Append(*fast, record, allowDuplicates);
    ASSERT_TRUE(expected.ok());
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, *expected);
    EXPECT_EQ(Describe(record), Describe(referenceRecord));
    ASSERT_EQ(dir.Read("FAST.dat"), dir.Read("REF.dat"));
  }

  testing::TempDir dir;
  platform::LocalFiles files{dir.path()};
  std::optional<records::RecordFile> reference;
  std::optional<records::RecordFile> fast;
  TransactionRecord referenceRecord;
  TransactionRecord record;
  TransactionWriter writer;
};

TEST_F(TransactionWriterTest, StoresByThePlainRulesOnRandomFiles) {
  const char* descriptions[] = {"Price imp", "Purch imp", "Sale imp.", "Buy", "BUY", ""};
  const int16_t sequences[] = {-1, 0, 1, 2, 7, 32766, 32767};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto pick = [&random](int n) { return static_cast<int>(random() % n); };
    const auto date = [&pick] { return 19950101 + pick(6); };
    const auto description = [&] { return std::string(descriptions[pick(6)]); };

    // Records 2 on: live ones, free ones on the chain (in shuffled order), free ones left off
    // it; sometimes no file at all, sometimes a partial record at the end.
    const int count = seed % 8 == 0 ? 0 : pick(30);
    std::vector<std::string> body;
    std::vector<int32_t> chain;
    for (int i = 0; i < count; ++i) {
      const TransactionRecord t =
          Record(date(), sequences[pick(7)], description(), static_cast<double>(i));
      const int kind = pick(4);
      if (kind == 0) chain.push_back(i + 2);
      body.push_back(kind <= 1 ? Freed(t, -1) : Bytes(t));
    }
    std::shuffle(chain.begin(), chain.end(), random);
    for (size_t i = 0; i < chain.size(); ++i) {
      const int32_t next = i + 1 < chain.size() ? chain[i + 1] : -1;
      records::PutInt32({body[static_cast<size_t>(chain[i] - 2)].data(), 41}, 2, next);
    }
    std::string bytes;
    if (count > 0 || seed % 3 == 0) bytes = Header(chain.empty() ? -1 : chain.front());
    for (const std::string& written : body) bytes += written;
    if (seed % 5 == 0 && !bytes.empty()) bytes += std::string(17, 'x');
    OpenBoth(bytes);

    for (int n = 0; n < 60; ++n) {
      TransactionRecord t = Record(date(), static_cast<int16_t>(pick(100)), description(), n);
      t.status = static_cast<int16_t>(pick(3));  // whatever the buffer held before
      AppendBoth(t, pick(3) == 0);
      if (HasFatalFailure()) return;
    }
    CloseBoth();
  }
}

TEST_F(TransactionWriterTest, SequenceNumbersStopAtTheLastOneTheFieldHolds) {
  OpenBoth(Header(-1) + Bytes(Record(19950101, 32766, "A")));
  for (const char* d : {"B", "C", "D"}) AppendBoth(Record(19950101, 0, d), true);
  EXPECT_EQ(record.sequence, 32767);
}

TEST_F(TransactionWriterTest, AFreeListThroughALiveRecordIsRefusedByBothUntouched) {
  // The chain starts at record 3, which is live: storing there would overwrite it.
  const std::string file =
      Header(3) + Bytes(Record(19950101, 0, "Buy")) + Bytes(Record(-1, 4, "Buy"));
  OpenBoth(file);
  referenceRecord = Record(19960101, 0, "Sell");
  record = Record(19960101, 0, "Sell");
  EXPECT_EQ(ReferenceAppend(*reference, referenceRecord, true).error(), platform::kDamagedFile);
  EXPECT_EQ(writer.Append(*fast, record, true).error(), platform::kDamagedFile);
  CloseBoth();
  EXPECT_EQ(dir.Read("REF.dat"), file);
  EXPECT_EQ(dir.Read("FAST.dat"), file);
}

TEST_F(TransactionWriterTest, ADuplicateLeavesTheFirstLiveRecordOfItsKeyInTheBuffer) {
  // Records 3 and 4 share date and description; record 2 is free, at the head of the chain.
  OpenBoth(Header(2) + Freed(Record(19950101, 1, "Buy", 2), -1) +
           Bytes(Record(19950101, 0, "Buy", 3)) + Bytes(Record(19950101, 2, "Buy", 4)));
  AppendBoth(Record(19950101, 0, "Buy", 9), false);
  EXPECT_EQ(record.amount, 3);
  // Stored in the free record 2, ahead of record 3: the first of its key from now on.
  AppendBoth(Record(19950101, 0, "Buy", 5), true);
  AppendBoth(Record(19950101, 0, "Buy", 9), false);
  EXPECT_EQ(record.amount, 5);
  EXPECT_EQ(record.sequence, 3);
}

}  // namespace
}  // namespace kestra::engine
