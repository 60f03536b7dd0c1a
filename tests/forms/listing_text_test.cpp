/*
 * Checks the fixed-width printed fields and the CSV rows of a transaction listing: how
 * ListingNumber fits each kind of number into its column, the printed transaction and value-today
 * fields, and the CSV transaction, value-today, summary and heading rows. SampleLine supplies one
 * purchase line that the printed and CSV tests share, each test changing only the fields it needs.
 * The CSV rows are also split back with values::SplitWrittenLine to prove each keeps its ten
 * items.
 */
#include "forms/listing_text.h"

#include <gtest/gtest.h>

#include <string>

#include "values/csv_text.h"

namespace kestra::forms {
namespace {

// Above a threshold for each row, the thousands separators are dropped so the text keeps its
// column width: amounts at 100,000, prices at 1,000,000 and shares at 100,000. A negative amount
// takes its sign after the digits. A price too wide even without separators (12,345,678) gets a
// leading "%". Small shares are padded with spaces on the left.
TEST(ListingNumber, DropsTheSeparatorsAtTheThresholdToKeepTheWidth) {
  const struct {
    NumberRow row;
    double x;
    const char* expected;
  } cases[] = {
      {NumberRow::kAmount, 99999.99, "99,999.99 "},
      {NumberRow::kAmount, 150000, "150000.00 "},
      {NumberRow::kAmount, -100000, "100000.00-"},
      {NumberRow::kAmount, -99999.99, "99,999.99-"},
      {NumberRow::kPrice, 999999.99, "999,999.99 "},
      {NumberRow::kPrice, 1000000, "1000000.00 "},
      {NumberRow::kPrice, 12345678, "%12345678.00 "},
      {NumberRow::kShares, 99999.999, "99,999.999 "},
      {NumberRow::kShares, 125, "   125.000 "},
      {NumberRow::kShares, 100000, "100000.000 "},
  };
  for (const auto& c : cases) {
    // The row is traced as its integer value.
    SCOPED_TRACE(testing::Message() << "row " << static_cast<int>(c.row) << " x " << c.x);
    EXPECT_EQ(ListingNumber(c.row, c.x), c.expected);
  }
}

// The shares (125) and the balance (225.5) differ, so the tests can tell which column prints which
// one.
engine::ListingLine SampleLine() {
  engine::ListingLine line;
  line.lineDate = 10595;
  line.description = "PURCHASE ";
  line.amount = 1000;
  line.price = 8;
  line.shares = 125;
  line.balance = 225.5;
  line.value = 1804;
  return line;
}

// The ruler counts characters. The printed transaction shows the balance 225.500, not the shares.
// The value-today form puts "Value Today" in place of the description and leaves the amount blank.
// PrintedPeriod marks a value of 10 or more with "%", as the wide price is marked.
// PrintedCumulOrAvgAnn puts the sign after the digits.
TEST(ListingText, PrintsTheFieldsOfALineInTheirColumns) {
  const engine::ListingLine line = SampleLine();
  //                   1         2         3         4         5         6
  //          123456789012345678901234567890123456789012345678901234567890
  EXPECT_EQ(PrintedTransactionFields(line),
            " 10595 PURCHASE   1,000.00       8.00    225.500   1,804.00 ");
  EXPECT_EQ(PrintedValueTodayFields(line),
            " 10595 Value Today               8.00    225.500   1,804.00 ");
  EXPECT_EQ(PrintedPeriod(1.5f), "1.500 ");
  EXPECT_EQ(PrintedPeriod(12.3f), "%12.300 ");
  EXPECT_EQ(PrintedCumulOrAvgAnn(-0.25f), " 0.250-");
}

// The numbers are written with a sign and padded. The period is never set and avgAnn is 0, so both
// come out as empty quoted items ("" at items 7 and 9), which keeps the row at ten items. The
// description keeps its trailing space inside its quotes.
TEST(ListingText, WritesTenItemsInATransactionRow) {
  engine::ListingLine line = SampleLine();
  line.figures.cumul = 0.105f;
  line.figures.avgAnn = 0;  // exactly 0: shown empty
  const std::string row = CsvTransactionRow(line);
  EXPECT_EQ(row,
            " 10595,\"PURCHASE \",   +1000.00,      +8.00,    +125.000,    +225.500,   +1804.00,"
            "\"\", +0.105,\"\"\r\n");
  const std::vector<std::string> items = values::SplitWrittenLine(row);
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(items[1], "PURCHASE ");
  EXPECT_EQ(items[7], "");
}

// The Today row quotes "Today:" in place of the description, leaves the amount and shares empty,
// and rounds the period -0.0625 to three decimals, -0.063. A blank line follows, and the first
// line still splits into ten items.
TEST(ListingText, WritesTheValueTodayRowsAndTheSummaryRows) {
  engine::ListingLine today = SampleLine();
  today.lineDate = 123195;
  today.figures.period = -0.0625f;
  EXPECT_EQ(CsvValueTodayRows(today),
            "123195,\"Today:\",\"\",      +8.00,\"\",    +225.500,   +1804.00, -0.063,\"\",\"\"\r\n"
            "\r\n");
  EXPECT_EQ(values::SplitWrittenLine(CsvValueTodayRows(today)).size(), 10u);

  engine::ListingSummary s;
  s.outOfPocketCost = 1015;
  s.totalPurchases = 1020;
  s.cashDistributions = -25;
  s.salesTotal = 0;
  s.gain = 12.5;
  s.buy = {8, 10};
  s.sell = {0, 0};
  s.averageBuy = 9.5;
  EXPECT_EQ(CsvSummaryRows(s),
            "\"Pkt Cst:\",   +1015.00,\"Tot Cst:\",   +1020.00\r\n"
            "\"Cash dst:\",     -25.00,\"Sales:\",      +0.00\r\n"
            "\"Gain:\",     +12.50\r\n"
            "\"Low Buy:\",      +8.00,\"High buy:\",     +10.00,\"Avg:\",      +9.50\r\n"
            "\"Low Sell:\",      +0.00,\"Hi sell:\",      +0.00\r\n");
  // After these two changes, a line about restated prices comes before "Low Buy:", and the sell
  // line ends with "Avg:" 12.00, which the first summary's sell line lacked.
  s.splitSeen = true;
  s.averageSell = 12;
  const std::string withSplit = CsvSummaryRows(s);
  EXPECT_NE(withSplit.find("\r\nBuy/Sell prices have been restated because of a share split.\r\n"
                           "\"Low Buy:\""),
            std::string::npos);
  EXPECT_NE(withSplit.find("\"Hi sell:\",      +0.00,\"Avg:\",     +12.00\r\n"), std::string::npos);
}

// The title line, the file name and the description are quoted exactly as given, trailing spaces
// kept. The two numbers after "Mask:" are written bare. A blank line, the two column-heading lines
// and a final blank line make up the six lines.
TEST(ListingText, WritesTheSixHeadingLines) {
  EXPECT_EQ(CsvHeadingLines("12-31-1995  QUILLFUND 5.92  09:05:07", "GROWTH  ",
                            std::string("Growth fund") + std::string(41, ' '), 0, 99999999),
            "\"12-31-1995  QUILLFUND 5.92  09:05:07\"\r\n"
            "\"File:\",\"GROWTH  \",\" Desc: \",\"Growth fund" +
                std::string(41, ' ') +
                "\"\r\n"
                "\r\n"
                "\"    Date\",\"Mask:\",0,99999999,\"   Shares\",\"   Share\",\"\",\"  Return\","
                "\"on Invest\",\"ment\"\r\n"
                "\"    Date\",\"Desc\",\"  Amount\",\"   Price\",\"This Tran\",\" Balance\","
                "\"   Value\",\"  Period\",\"   Cumul\",\" Avg Ann\"\r\n"
                "\r\n");
}

}  // namespace
}  // namespace kestra::forms
