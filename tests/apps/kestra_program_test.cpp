// The real kestra program in a terminal, used the way a person does.
#include <gtest/gtest.h>

#include <cstring>

#include "convert/convert_fixtures.h"
#include "report_commands/portfolio_files.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace kestra {
namespace {

using testing::Quoted;

class KestraProgramTest : public ::testing::Test {
 protected:
  // Starts kestra in the data directory; its exit status lands in the session directory.
  void Start(const std::string& arguments = "", int lines = 25) {
    ASSERT_TRUE(tmux_.Start("cd " + Quoted(data_.path()) + " && KESTRA_NOW='1995-12-31 09:05:07' " +
                                Quoted(KESTRA_PROGRAM) + " " + arguments + "; echo $? > " +
                                Quoted(session_ / "status") + "; sleep 600",
                            80, lines));
  }
  // Opens a menu with Alt and its letter, waits for one of its items, and chooses an item by
  // its access letter.
  void Choose(const std::string& altKey, const std::string& shownItem, const std::string& letter) {
    tmux_.Send(altKey);
    tmux_.WaitFor(shownItem);
    tmux_.Send(letter, true);
  }
  // File/Open, the first investment of the list, and Transactions/List to the screen.
  void OpenFirstAndList() {
    Choose("M-f", "Rebuild", "o");
    tmux_.WaitFor("Open a File");
    tmux_.Send("Enter");
    tmux_.WaitFor("Filename: ");
    Choose("M-t", "Basis Worksheet", "l");
    tmux_.WaitFor("List Trans.");
    tmux_.Send("Enter");
  }
  std::string Status() { return testing::ReadWhenWritten(session_, "status"); }

  testing::TempDir data_, session_;
  testing::TmuxSession tmux_{session_, "kestra"};
};

TEST_F(KestraProgramTest, StartsOpensMenusTogglesSoundAndExitsLeavingTheScreen) {
  Start();
  std::string screen = tmux_.WaitFor("12-31-1995              QUILLFUND 5.92");
  EXPECT_NE(screen.find("12-31-1995              QUILLFUND 5.92"), std::string::npos) << screen;

  tmux_.Send("M-f");
  screen = tmux_.WaitFor("│ Exit  Ctrl-X");
  EXPECT_NE(screen.find("│ Exit  Ctrl-X"), std::string::npos) << screen;
  tmux_.Send("Escape");
  tmux_.WaitUntilGone("Rebuild");

  tmux_.Send("M-m");
  screen = tmux_.WaitFor("│√Sound On");
  EXPECT_NE(screen.find("│√Sound On"), std::string::npos) << screen;
  tmux_.Send("s", true);
  tmux_.WaitUntilGone("Sound On");
  tmux_.Send("M-m");
  screen = tmux_.WaitFor("│ Sound On");
  EXPECT_NE(screen.find("│ Sound On"), std::string::npos) << screen;
  tmux_.Send("Escape");
  tmux_.WaitUntilGone("Sound On");

  tmux_.Send("C-x");
  EXPECT_EQ(Status(), "0\n");
  // The last screen stays readable in the terminal.
  screen = tmux_.WaitFor("File  Transactions  Miscellaneous");
  EXPECT_NE(screen.find("File  Transactions  Miscellaneous"), std::string::npos) << screen;
  EXPECT_EQ(data_.Names(), std::vector<std::string>{"kestra.dat"});
  EXPECT_EQ(data_.Read("kestra.dat").size(), 62u);
  // kestra init makes the very index the program makes as it starts in a new directory.
  testing::TempDir other;
  EXPECT_EQ(testing::ShellOutput("cd " + Quoted(other.path()) + " && " + Quoted(KESTRA_PROGRAM) +
                                 " init >/dev/null; echo $?"),
            "0\n");
  EXPECT_EQ(testing::ToHex(other.Read("kestra.dat")), testing::ToHex(data_.Read("kestra.dat")));
}

TEST_F(KestraProgramTest, ASizeTheTerminalCannotShowEndsWithTheEquipmentMessage) {
  Start("/l 30");
  const std::string screen = tmux_.WaitForAll(
      {"Your equipment does not support the requested display size.", "Press a key."});
  EXPECT_NE(screen.find("Your equipment does not support the requested display size."),
            std::string::npos)
      << screen;
  tmux_.Send("x", true);
  EXPECT_EQ(Status(), "1\n");
  EXPECT_FALSE(data_.Has("kestra.dat"));
}

TEST_F(KestraProgramTest, StartsAsSoonAsATooSmallWindowIsMadeLargeEnough) {
  Start("", 24);
  std::string screen = tmux_.WaitForAll({"This window is 80 x 24.",
                                         "Please make the terminal larger: kestra needs 80 x 25",
                                         "Enlarging the window is enough"});
  EXPECT_NE(screen.find("Please make the terminal larger: kestra needs 80 x 25"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Enlarging the window is enough"), std::string::npos) << screen;
  tmux_.Send("x", true);  // keys at the notice are dropped
  tmux_.Run("resize-window -t kestra -x 80 -y 25");
  screen = tmux_.WaitFor("12-31-1995              QUILLFUND 5.92");
  EXPECT_NE(screen.find("12-31-1995              QUILLFUND 5.92"), std::string::npos) << screen;
  tmux_.Send("C-x");
  EXPECT_EQ(Status(), "0\n");
  EXPECT_TRUE(data_.Has("kestra.dat"));
}

TEST_F(KestraProgramTest, LinesAskedForAreWaitedForAndEscGivesUp) {
  Start("/l 43", 25);
  std::string screen = tmux_.WaitForAll({"This window is 80 x 25.", "kestra needs 80 x 43"});
  EXPECT_NE(screen.find("kestra needs 80 x 43"), std::string::npos) << screen;
  tmux_.Run("resize-window -t kestra -x 80 -y 30");  // larger, not yet enough
  tmux_.WaitFor("This window is 80 x 30.");
  tmux_.Send("Escape");
  EXPECT_EQ(Status(), "1\n");
  // What the terminal keeps after the program ends.
  screen = tmux_.WaitForAll({"Your equipment does not support the requested display size.",
                             "This terminal is 80 x 30; 43 lines need 80 x 43."});
  EXPECT_NE(screen.find("Your equipment does not support the requested display size."),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("This terminal is 80 x 30; 43 lines need 80 x 43."), std::string::npos)
      << screen;
  EXPECT_FALSE(data_.Has("kestra.dat"));
}

TEST_F(KestraProgramTest, ANameTheCodePageCannotHoldIsRefusedAndOpensNothing) {
  Start();
  tmux_.WaitFor("Miscellaneous");
  for (const char* name : {"fund1", "fund2"}) {
    Choose("M-f", "Rebuild", "o");
    tmux_.WaitUntil([](const std::string& shown) {
      return shown.find("Open a New File") != std::string::npos ||
             shown.find("Open a File") != std::string::npos;
    });
    if (std::strcmp(name, "fund2") == 0) {
      tmux_.Send(name, true);  // typed over the list: the File: field takes it
      tmux_.Send("Enter");
      tmux_.WaitFor("Open a New File");
    } else {
      tmux_.Send(name, true);
    }
    tmux_.Send("Enter");
    tmux_.WaitFor(std::string("Filename: ") + (name[4] == '1' ? "FUND1" : "FUND2") + ".DAT");
  }
  // FUND1 is the highlighted line; 日本 and Enter must not open it.
  Choose("M-f", "Rebuild", "o");
  tmux_.WaitFor("Open a File");
  tmux_.Send("日本", true);
  std::string screen =
      tmux_.WaitForAll({"Character refused", "only code page 437 characters can be typed"});
  EXPECT_NE(screen.find("only code page 437 characters can be typed"), std::string::npos) << screen;
  tmux_.Send("Enter");
  tmux_.WaitUntilGone("Character refused");
  // Pasted with the Enter after it: the Enter closes the alert, Esc then cancels the list.
  tmux_.Send("日本", true);
  tmux_.Send("Enter");
  tmux_.Send("Escape");
  screen = tmux_.WaitUntil([](const std::string& shown) {
    return shown.find("Open a File") == std::string::npos &&
           shown.find("Filename: FUND2.DAT") != std::string::npos;
  });
  EXPECT_NE(screen.find("Filename: FUND2.DAT"), std::string::npos) << screen;
  tmux_.Send("C-x");
  EXPECT_EQ(Status(), "0\n");
}

// A transaction record as the file holds it: status 5, the stored date, sequence 0, "Buy", an
// amount of 100 at a price of 10, no shares.
std::string BuyRecord(int32_t storedDate) {
  std::string r;
  auto put = [&r](const void* bytes, size_t n) { r.append(static_cast<const char*>(bytes), n); };
  const int16_t status = 5, sequence = 0;
  const double amount = 100, price = 10, shares = 0;
  put(&status, 2);  // the machine is little-endian, as the file is
  put(&storedDate, 4);
  put(&sequence, 2);
  r += "Buy      ";
  put(&amount, 8);
  put(&price, 8);
  put(&shares, 8);
  return r;
}

TEST_F(KestraProgramTest, CreatesAnInvestmentAddsTransactionsAndDeletesOne) {
  Start();
  tmux_.WaitFor("Miscellaneous");
  // File/Open with no investments goes straight to the new-file dialog.
  Choose("M-f", "Rebuild", "o");
  tmux_.WaitFor("Open a New File");
  tmux_.Send("fund", true);
  tmux_.Send("Tab");
  tmux_.Send("My fund", true);
  tmux_.Send("Enter");
  std::string screen = tmux_.WaitForAll({"Filename: FUND.DAT", "My fund"});
  EXPECT_NE(screen.find("My fund"), std::string::npos) << screen;

  // Transactions/Add, three purchases, then Cancel.
  Choose("M-t", "Basis Worksheet", "a");
  for (const char* date : {"1011995", "1021995", "1031995"}) {
    tmux_.WaitFor("Date:");
    tmux_.Send(date, true);
    for (const char* field : {"Buy", "100", "10"}) {
      tmux_.Send("Tab");
      tmux_.Send(field, true);
    }
    tmux_.Send("Enter");
    screen = tmux_.WaitFor(std::string(" 1-0") + date[2] + "-1995 Buy");
  }
  tmux_.Send("Escape");
  tmux_.WaitUntilGone("Last record added:");

  // Transactions/Change: the second line, Delete, confirmed.
  Choose("M-t", "Basis Worksheet", "c");
  tmux_.WaitFor("Change Trans.");
  tmux_.Send("Down");
  tmux_.Send("Enter");
  tmux_.WaitFor("< Delete >");
  for (int i = 0; i < 7; ++i) tmux_.Send("Tab");  // five fields, OK, Cancel, then Delete
  tmux_.Send("Enter");
  screen = tmux_.WaitFor("Delete this record?");
  tmux_.Send("Enter");
  // The old list stays in view while the file is read again: wait for the new one.
  screen = tmux_.WaitUntil([](const std::string& shown) {
    return shown.find("1-02-1995") == std::string::npos &&
           shown.find("Sorting...") == std::string::npos &&
           shown.find("1-03-1995") != std::string::npos;
  });
  EXPECT_EQ(screen.find("1-02-1995"), std::string::npos) << screen;
  EXPECT_NE(screen.find("1-03-1995"), std::string::npos) << screen;
  tmux_.Send("Escape");
  tmux_.WaitUntilGone("Change Trans.");
  tmux_.Send("C-x");
  EXPECT_EQ(Status(), "0\n");

  std::string header(41, '\0');
  header[0] = 5;
  header[2] = 3;  // the freed record 3 heads the free list
  std::string freed = BuyRecord(19950102);
  freed.replace(0, 6, std::string("\0\0\xff\xff\xff\xff", 6));
  EXPECT_EQ(data_.Read("FUND.dat"), header + BuyRecord(19950101) + freed + BuyRecord(19950103));
  EXPECT_EQ(data_.Read("kestra.dat").size(), 124u);
}

TEST_F(KestraProgramTest, ListsAnInvestmentOnTheScreenWithItsRateOfReturn) {
  // A year's growth: 1000 bought at 10 on 1 January 1995, 100 shares held at 11 at the end.
  std::string index(62, '\0');
  index[0] = 5;
  index.replace(2, 4, "\xff\xff\xff\xff");
  index += std::string("\x05\x00", 2) + "FUND    " + "Growth fund" + std::string(41, ' ');
  data_.Write("kestra.dat", index);
  std::string fund(41, '\0');
  fund[0] = 5;
  fund.replace(2, 4, "\xff\xff\xff\xff");
  auto record = [](int32_t date, const char* description, double amount, double price,
                   double shares) {
    std::string r(41, '\0');
    const int16_t status = 5;
    std::memcpy(r.data(), &status, 2);
    std::memcpy(r.data() + 2, &date, 4);
    std::memcpy(r.data() + 8, description, 9);
    std::memcpy(r.data() + 17, &amount, 8);
    std::memcpy(r.data() + 25, &price, 8);
    std::memcpy(r.data() + 33, &shares, 8);
    return r;
  };
  fund += record(19950101, "Purchase ", 1000, 10, 100);
  data_.Write("FUND.dat", fund);
  Start();
  tmux_.WaitFor("Miscellaneous");
  OpenFirstAndList();
  std::string screen =
      tmux_.WaitForAll({"input today's share price", "Filename: FUND.DAT", "10195 Purchase"});
  EXPECT_NE(screen.find("Filename: FUND.DAT"), std::string::npos) << screen;
  EXPECT_NE(screen.find("10195 Purchase"), std::string::npos) << screen;
  tmux_.Send("11", true);
  tmux_.Send("Enter");
  // "Please Wait" stands where the figure comes while the rate is worked out.
  screen = tmux_.WaitFor("Internal Rate of Return =   0.100");
  // 1000 grew to 1100 over the 364 days to 12-31-1995: 10 % a year and a little more.
  EXPECT_NE(screen.find("Internal Rate of Return =   0.100"), std::string::npos) << screen;
  tmux_.Send("x", true);
  tmux_.WaitUntilGone("Internal Rate of Return");
  tmux_.Send("C-x");
  EXPECT_EQ(Status(), "0\n");
}

TEST_F(KestraProgramTest, FilesConvertedByKesmendOpenAndListTheirTransactions) {
  namespace fx = convert::fixtures;
  data_.Write("KESTRA.DAT", fx::Index30());
  data_.Write("FUND.DAT", fx::Fund30());
  data_.Write("other.dat", fx::Other30());
  const std::string converted = testing::ShellOutput(
      "cd " + Quoted(data_.path()) + " && printf y | " + Quoted(KESMEND_PROGRAM) + "; echo $?");
  ASSERT_NE(converted.find("Finished."), std::string::npos) << converted;

  Start();
  tmux_.WaitFor("Miscellaneous");
  OpenFirstAndList();  // FUND sorts before OTHER
  std::string screen =
      tmux_.WaitForAll({"input today's share price", "Filename: FUND.DAT", " 10100 Dividend",
                        " 31595 Price", "123195 Sale", "123199 Purchase"});
  EXPECT_NE(screen.find("Filename: FUND.DAT"), std::string::npos) << screen;
  // The live records of the old file, in date order, with the dates of the old century rule.
  const size_t dividend = screen.find(" 10100 Dividend");
  const size_t price = screen.find(" 31595 Price");
  const size_t sale = screen.find("123195 Sale");
  const size_t purchase = screen.find("123199 Purchase");
  ASSERT_NE(dividend, std::string::npos) << screen;
  EXPECT_LT(dividend, price) << screen;
  EXPECT_LT(price, sale) << screen;
  EXPECT_LT(sale, purchase) << screen;
  tmux_.Send("10", true);
  tmux_.Send("Enter");
  screen = tmux_.WaitFor("Internal Rate of Return");
  EXPECT_NE(screen.find("Internal Rate of Return"), std::string::npos) << screen;
  tmux_.Send("x", true);
  screen = tmux_.WaitUntilGone("Internal Rate of Return");
  EXPECT_EQ(screen.find("Internal Rate of Return"), std::string::npos) << screen;
  tmux_.Send("C-x");
  EXPECT_EQ(Status(), "0\n");
}

TEST_F(KestraProgramTest, WithTheSwitchTheAnalysisMenuShowsTheHoldingsOnTheScreen) {
  report_commands::WritePortfolioFiles(data_, {report_commands::kHeld, report_commands::kFundA});
  Start("/x");
  std::string screen = tmux_.WaitFor("Miscellaneous  Analysis");
  EXPECT_NE(screen.find("Miscellaneous  Analysis"), std::string::npos) << screen;
  Choose("M-a", "Realized Gains", "h");
  tmux_.WaitFor("FIFO: first in, first out");
  tmux_.Send("Enter");
  tmux_.WaitFor("or to File:");
  tmux_.Send("Enter");
  const std::string row = "HELD            102.000       11.250  1995-12-01         1,147.50";
  screen = tmux_.WaitFor(row);
  EXPECT_NE(screen.find("Holdings on 1995-12-31, cost basis by FIFO"), std::string::npos) << screen;
  EXPECT_NE(screen.find(row), std::string::npos) << screen;
  tmux_.Send("Enter");
  tmux_.WaitUntilGone(row);
  tmux_.Send("C-x");
  EXPECT_EQ(Status(), "0\n");
}

}  // namespace
}  // namespace kestra
