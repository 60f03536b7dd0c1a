#include "report_commands/transaction_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "console/golden.h"
#include "console/keys.h"
#include "report_commands/report_choices.h"
#include "report_commands/report_destination.h"
#include "report_fixture.h"

namespace kestra::report_commands {
namespace {

using namespace kestra::console;
using std::chrono::milliseconds;

// A year of a growth fund with every kind of transaction: a purchase, a reinvestment, price
// updates, a cash dividend, a 2:1 split, a sale, a fee in shares, a service charge.
const std::vector<Tx> kGrowth = {
    {19950103, "PURCHASE", 1000, 10, 0},   {19950301, "REINVEST", 0, 10.5, 2},
    {19950331, "PRICE", 0, 11, 0},         {19950415, "DIVIDEND", -25, 0, 0},
    {19950601, "2:1 split", 0, 5.75, 204}, {19950630, "PRICE", 0, 6, 0},
    {19950801, "SALE", -300, 6.25, 48},    {19950901, "FEE", 0, 0, -0.5},
    {19951002, "SERVICE", 15, 0, 0},       {19951115, "PURCHASE", 500, 6.4, 0},
    {19951201, "PRICE", 0, 6.5, 0},
};

class TransactionReportTest : public ReportTest {
 protected:
  // The listing reads keys waiting while it runs: what is typed after the dialog waits until
  // the listing asks for it.
  void ThenListing() { console.Idle(milliseconds(1)); }
  void ChoosePrinter() { console.Press(kDown).Press(kEnter).Press(kEnter); }
  void ChooseFile(const std::string& name) {
    console.Press(kDown).Press(kDown).Type(name).Press(kEnter);
  }
  void ClearField(int characters) {
    for (int i = 0; i < characters; ++i) console.Press(kBackspace);
  }
  void ExpectAllClosed() { EXPECT_EQ(program.ui.windows().count(), 0u); }
};

TEST_F(TransactionReportTest, PrintsTheListingWithTheValueTodayTheSummaryAndTheRate) {
  OpenInvestment("GROWTH", "Growth fund, every kind of transaction", kGrowth);
  ChoosePrinter();
  ThenListing();
  console.Type("6.6\r");
  TransactionReport(program, false);
  EXPECT_TRUE(::kestra::testing::MatchesGolden("reports/listing_printed.txt", Visible(Printed())));
  ExpectAllClosed();
}

TEST_F(TransactionReportTest, WritesTheListingToAFileCommaSeparated) {
  OpenInvestment("GROWTH", "Growth fund, every kind of transaction", kGrowth);
  ChooseFile("GROWTH.TXT");
  ThenListing();
  console.Type("6.6\r");
  TransactionReport(program, false);
  EXPECT_TRUE(::kestra::testing::MatchesGolden("reports/listing_file.txt",
                                               Visible(dir.Read("GROWTH.TXT"))));
  EXPECT_EQ(report_commands::Remembered(program).reportFileName, "GROWTH.TXT");
  ExpectAllClosed();
}

TEST_F(TransactionReportTest, ShowsTheListingOnTheScreen) {
  OpenInvestment("GROWTH", "Growth fund, every kind of transaction", kGrowth);
  console.Press(kEnter);
  ThenListing();
  // The summary waits for a key on a 25-line screen, and so does the rate.
  console.Type("6.6\r").Capture().Press(kSpace).Capture().Press(kSpace);
  TransactionReport(program, false);
  ASSERT_EQ(console.captures().size(), 2u);
  EXPECT_TRUE(
      ::kestra::testing::MatchesGolden("reports/listing_screen_value.txt", console.captures()[0]));
  EXPECT_TRUE(
      ::kestra::testing::MatchesGolden("reports/listing_screen_rate.txt", console.captures()[1]));
  ExpectAllClosed();
}

// A listing sent elsewhere asks today's price on the screen, below the "Printing..." window, and
// leaves no trace of the question there.
class ListingElsewhereTest : public TransactionReportTest,
                             public ::testing::WithParamInterface<bool> {};

TEST_P(ListingElsewhereTest, AsksThePriceBelowThePrintingWindowAndLeavesNoTrace) {
  OpenInvestment("GROWTH", "Growth fund, every kind of transaction", kGrowth);
  const bool toFile = GetParam();
  if (toFile) {
    ChooseFile("GROWTH.TXT");
  } else {
    ChoosePrinter();
  }
  ThenListing();
  int windowRow = 0;
  int questionRow = 0;
  console.Then([&](const Screen& shown) {
    for (int row = 1; row <= 25; ++row) {
      const std::string text = shown.RowText(shown.visiblePage(), row);
      if (text.find("Printing...") != std::string::npos) windowRow = row;
      if (text.starts_with("To calculate your return")) questionRow = row;
    }
    EXPECT_EQ(Text(questionRow + 1, questionRow + 1),
              "to liquidate today, input today's share price:");
  });
  console.Type("6.6\r");
  TransactionReport(program, false);
  ASSERT_NE(windowRow, 0);
  ASSERT_NE(questionRow, 0);
  EXPECT_GT(questionRow, windowRow);
  EXPECT_EQ(Text(questionRow, questionRow + 1), "\n");
  ExpectAllClosed();
}

INSTANTIATE_TEST_SUITE_P(PrinterAndFile, ListingElsewhereTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "ToAFile" : "ToThePrinter";
                         });

TEST_F(TransactionReportTest, ABeginMaskAndAnEndInThePastNeedNoPrice) {
  OpenInvestment("GROWTH", "Growth fund, every kind of transaction", kGrowth);
  // Printer; the begin mask on the price update of 31 March, the end mask at 30 September.
  console.Press(kDown).Press(kTab);
  ClearField(1);
  console.Type("3311995").Press(kTab);
  ClearField(8);
  console.Type("9301995").Press(kEnter).Press(kEnter);
  TransactionReport(program, false);
  EXPECT_TRUE(
      ::kestra::testing::MatchesGolden("reports/listing_masked_printed.txt", Visible(Printed())));
  EXPECT_EQ(console.pending(), 0u);
  ExpectAllClosed();
}

// Lines of printed output (CR LF ends a line).
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// Monthly purchases of 100 at a rising price, from January 1990.
std::vector<Tx> MonthlyPurchases(int count) {
  std::vector<Tx> txs;
  for (int i = 0; i < count; ++i) {
    const int32_t date = (1990 + i / 12) * 10000 + (i % 12 + 1) * 100 + 1;
    txs.push_back({date, "PURCHASE", 100, 10 + i * 0.125, 0});
  }
  return txs;
}

TEST_F(TransactionReportTest, AScreenListingPausesWhenEighteenLinesAreShown) {
  OpenInvestment("MONTHLY", "Monthly purchases", MonthlyPurchases(20));
  console.Press(kEnter);
  ThenListing();
  console.Capture().Press(kSpace);
  ThenListing();
  console.Type("14\r").Press(kSpace).Press(kSpace).Press(kSpace);
  TransactionReport(program, false);
  ASSERT_FALSE(console.captures().empty());
  const std::string& pause = console.captures()[0];
  // Seventeen lines below the headings, the prompt on the last row; the header stays.
  const std::vector<std::string> rows = Lines([&] {
    std::string text;
    for (size_t at = 0, row = 0; row < 25; ++row) {
      const size_t end = pause.find('\n', at);
      text += pause.substr(at, end - at) + "\r\n";
      at = end + 1;
    }
    return text;
  }());
  EXPECT_EQ(rows[0].substr(0, 10), "12-31-1995");
  EXPECT_EQ(rows[7].substr(0, 16), " 10190 PURCHASE ");
  EXPECT_EQ(rows[23].substr(0, 16), " 50191 PURCHASE ");  // the 17th
  EXPECT_EQ(rows[24], std::string(28, ' ') + "Press a key to continue" + std::string(29, ' '));
  ExpectAllClosed();
}

TEST_F(TransactionReportTest, APrintedPageHoldsFortyFourLines) {
  OpenInvestment("MONTHLY", "Monthly purchases", MonthlyPurchases(50));
  console.Press(kDown).Press(kEnter).Press(kTab).Press(kEnter);  // "Send FormFeed 1st"
  ThenListing();
  console.Type("17\r");
  TransactionReport(program, false);
  const std::string printed = Printed();
  ASSERT_EQ(printed.substr(0, 11), "\f12-31-1995");
  const std::vector<std::string> lines = Lines(printed.substr(1));
  ASSERT_GT(lines.size(), 60u);
  EXPECT_EQ(lines[1].substr(72), "Page   1");
  EXPECT_EQ(lines[7].substr(0, 16), " 10190 PURCHASE ");
  EXPECT_EQ(lines[50].substr(0, 16), " 80193 PURCHASE ");  // the 44th
  // The 45th line starts page 2: a form feed, the header numbered 2, the headings.
  EXPECT_EQ(lines[51].substr(0, 11), "\f12-31-1995");
  EXPECT_EQ(lines[52].substr(72), "Page   2");
  EXPECT_EQ(lines[55].substr(0, 10), "Date mask:");
  EXPECT_EQ(lines[58].substr(0, 16), " 90193 PURCHASE ");
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 2);
  ExpectAllClosed();
}

TEST_F(TransactionReportTest, AZeroPeriodLeavesItsColumnsEmpty) {
  OpenInvestment("FLAT", "Flat",
                 {{19950103, "PURCHASE", 1000, 10, 0},
                  {19950201, "PRICE", 0, 11, 0},
                  {19950301, "PRICE", 0, 11, 0}});
  ChoosePrinter();
  ThenListing();
  console.Type("11\r");
  TransactionReport(program, false);
  const std::vector<std::string> lines = Lines(Printed());
  ASSERT_GT(lines.size(), 9u);
  const std::string& flat = lines[9];
  EXPECT_EQ(flat.substr(0, 16), " 30195 PRICE    ");
  EXPECT_EQ(flat.substr(60, 6), "      ");   // Period: exactly 0
  EXPECT_EQ(flat.substr(66, 7), " 0.100 ");  // Cumul at column 67
}

TEST_F(TransactionReportTest, TheSummaryShowsBuyPricesRestatedAtASplitToTheCent) {
  // 59.701 shares bought at 10.05, then split 2:1: each price restates to 10.05 x 59.701 /
  // 119.402, half a cent over 5.02, which rounds up only when worked out in extended precision.
  OpenInvestment(
      "HALF", "A split to half a cent",
      {{19950103, "PURCHASE", 600, 10.05, 0}, {19950601, "2:1 split", 0, 5.03, 119.402}});
  ChoosePrinter();
  ThenListing();
  console.Type("5.1\r");
  TransactionReport(program, false);
  const std::vector<std::string> lines = Lines(Printed());
  const auto buyPrices = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with(" Low Buy price");
  });
  ASSERT_NE(buyPrices, lines.end());
  EXPECT_EQ(*buyPrices,
            " Low Buy price =         5.03, High =         5.03, Average =         5.03");
}

TEST_F(TransactionReportTest, ARateThatDoesNotConvergeIsOverflow) {
  // Bought for 1000 and sold for 5000 the next day: no rate a single can hold.
  const std::vector<Tx> txs = {{19950103, "PURCHASE", 1000, 10, 0},
                               {19950104, "SALE", -5000, 50, 100}};
  OpenInvestment("QUICK", "Quick", txs);
  ChoosePrinter();
  TransactionReport(program, false);
  EXPECT_EQ(Lines(Printed()).back(), "Internal Rate of Return = Overflow");
  EXPECT_EQ(Printed().substr(Printed().size() - 2), "\r\n");

  ChooseFile("QUICK.TXT");
  TransactionReport(program, false);
  EXPECT_EQ(Lines(dir.Read("QUICK.TXT")).back(), "\"IRR:\",\"Overflow\"");
}

TEST_F(TransactionReportTest, EscBeforeTheFirstLineListsNothing) {
  OpenInvestment("GROWTH", "Growth fund", kGrowth);
  ChooseFile("R.TXT");
  console.Press(kEscape).Capture().Press(kEnter);
  TransactionReport(program, false);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_NE(console.captures()[0].find("No transactions available"), std::string::npos);
  // The heading lines, then the report's closing line end: no rate.
  const std::vector<std::string> lines = Lines(dir.Read("R.TXT"));
  EXPECT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines.back(), "");
  ExpectAllClosed();
}

TEST_F(TransactionReportTest, EscDuringTheListingEndsItThere) {
  OpenInvestment("MONTHLY", "Monthly purchases", MonthlyPurchases(20));
  ChoosePrinter();
  // A key typed ahead is read and dropped before the first transaction; Esc stops the reading
  // before the second.
  console.Press('x').Press(kEscape);
  ThenListing();
  console.Type("10\r");
  TransactionReport(program, false);
  const std::string printed = Printed();
  EXPECT_NE(printed.find(" 10190 PURCHASE "), std::string::npos);
  EXPECT_EQ(printed.find(" 20190 PURCHASE "), std::string::npos);
  EXPECT_NE(printed.find("Value Today"), std::string::npos);
  EXPECT_NE(printed.find("Internal Rate of Return = "), std::string::npos);
}

TEST_F(TransactionReportTest, AnEmptyFileListsNothingAndPrintsNothing) {
  OpenInvestment("EMPTY", "Nothing yet", {});
  ChoosePrinter();
  console.Capture().Press(kEnter);
  TransactionReport(program, false);
  EXPECT_NE(console.captures()[0].find("No transactions available"), std::string::npos);
  EXPECT_EQ(Printed(), "\r\n");  // no page was started; only the report's closing line end
  ExpectAllClosed();
}

TEST_F(TransactionReportTest, APrinterThatFailsIsReportedAndTheReportClosed) {
  ::setenv("KESTRA_PRINTER", "/dev/full", 1);
  // Enough lines to fill the output buffer while listing: the listing stops there.
  OpenInvestment("MANY", "Many purchases", MonthlyPurchases(1200));
  ChoosePrinter();
  ThenListing();
  console.Capture().Press(kEnter);
  TransactionReport(program, false);
  ASSERT_EQ(console.captures().size(), 1u);
  // The reason in words wraps onto the box's next row.
  EXPECT_NE(console.captures()[0].find(
                "The report cannot be sent to the printer (error 61: No space left on"),
            std::string::npos)
      << console.captures()[0];
  ExpectAllClosed();
  EXPECT_EQ(console.pending(), 0u);  // no price was asked for
}

TEST_F(TransactionReportTest, ListsMoreTransactionsThanTheOldTablesHeld) {
  const int count = 40000;
  std::vector<Tx> txs;
  for (int i = 0; i < count; ++i) {
    txs.push_back({19800101 + (i / 28) % 12 * 100 + i % 28 + (i / 336) * 10000, "PURCHASE", 10,
                   10 + (i % 100) * 0.01, 0});
  }
  OpenInvestment("BIG", "Forty thousand purchases", txs);
  ChooseFile("BIG.TXT");
  ThenListing();
  console.Type("20\r");
  TransactionReport(program, false);
  const std::vector<std::string> lines = Lines(dir.Read("BIG.TXT"));
  ASSERT_EQ(lines.size(), 6u + count + 1 + 2 + 5 + 1);
  EXPECT_EQ(lines.back().substr(0, 7), "\"IRR:\",");
  EXPECT_NE(lines.back(), "\"IRR:\",\"Overflow\"");
}

}  // namespace
}  // namespace kestra::report_commands
