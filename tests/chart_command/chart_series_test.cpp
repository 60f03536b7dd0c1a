// Reading chart series from saved listings, the arrays handed to the drawing, and the chart's
// settings drawn from the user's choices.
#include "engine/chart_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "chart_command/draw_chart.h"
#include "chart_command/show_graphs.h"
#include "platform/file_services.h"
#include "records/file_table.h"
#include "support/temp_dir.h"
#include "values/dates.h"

namespace kestra::chart_command {
namespace {

using namespace kestra::charts;  // NOLINT(google-build-using-namespace)
using namespace kestra::engine;  // NOLINT(google-build-using-namespace)

// One transaction row of a saved listing: its date (MMDDYY), price, share balance and value.
struct Row {
  // Written with %6d, so a one-digit month leaves a leading blank: 10395 becomes " 10395", read as
  // 3 January 1995, and 123199 as 31 December 1999.
  int date;
  double price;
  double balance;
  double value;
};

// Formats a field 11 characters wide with a sign and the given decimals, as the listing's columns
// are laid out: Number(100, 2) is four blanks and "+100.00", Number(1, 3) four blanks and
// "+1.000".
std::string Number(double v, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%+*.*f", 11, decimals, v);
  return buffer;
}

// A listing saved to a file, as the listing report writes it.
std::string Listing(const std::string& description, const std::vector<Row>& rows) {
  // The tests expect this first quoted line back as the chart title, and the description on the
  // next line as the series label, blanks included.
  std::string text = "\"12-31-1995  QUILLFUND 5.92  09:05:07\"\r\n";
  text += "\"File:\",\"FUND    \",\" Desc: \",\"" + description + "\"\r\n\r\n";
  text +=
      "\"    Date\",\"Mask:\",0,99999999,\"   Shares\",\"   Share\",\"\",\"  Return\","
      "\"on Invest\",\"ment\"\r\n";
  text +=
      "\"    Date\",\"Desc\",\"  Amount\",\"   Price\",\"This Tran\",\" Balance\","
      "\"   Value\",\"  Period\",\"   Cumul\",\" Avg Ann\"\r\n\r\n";
  // Each row follows the second heading: the date, a description, an amount of 100, the price, 1
  // share this transaction, the balance, the value and three empty return fields.
  for (const Row& r : rows) {
    char date[16];
    std::snprintf(date, sizeof date, "%6d", r.date);
    text += std::string(date) + ",\"PURCHASE \"," + Number(100, 2) + "," + Number(r.price, 2) +
            "," + Number(1, 3) + "," + Number(r.balance, 3) + "," + Number(r.value, 2) +
            ",\"\",\"\",\"\"\r\n";
  }
  // Summary lines after a blank line; the tests expect no points from them.
  text += "\r\n\"Pkt Cst:\",   +1515.00,\"Tot Cst:\",   +1521.00\r\n\"Gain:\",    +351.92\r\n";
  return text;
}

// Each test gets its own temporary directory, and files written there are read back through the
// file table that ReadChartSeries is given.
class SeriesTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text) {
    // Binary mode keeps the "\r\n" line ends exactly as written.
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  ChartData Read(std::vector<std::string> names, int element, bool percent = false,
                 bool changesOnly = false) {
    return ReadChartSeries(table, names, element, percent, changesOnly);
  }

  ::kestra::testing::TempDir dir;
  // Members are built in declaration order, so dir must come before files and files before table,
  // since each is built from the one above it.
  platform::LocalFiles files{dir.path()};
  records::FileTable table{files};
};

// Whole-number parts of the x values, and the y values.
struct Points {
  std::vector<int> years;
  std::vector<float> y;
};

Points PointsOf(const ChartSeries& s) {
  Points p;
  // Flooring the fractional year gives its whole year, e.g. 1995.92 gives 1995.
  for (const float x : s.x) p.years.push_back(static_cast<int>(std::floor(x)));
  p.y = s.y;
  return p;
}

TEST_F(SeriesTest, PointsFollowTheElementDensityAndYAxis) {
  // Prices 10, 0, 12, 12, 0, 15; balances 100, 100, 100, 150, 150, 150; values rising from 1000 to
  // 2250.
  const std::vector<Row> rows = {{10395, 10, 100, 1000}, {30195, 0, 100, 1000},
                                 {60195, 12, 100, 1200}, {90195, 12, 150, 1800},
                                 {10396, 0, 150, 1800},  {30196, 15, 150, 2250}};
  struct Case {
    const char* what;
    int element;
    bool percent;
    bool changesOnly;
    std::vector<float> y;
  };
  // With the 0 replaced by 0.001 in both places: (5 - 0.001) / 0.001 * 100 = 499900, converted to
  // float as the series holds it.
  const float fromZero = static_cast<float>((5 - 0.001) / 0.001 * 100);
  // The percent cases are changes from the previous kept point, the first point giving 0: balance
  // 1200 then 1800 gives 50 and 1800 then 2250 gives 25; with changes only, prices 10, 12, 15 give
  // 0, 20, 25.
  const Case cases[] = {
      {"share price, a zero price gives no point", kSharePrice, false, false, {10, 12, 12, 15}},
      {"share price, changes only", kSharePrice, false, true, {10, 12, 15}},
      {"shares, every row", kShares, false, false, {100, 100, 100, 150, 150, 150}},
      {"shares, a run of equal balances gives its first row", kShares, false, true, {100, 150}},
      {"balance", kBalance, false, false, {1000, 1000, 1200, 1800, 1800, 2250}},
      {"balance, % change from the first point", kBalance, true, false, {0, 0, 20, 50, 0, 25}},
      {"share price, % change, changes only", kSharePrice, true, true, {0, 20, 25}},
  };
  // One file serves every case; only the element and the two flags change between reads.
  Write("fund.csv", Listing("Fund", rows));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ChartData data = Read({"fund.csv"}, c.element, c.percent, c.changesOnly);
    // ASSERT stops the test here, so the next line never indexes an empty series list.
    ASSERT_EQ(data.series.size(), 1u);
    EXPECT_EQ(data.series[0].y, c.y);
  }
  // A value of 0 followed by 5: the change is taken against 0.001.
  Write("zero.csv", Listing("Zero", {{10395, 1, 0, 0}, {20195, 1, 5, 50}}));
  EXPECT_EQ(Read({"zero.csv"}, kShares, true).series[0].y, (std::vector<float>{0, fromZero}));
}

TEST_F(SeriesTest, YearsAreFractionsAndTheCenturyFollowsTheTwoDigitYear) {
  // The first file's year goes down from 99 to 00 between its two rows.
  Write("turn.csv", Listing("Turn", {{123199, 1, 1, 1}, {10100, 2, 2, 2}}));
  Write("y25.csv", Listing("25", {{10125, 1, 1, 1}}));
  Write("y51.csv", Listing("51", {{10151, 1, 1, 1}}));
  Write("late.csv", Listing("Late", {{60102, 1, 1, 1}, {60103, 1, 1, 1}}));
  Write("early.csv", Listing("Early", {{60197, 1, 1, 1}}));
  Write("jan95.csv", Listing("Jan", {{10195, 1, 1, 1}}));

  const ChartData turn = Read({"turn.csv"}, kSharePrice);
  ASSERT_EQ(turn.series[0].x.size(), 2u);
  EXPECT_LT(turn.series[0].x[0], 2000.0f);
  EXPECT_GT(turn.series[0].x[0], 1999.99f);
  EXPECT_GT(turn.series[0].x[1], 2000.0f);
  EXPECT_LT(turn.series[0].x[1], 2000.01f);
  // With one series in date order, the data's x range is its first and last point.
  EXPECT_EQ(turn.xMinimum, turn.series[0].x[0]);
  EXPECT_EQ(turn.xMaximum, turn.series[0].x[1]);

  // A file whose first year is 25 lands in 2025, and one whose first year is 51 lands in 1951.
  EXPECT_EQ(PointsOf(Read({"y25.csv"}, kSharePrice).series[0]).years, std::vector<int>{2025});
  EXPECT_EQ(PointsOf(Read({"y51.csv"}, kSharePrice).series[0]).years, std::vector<int>{1951});
  // 1 January counts one day into the year: 1995 + 1/365.25.
  EXPECT_EQ(Read({"jan95.csv"}, kSharePrice).series[0].x[0], static_cast<float>(1995 + 1 / 365.25));

  // The century only changes when the two-digit year goes down: 97 after 03 stays in 2000.
  const ChartData both = Read({"late.csv", "early.csv"}, kSharePrice);
  ASSERT_EQ(both.series.size(), 2u);
  EXPECT_EQ(PointsOf(both.series[0]).years, (std::vector<int>{2002, 2003}));
  // The century reached in the first file carries over into the second, so that file's 97 is read
  // as 2097.
  EXPECT_EQ(PointsOf(both.series[1]).years, std::vector<int>{2097});
}

TEST_F(SeriesTest, TheSavedListingGivesItsTitleLabelAndPriceRows) {
  // The golden listing comes from the directory named by KESTRA_TEST_DATA and is copied byte for
  // byte into the fixture's directory.
  const std::string golden =
      std::string(std::getenv("KESTRA_TEST_DATA")) + "/reports/listing_file.txt";
  std::ifstream in(golden, std::ios::binary);
  Write("growth.csv", std::string(std::istreambuf_iterator<char>(in), {}));
  const ChartData data = Read({"growth.csv"}, kSharePrice);
  EXPECT_EQ(data.title, "12-31-1995  QUILLFUND 5.92  09:05:07");
  ASSERT_EQ(data.series.size(), 1u);
  // The label keeps the stored description's trailing blanks.
  EXPECT_EQ(data.series[0].label, "Growth fund, every kind of transaction              ");
  // Every row with a price, the "Value Today" row too; none of the summary lines.
  EXPECT_EQ(data.series[0].y,
            (std::vector<float>{10, 10.5f, 11, 5.75f, 6, 6.25f, 6.4f, 6.5f, 6.6f}));
  // All nine points fall within 1995.
  EXPECT_EQ(PointsOf(data.series[0]).years, std::vector<int>(9, 1995));
}

TEST_F(SeriesTest, FilesThatCannotBeReadGiveNoSeriesAndACutRowIsLeftOut) {
  // The file ends four items into its second row.
  std::string cut = Listing("Cut", {{10395, 10, 1, 1}});
  // Keeps the headings and the first row, drops the summary lines, and appends a second row that
  // stops after its price, with no line end.
  cut = cut.substr(0, cut.find("\r\n\r\n\"Pkt")) + "\r\n 20195,\"PURCHASE \",+100.00,+11.00";
  Write("cut.csv", cut);
  Write("empty.csv", "");
  // The empty name and the missing file give no series, while the cut file and the empty file give
  // one each, so two series come back in the order of the names.
  const ChartData data = Read({"", "missing.csv", "cut.csv", "empty.csv"}, kSharePrice);
  ASSERT_EQ(data.series.size(), 2u);
  EXPECT_EQ(data.series[0].label, "Cut");
  EXPECT_EQ(data.series[0].y, std::vector<float>{10});
  // The empty file still yields a series, but one with no points.
  EXPECT_TRUE(data.series[1].x.empty());
  EXPECT_EQ(data.title, "");  // the last file read gives the title
}

TEST_F(SeriesTest, ArraysHoldEverySeriesPaddedWithZeros) {
  std::vector<Row> ten, four;
  // Dates 10295 to 11195 run from 1 February to 1 November 1995, one a month, with prices 1 to 10.
  for (int i = 1; i <= 10; ++i) ten.push_back({10195 + i * 100, static_cast<double>(i), 1, 1});
  // The same first four dates, with prices 21 to 24.
  for (int i = 1; i <= 4; ++i) four.push_back({10195 + i * 100, 20.0 + i, 1, 1});
  Write("ten.csv", Listing("Ten", ten));
  Write("four.csv", Listing("Four", four));
  const ChartData data = Read({"ten.csv", "four.csv"}, kSharePrice);
  const ChartArrays arrays = ArraysForDrawing(data);
  // pointCount is the length of the longest series, here 10.
  EXPECT_EQ(arrays.pointCount, 10);
  EXPECT_EQ(arrays.seriesCount, 2);
  EXPECT_EQ(arrays.labels, (std::vector<std::string>{"Ten", "Four"}));
  // X and Y take the point number and then the series number, both counted from 1: Y(10, 1) is the
  // tenth price of "Ten", and Y(4, 2) the fourth of "Four", 20 + 4.
  EXPECT_EQ(arrays.Y(10, 1), 10.0f);
  EXPECT_EQ(arrays.Y(4, 2), 24.0f);
  for (int j = 5; j <= 10; ++j) {
    EXPECT_EQ(arrays.X(j, 2), 0.0f) << j;
    EXPECT_EQ(arrays.Y(j, 2), 0.0f) << j;
  }
  // The drawing takes each series' own points only.
  const std::vector<PlotSeries> series = PlotSeriesOf(arrays, data);
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[1].x.size(), 4u);
  EXPECT_EQ(series[1].y[3], 24.0f);

  // One series without rows: one point (0, 0) in the arrays, none to draw.
  Write("none.csv", Listing("None", {}));
  const ChartData none = Read({"none.csv"}, kSharePrice);
  const ChartArrays single = ArraysForDrawing(none);
  // With no rows the arrays still hold one point, and that point is (0, 0).
  EXPECT_EQ(single.pointCount, 1);
  EXPECT_EQ(single.X(1, 1), 0.0f);
  // No point narrows the x range, so its bounds stay at 1e8 and -1e8, with the minimum above the
  // maximum.
  EXPECT_EQ(none.xMinimum, 100000000.0f);
  EXPECT_EQ(none.xMaximum, -100000000.0f);
  EXPECT_TRUE(PlotSeriesOf(single, none)[0].x.empty());
}

TEST(ChartFileNames, SplitAtBlanksAndCommasIntoFifteenSlots) {
  // Blanks and commas both separate names; slots that are not used hold empty strings.
  const auto three = ChartFileNames("A,B c");
  EXPECT_EQ(three[0], "A");
  EXPECT_EQ(three[1], "B");
  EXPECT_EQ(three[2], "c");
  EXPECT_EQ(three[3], "");
  std::string sixteen;
  // Sixteen names, each with a leading blank and a trailing comma; the first slot shows that the
  // leading separators are skipped, and the fifteenth slot holds f15.
  for (int i = 1; i <= 16; ++i) sixteen += " f" + std::to_string(i) + ",";
  const auto fifteen = ChartFileNames(sixteen);
  EXPECT_EQ(fifteen[0], "f1");
  EXPECT_EQ(fifteen[14], "f15");
}

TEST(ChartSettings, FollowTheChoicesAndTheData) {
  ChartData data;
  data.title = "Title";
  data.series.resize(1);
  data.series[0].label = "Only";
  data.xMinimum = 1993.2f;
  data.xMaximum = 1995.9f;
  ChartChoices choices;
  // The default choices give a share-price chart with the grids on.
  ChartSettings s = ChartSettingsFor(data, choices, *FindGraphicsMode(12));
  EXPECT_EQ(s.mainTitle.text, "Title");
  EXPECT_EQ(s.mainTitle.justify, Justify::kCenter);
  EXPECT_EQ(s.subTitle.text, "Only");
  EXPECT_EQ(s.legendPlace, LegendPlace::kBottom);
  EXPECT_EQ(s.xAxis.title.text, "Year");
  EXPECT_FALSE(s.xAxis.autoScale);
  // scaleMin takes the whole year below xMinimum, so 1993.2 gives 1993; scaleMax rounds xMaximum,
  // so 1995.9 gives 1996.
  EXPECT_EQ(s.xAxis.scaleMin, 1993);
  EXPECT_EQ(s.xAxis.scaleMax, 1996);
  // Four yearly positions, 1993 to 1996, fit with a tick every year.
  EXPECT_EQ(s.xAxis.tickInterval, 1);
  EXPECT_EQ(s.yAxis.title.text, "Sh. Price");
  EXPECT_TRUE(s.xAxis.grid && s.yAxis.grid);
  EXPECT_TRUE(s.yAxis.autoScale);

  data.series.resize(2);
  data.xMinimum = 1980.1f;
  data.xMaximum = 1995.6f;
  // A balance chart in percent change with no grids, as the expected titles and grid flags below
  // show.
  choices = {kBalance, true, false, false};
  s = ChartSettingsFor(data, choices, *FindGraphicsMode(12));
  // With two series there is no single label to use as the subtitle.
  EXPECT_EQ(s.subTitle.text, "");
  EXPECT_EQ(s.yAxis.title.text, "% Chg $ Balance");
  EXPECT_FALSE(s.xAxis.grid || s.yAxis.grid);
  EXPECT_EQ(s.xAxis.scaleMin, 1980);
  EXPECT_EQ(s.xAxis.scaleMax, 1996);
  // 1980 to 1996 is 17 yearly positions: mode 12 puts a tick every 2 years, mode 1 every 3.
  EXPECT_EQ(s.xAxis.tickInterval, 2);
  EXPECT_EQ(ChartSettingsFor(data, choices, *FindGraphicsMode(1)).xAxis.tickInterval, 3);
  choices.element = kShares;
  EXPECT_EQ(ChartSettingsFor(data, choices, *FindGraphicsMode(12)).yAxis.title.text,
            "% Chg # Shares");
  // Halves go to the even year: a last point at 1995.5 ends the axis at 1996, one at 1996.0
  // at 1996 as well.
  data.xMaximum = 1996.0f;
  // 1996.0 is already a whole year, so the axis ends there.
  EXPECT_EQ(ChartSettingsFor(data, choices, *FindGraphicsMode(12)).xAxis.scaleMax, 1996);
}

}  // namespace
}  // namespace kestra::chart_command
