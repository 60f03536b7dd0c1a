/*
 * Checks that the index and an investment's transactions load from files built byte by byte. Each
 * file opens with a 62-byte or 41-byte first record holding 5 and a free-list head of -1, followed
 * by records in file order. Loading sorts entries by name or by date, and each entry keeps its
 * record number, counting the first record as 1.
 */
#include "file_commands/program_tables.h"

#include <gtest/gtest.h>

#include "shell/program_fixture.h"

namespace kestra::file_commands {
namespace {

class ProgramTablesTest : public shell::ProgramTest {
 protected:
  static std::string Bytes(const auto& array) { return std::string(array.begin(), array.end()); }
  static std::string IndexFile() {
    std::string header(62, '\0');
    records::PutInt16({header.data(), 62}, 0, 5);
    records::PutInt32({header.data(), 62}, 2, -1);
    records::IndexRecord b{5, "BETA    ", std::string(52, 'b')};
    records::IndexRecord a{5, "ALPHA   ", std::string(52, 'a')};
    return header + Bytes(records::EncodeIndexRecord(b)) + Bytes(records::EncodeIndexRecord(a));
  }
};

TEST_F(ProgramTablesTest, LoadingTheIndexSortsItAndForgetsTheTransactionKeys) {
  dir.Write("kestra.dat", IndexFile());
  OpenDirectory();
  // Set beforehand so the test can see that loading the index clears it.
  program.session.transactionKeys.emplace();
  EXPECT_EQ(IndexTableMissing(program), -1);
  const std::string before = Dump();
  ASSERT_TRUE(LoadIndexTable(program).ok());
  EXPECT_EQ(Dump(), before);  // the working windows are gone again
  EXPECT_EQ(IndexTableMissing(program), 0);
  EXPECT_FALSE(program.session.transactionKeys);
  ASSERT_EQ(program.session.indexTable->size(), 2u);
  EXPECT_EQ((*program.session.indexTable)[0].name, "ALPHA   ");
  // ALPHA was written after the first record and BETA, so it is record 3, and sorting moves it to
  // the front.
  EXPECT_EQ((*program.session.indexTable)[0].recordNumber, 3);
}

TEST_F(ProgramTablesTest, TransactionRecordsAreReadByNumberOrInTurn) {
  std::string file(41, '\0');
  records::PutInt16({file.data(), 41}, 0, 5);
  records::PutInt32({file.data(), 41}, 2, -1);
  for (int32_t date : {19950301, 19950101}) {
    records::TransactionRecord t;
    t.date = date;
    file += Bytes(records::EncodeTransactionRecord(t));
  }
  dir.Write("FUND.dat", file);
  OpenCurrent("fund", "");
  ASSERT_TRUE(LoadTransactionKeys(program).ok());
  ASSERT_EQ(program.session.transactionKeys->size(), 2u);
  // The earlier date, 19950101, is record 3, so it sorts first.
  EXPECT_EQ((*program.session.transactionKeys)[0].recordNumber, 3);
  ASSERT_TRUE(ReadTransactionRecord(program, 2).ok());
  EXPECT_EQ(program.session.transaction.date, 19950301);
  // Passing 0 reads in turn instead of by number; here it gives the earliest-dated record.
  ASSERT_TRUE(ReadTransactionRecord(program, 0).ok());
  EXPECT_EQ(program.session.transaction.date, 19950101);
}

}  // namespace
}  // namespace kestra::file_commands
