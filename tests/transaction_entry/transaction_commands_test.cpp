#include "transaction_entry/transaction_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/golden.h"
#include "console/keys.h"
#include "platform/faulty_files.h"
#include "records/free_list.h"
#include "transaction_entry/change_list.h"
#include "transactions_fixture.h"

namespace kestra::transaction_entry {
namespace {

using namespace kestra::console;

class TransactionCommandsTest : public TransactionsTest {
 protected:
  // The screen's cells, without the cursor.
  std::string Cells() const {
    const std::string dump = Dump();
    return dump.substr(0, dump.find("-- cursor"));
  }
  // Fills the form's five fields in turn and confirms.
  void TypeTransaction(std::string_view date, std::string_view description, std::string_view amount,
                       std::string_view price, std::string_view shares) {
    console.Type(date).Press(kTab).Type(description).Press(kTab).Type(amount).Press(kTab);
    console.Type(price).Press(kTab).Type(shares).Press(kEnter);
  }
  // Shift+Tab from the date field reaches Delete.
  void PressDelete() { console.Press(kShiftTab).Press(kEnter); }
  void ExpectShown(std::string text, bool shown = true) {
    console.Then([text, shown](const Screen& s) { EXPECT_EQ(Shows(s, text), shown) << text; });
  }

  // Three transactions out of date order: the list shows record 3, then 2, then 4.
  const std::string buy = Live(19950301, 0, "Buy", 100, 10, 0);
  const std::string early = Live(19950101, 0, "Buy", 50, 5, 0);
  const std::string reinvest = Live(19950301, 1, "Reinvest", 0, 10.5, 1.234);
  const std::string threeRecords = Header(-1) + buy + early + reinvest;
};

TEST_F(TransactionCommandsTest, AddingThreeOnOneDateNumbersThemZeroOneTwo) {
  OpenFund();
  const std::string before = Cells();
  TypeTransaction("1011995", "Buy", "100", "10", "");
  console.Capture();  // the second form, the first transaction as the last one added
  TypeTransaction("1011995", "Reinvest", "", "11", "2.5");
  TypeTransaction("1011995", "Sell", "-50", "12", "-4.167");
  console.Then([](const Screen& shown) {
    EXPECT_EQ(Row(shown, 23).substr(18), "\xB3  Last record added: 1-01-1995 Sell      \xB3");
  });
  console.Press(kEscape);
  AddTransactions(program);

  EXPECT_EQ(FundBytes(), Header(-1) + Live(19950101, 0, "Buy", 100, 10, 0) +
                             Live(19950101, 1, "Reinvest", 0, 11, 2.5) +
                             Live(19950101, 2, "Sell", -50, 12, -4.167));
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(testing::MatchesGolden("transactions/add_second.txt", console.captures()[0]));
  EXPECT_EQ(ui.windows().count(), 0u);
  EXPECT_EQ(Cells(), before);
}

TEST_F(TransactionCommandsTest, AddChangeDeleteAndAddAgainReusesTheFreedRecord) {
  OpenFund();
  for (const char* description : {"A", "B", "C"})
    TypeTransaction("1011995", description, "1", "", "");
  console.Press(kEscape);
  AddTransactions(program);

  // B, the second line, deleted through Change.
  console.Press(kDown).Press(kEnter);
  PressDelete();
  ExpectShown("Delete this record?");
  console.Press(kEnter);
  ExpectShown(" 1-01-1995   B", false);
  console.Press(kEscape);
  ChangeTransactions(program);
  const std::string a = Live(19950101, 0, "A", 1);
  const std::string b = Live(19950101, 1, "B", 1);
  const std::string c = Live(19950101, 2, "C", 1);
  EXPECT_EQ(FundBytes(), Header(3) + a + Freed(b, -1) + c);

  // The next one on that date follows the highest live number and takes the freed record.
  TypeTransaction("1011995", "D", "1", "", "");
  console.Press(kEscape);
  AddTransactions(program);
  EXPECT_EQ(FundBytes(), Header(-1) + a + Live(19950101, 3, "D", 1) + c);
  EXPECT_EQ(ui.windows().count(), 0u);
}

TEST_F(TransactionCommandsTest, SequenceNumbersFollowTheLiveRecordsOfTheirDate) {
  OpenFund();
  const auto append = [this](int32_t date, const char* description) {
    program.session.transaction = Transaction(date, 99, description, 0, 0, 0);
    program.session.transaction.status = 0;
    const Result<int32_t> number = AppendTransaction(program, true);
    EXPECT_TRUE(number.ok());
    return number.ok() ? *number : -1;
  };
  EXPECT_EQ(append(19950101, "A"), 2);  // an empty file gets its header first
  EXPECT_EQ(FundBytes().size(), 82u);
  EXPECT_EQ(append(19950101, "B"), 3);
  EXPECT_EQ(append(19950102, "C"), 4);
  // The first of the date deleted: the next one still follows B.
  ASSERT_EQ(*records::FreeRecord(program.session.investment->file(), 2), 2);
  EXPECT_EQ(append(19950101, "D"), 2);
  EXPECT_EQ(program.session.transaction.sequence, 2);
  EXPECT_EQ(program.session.transaction.status, 5);
  EXPECT_EQ(FundBytes(),
            Header(-1) + Live(19950101, 2, "D") + Live(19950101, 1, "B") + Live(19950102, 0, "C"));
}

TEST_F(TransactionCommandsTest, DuplicatesAreRefusedOnlyForALiveRecordOfTheSameDateAndText) {
  // Record 3 is free (left off the chain) but still holds its date and description.
  std::string lost = Live(19950102, 0, "Sell");
  records::PutInt16({lost.data(), 41}, 0, 0);
  OpenFund(Header(-1) + Live(19950101, 0, "Buy", 100) + lost);

  struct Case {
    int32_t date;
    const char* description;
    bool allowDuplicates;
    int32_t record;  // kDuplicateRefused when nothing is stored
    int16_t sequence;
  };
  const Case cases[] = {
      {19950101, "Buy", false, kDuplicateRefused, 0},  // whatever the amounts
      {19950101, "BUY", false, 4, 1},                  // letter case counts
      {19950102, "Sell", false, 5, 0},                 // free records do not count
      {19950103, "Buy", false, 6, 0},
      {19950101, "Buy", true, 7, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.date << " " << c.description << " " << c.allowDuplicates);
    const std::string before = FundBytes();
    program.session.transaction = Transaction(c.date, 0, c.description, 999, 1, 1);
    const Result<int32_t> number = AppendTransaction(program, c.allowDuplicates);
    ASSERT_TRUE(number.ok());
    EXPECT_EQ(*number, c.record);
    EXPECT_EQ(program.session.transaction.sequence, c.sequence);
    if (c.record == kDuplicateRefused) {
      EXPECT_EQ(FundBytes(), before);
      EXPECT_EQ(program.session.transaction.amount, 100);  // the buffer holds the record found
    } else {
      EXPECT_EQ(FundBytes(), before + Live(c.date, c.sequence, c.description, 999, 1, 1));
    }
  }
}

TEST_F(TransactionCommandsTest, ChangeListGolden) {
  OpenFund(threeRecords);
  console.Capture().Press(kEscape);
  ChangeTransactions(program);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(testing::MatchesGolden("transactions/change_list.txt", console.captures()[0]));
  EXPECT_EQ(ui.windows().count(), 0u);
  EXPECT_EQ(FundBytes(), threeRecords);
}

TEST_F(TransactionCommandsTest, ChangingADateKeepsTheSequenceNumberAndMovesTheLine) {
  OpenFund(threeRecords);
  // The first line (record 3) moved to 1 March, where record 2 has sequence number 0 too.
  console.Press(kEnter);
  for (int i = 0; i < 7; ++i) console.Press(kBackspace);
  console.Type("3011995").Press(kTab).Type("!").Press(kEnter);
  console.Then([](const Screen& shown) {
    // The list shows 63 of a line's 64 columns.
    const std::string first =
        ChangeListLine(Transaction(19950301, 0, "Buy", 100, 10, 0)).substr(0, 63);
    const std::string second =
        ChangeListLine(Transaction(19950301, 0, "Buy!", 50, 5, 0)).substr(0, 63);
    int firstRow = 0;
    int secondRow = 0;
    for (int row = 1; row <= shown.lines(); ++row) {
      const std::string text = shown.RowText(shown.visiblePage(), row);
      if (text.find(first) != std::string::npos) firstRow = row;
      if (text.find(second) != std::string::npos) secondRow = row;
    }
    EXPECT_GT(firstRow, 0);
    EXPECT_EQ(secondRow, firstRow + 1);
  });
  console.Press(kEscape);
  ChangeTransactions(program);
  EXPECT_EQ(FundBytes(), Header(-1) + buy + Live(19950301, 0, "Buy!", 50, 5, 0) + reinvest);
}

TEST_F(TransactionCommandsTest, PageUpAndDownStepThroughTheListAndSaveAtItsEnds) {
  OpenFund(threeRecords);
  const auto expectForm = [this](std::string fields) {
    console.Then([fields](const Screen& shown) {
      std::string text = Row(shown, 8).substr(13, 35);  // the date and description fields
      text.erase(text.find_last_not_of(' ') + 1);
      EXPECT_EQ(text, fields);
    });
  };
  console.Press(kDown).Press(kEnter);
  expectForm(
      "3011995  \xB3 Description: \xB3"
      "Buy");
  console.Press(kPageDown);
  expectForm(
      "3011995  \xB3 Description: \xB3"
      "Reinvest");
  console.Press(kTab).Type("!").Press(kPageDown);  // saved; no line after the last
  ExpectShown("Reinvest!");
  ExpectShown("Change a Record", false);
  console.Press(kEnter);  // the list kept its highlighted line: record 2 again
  expectForm(
      "3011995  \xB3 Description: \xB3"
      "Buy");
  console.Press(kPageUp);
  expectForm(
      "1011995  \xB3 Description: \xB3"
      "Buy");
  console.Press(kPageUp);  // saved; no line before the first
  ExpectShown("Change a Record", false);
  console.Press(kEscape);
  ChangeTransactions(program);
  EXPECT_EQ(FundBytes(), Header(-1) + buy + early + Live(19950301, 1, "Reinvest!", 0, 10.5, 1.234));
}

TEST_F(TransactionCommandsTest, ADeclinedDeletionGoesBackToTheFormAndCancelToTheList) {
  OpenFund(threeRecords);
  console.Press(kEnter).Press(kTab).Type("?").Press(kShiftTab);
  PressDelete();
  ExpectShown("Delete this record?");
  console.Press(kEscape);
  console.Then([](const Screen& shown) {
    EXPECT_FALSE(Shows(shown, "Delete this record?"));
    EXPECT_TRUE(Shows(shown, "Buy?"));  // as typed
  });
  console.Press(kEnter);  // Delete still has the focus
  ExpectShown("Delete this record?");
  console.Press(kEscape).Press(kEscape);  // declined again, then the form cancelled
  ExpectShown("Change Trans.");
  ExpectShown("Change a Record", false);
  console.Press(kEscape);
  ChangeTransactions(program);
  EXPECT_EQ(FundBytes(), threeRecords);
  EXPECT_EQ(ui.windows().count(), 0u);
}

TEST_F(TransactionCommandsTest, DeletingTheOnlyTransactionEndsWithNoEntriesToChange) {
  const std::string only = Live(19950101, 0, "Buy", 100, 10, 0);
  OpenFund(Header(-1) + only);
  console.Press(kEnter);
  PressDelete();
  console.Press(kEnter);
  ExpectShown("No entries to change");
  console.Press(kEnter);
  ChangeTransactions(program);
  EXPECT_EQ(FundBytes(), Header(2) + Freed(only, -1));
  EXPECT_EQ(ui.windows().count(), 0u);
  EXPECT_EQ(console.pending(), 0u);
}

TEST_F(TransactionCommandsTest, AFileWithoutTransactionsHasNoEntriesToChange) {
  for (const std::string& file : {std::string(), Header(-1)}) {
    SCOPED_TRACE(file.size());
    if (!file.empty()) dir.Write("FUND.dat", file);
    OpenFund();
    const std::string before = Cells();
    ExpectShown("No entries to change");
    console.Press(kEnter);
    ChangeTransactions(program);
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(console.pending(), 0u);
    program.session.investment.reset();
  }
}

// A write that fails ends the command with a message; nothing half-done is left in the file.
TEST_F(TransactionCommandsTest, AWriteThatFailsEndsTheCommandWithAMessage) {
  platform::FaultyFiles faulty(files);
  shell::Program broken(clock, faulty, ui);
  OpenDirectory();  // kestra.dat, for the broken program's directory
  struct Case {
    const char* name;
    std::string file;
    std::function<void()> keys;
    std::function<void(shell::Program&)> command;
  };
  const Case cases[] = {
      {"adding to an empty file", "", [this] { TypeTransaction("1011995", "Buy", "1", "", ""); },
       AddTransactions},
      {"changing", threeRecords,
       [this] { console.Press(kEnter).Press(kTab).Type("!").Press(kEnter); }, ChangeTransactions},
      {"deleting", threeRecords,
       [this] {
         console.Press(kEnter);
         PressDelete();
         console.Press(kEnter);
       },
       ChangeTransactions},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("FUND.dat", c.file);
    shell::OpenCurrentIn(broken, "fund");
    faulty.Plan({platform::FaultKind::kFullDisk, faulty.operations() + 1});
    c.keys();
    ExpectShown("An error has occured");
    console.Press(kEnter);
    c.command(broken);
    EXPECT_EQ(FundBytes(), c.file);
    EXPECT_EQ(ui.windows().count(), 0u);
    EXPECT_EQ(console.pending(), 0u);
    faulty.Plan({});
    broken.session.investment.reset();
  }
}

TEST_F(TransactionCommandsTest, ADamagedFileIsNamedAndNothingIsWrittenToIt) {
  // The free list starts at record 3, which holds a transaction: a new one would overwrite it.
  const std::string damaged = Header(3) + buy + early + reinvest;
  const std::string message = "FUND.dat is damaged";

  // Add says so before anything is typed.
  OpenFund(damaged);
  ExpectShown(message);
  console.Press(kEnter);
  AddTransactions(program);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_EQ(FundBytes(), damaged);
  program.session.investment.reset();

  // So do a deletion, which would chain a record to the damaged list, and a change.
  const std::function<void()> changes[] = {
      [this] {
        console.Press(kEnter);
        PressDelete();
        console.Press(kEnter);
      },
      [this] { console.Press(kEnter).Press(kTab).Type("!").Press(kEnter); }};
  for (const auto& change : changes) {
    OpenFund(damaged);
    change();
    ExpectShown(message);
    console.Press(kEnter);
    ChangeTransactions(program);
    EXPECT_EQ(console.pending(), 0u);
    EXPECT_EQ(FundBytes(), damaged);
    EXPECT_EQ(ui.windows().count(), 0u);
    program.session.investment.reset();
  }
}

}  // namespace
}  // namespace kestra::transaction_entry
