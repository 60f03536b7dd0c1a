/*
 * Checks TransactionAppender against transactions::AppendTransaction. It stores the same records
 * into two copies of one investment file and, after each store, compares the result, the
 * transaction buffer and the file bytes. Files are built byte by byte: Header writes the 41-byte
 * first record with the head of the free chain, Bytes encodes a live record, and Freed marks a
 * record free and links it to the next one. OpenBoth must come first: it writes both copies and
 * opens REF.dat through the reference program and FAST.dat through the fixture's program, then
 * loads the appender from that program.
 */
#include "import/transaction_appender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/error_codes.h"
#include "records/file_table.h"
#include "records/record_layouts.h"
#include "shell/program_fixture.h"
#include "transactions/transaction_commands.h"

namespace kestra::import {
namespace {

using records::TransactionRecord;

// The encoded record as a string, so whole files can be built by concatenation.
std::string Bytes(const TransactionRecord& t) {
  const records::TransactionBytes bytes = records::EncodeTransactionRecord(t);
  return std::string(bytes.begin(), bytes.end());
}

// Record 1 of the file: the int16 5 at offset 0, the free head as an int32 at offset 2, and zeros
// in the rest; -1 means no record is free.
std::string Header(int32_t freeHead) {
  std::string bytes(41, '\0');
  records::PutInt16({bytes.data(), 41}, 0, 5);
  records::PutInt32({bytes.data(), 41}, 2, freeHead);
  return bytes;
}

// The description is padded or cut to the record's nine characters. Price and shares stay fixed,
// so only the date, sequence, description and amount vary between records.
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

// Status 0 marks the record free and the int32 at offset 2 names the next free record, with -1
// ending the chain. The old field bytes after it stay in place.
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

// The same file twice: REF.dat stored into by AppendTransaction, FAST.dat by the appender.
class TransactionAppenderTest : public shell::ProgramTest {
 protected:
  // Both files get the same bytes, and 41 is the record length passed to each open. An ASSERT here
  // only leaves this helper, so callers check HasFatalFailure.
  void OpenBoth(const std::string& bytes) {
    dir.Write("REF.dat", bytes);
    dir.Write("FAST.dat", bytes);
    reference.table.OpenRecordFile(records::kInvestmentSlot, "REF.dat", "R", "RW", "", 41);
    program.table.OpenRecordFile(records::kInvestmentSlot, "FAST.dat", "R", "RW", "", 41);
    ASSERT_TRUE(reference.table.IsOpen(records::kInvestmentSlot));
    ASSERT_TRUE(appender.Load(program).ok());
  }

  // Stores the record both ways and checks that everything the caller can see is the same:
  // the result, the buffer and the file.
  void AppendBoth(const TransactionRecord& t, bool allowDuplicates) {
    // The trace names the record being stored, so a failing step can be found within its seed.
    SCOPED_TRACE(Describe(t) + (allowDuplicates ? " duplicates allowed" : ""));
    reference.transaction = t;
    program.transaction = t;
    // Each side stores into its own program and file, so running the reference first does not
    // change what the appender sees.
    const Result<int32_t> expected = transactions::AppendTransaction(reference, allowDuplicates);
    const Result<int32_t> got = appender.Append(program, allowDuplicates);
    ASSERT_TRUE(expected.ok());
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, *expected);
    EXPECT_EQ(Describe(program.transaction), Describe(reference.transaction));
    // ASSERT rather than EXPECT: once the files differ, every later comparison would start from
    // different files.
    ASSERT_EQ(dir.Read("FAST.dat"), dir.Read("REF.dat"));
  }

  // A second program sharing the fixture's clock, files and ui, so both sides work in the same
  // directory.
  shell::Program reference{clock, files, ui};
  TransactionAppender appender;
};

// Forty fixed seeds make the random files the same on every run.
TEST_F(TransactionAppenderTest, StoresAsAppendTransactionDoesOnRandomFiles) {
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
      // Kind 0 is freed and on the chain, kind 1 is freed but left off it with link -1, and kinds
      // 2 and 3 stay live.
      const int kind = pick(4);
      if (kind == 0) chain.push_back(i + 2);
      body.push_back(kind <= 1 ? Freed(t, -1) : Bytes(t));
    }
    std::shuffle(chain.begin(), chain.end(), random);
    // Links each chain record to the next one in shuffled order, with the last one ending on -1.
    // Record number r sits at body index r - 2, because record 1 is the header.
    for (size_t i = 0; i < chain.size(); ++i) {
      const int32_t next = i + 1 < chain.size() ? chain[i + 1] : -1;
      records::PutInt32({body[static_cast<size_t>(chain[i] - 2)].data(), 41}, 2, next);
    }
    std::string bytes;
    // The head is the first record of the shuffled chain.
    if (count > 0 || seed % 3 == 0) bytes = Header(chain.empty() ? -1 : chain.front());
    for (const std::string& record : body) bytes += record;
    // Every fifth seed with a non-empty file adds 17 stray bytes, a partial record shorter than
    // 41.
    if (seed % 5 == 0 && !bytes.empty()) bytes += std::string(17, 'x');
    OpenBoth(bytes);

    for (int n = 0; n < 60; ++n) {
      // Using the loop count as the amount makes each stored record tell apart in the file.
      TransactionRecord t = Record(date(), static_cast<int16_t>(pick(100)), description(), n);
      // A random status checks that both sides treat the buffer's old status the same way.
      t.status = static_cast<int16_t>(pick(3));  // whatever the buffer held before
      // About one store in three allows duplicates.
      AppendBoth(t, pick(3) == 0);
      // Ends the whole test at the first fatal failure, because the two files no longer match.
      if (HasFatalFailure()) return;
    }
    (void)program.table.CloseAll();
    (void)reference.table.CloseAll();
  }
}

// The file starts at 32766 for this date. After B takes 32767, C and D still leave the buffer at
// 32767, so the number never wraps past the field's largest value.
TEST_F(TransactionAppenderTest, SequenceNumbersStopAtTheLastOneTheFieldHolds) {
  OpenBoth(Header(-1) + Bytes(Record(19950101, 32766, "A")));
  for (const char* d : {"B", "C", "D"}) AppendBoth(Record(19950101, 0, d), true);
  EXPECT_EQ(program.transaction.sequence, 32767);
}

// Record 3 is live (date -1, sequence 4) but heads the free chain. Both sides refuse with
// kDamagedFile, and once both files are closed each one still holds exactly the original bytes.
TEST_F(TransactionAppenderTest, AFreeListThroughALiveRecordIsRefusedByBothUntouched) {
  // The chain starts at record 3, which is live: storing there would overwrite it.
  const std::string file =
      Header(3) + Bytes(Record(19950101, 0, "Buy")) + Bytes(Record(-1, 4, "Buy"));
  OpenBoth(file);
  reference.transaction = Record(19960101, 0, "Sell");
  program.transaction = Record(19960101, 0, "Sell");
  EXPECT_EQ(transactions::AppendTransaction(reference, true).error(), platform::kDamagedFile);
  EXPECT_EQ(appender.Append(program, true).error(), platform::kDamagedFile);
  (void)program.table.CloseAll();
  (void)reference.table.CloseAll();
  EXPECT_EQ(dir.Read("REF.dat"), file);
  EXPECT_EQ(dir.Read("FAST.dat"), file);
}

TEST_F(TransactionAppenderTest, ADuplicateLeavesTheFirstLiveRecordOfItsKeyInTheBuffer) {
  // Records 3 and 4 share date and description; record 2 is free, at the head of the chain.
  OpenBoth(Header(2) + Freed(Record(19950101, 1, "Buy", 2), -1) +
           Bytes(Record(19950101, 0, "Buy", 3)) + Bytes(Record(19950101, 2, "Buy", 4)));
  // With duplicates refused the call still succeeds, and the buffer holds record 3 (amount 3), the
  // first live record of the key, not record 4.
  AppendBoth(Record(19950101, 0, "Buy", 9), false);
  EXPECT_EQ(program.transaction.amount, 3);
  // Stored in the free record 2, ahead of record 3: the first of its key from now on.
  AppendBoth(Record(19950101, 0, "Buy", 5), true);
  // The refused duplicate now finds record 2 first: amount 5, and sequence 3, which follows the 0
  // and 2 already held for this date and description.
  AppendBoth(Record(19950101, 0, "Buy", 9), false);
  EXPECT_EQ(program.transaction.amount, 5);
  EXPECT_EQ(program.transaction.sequence, 3);
}

}  // namespace
}  // namespace kestra::import
