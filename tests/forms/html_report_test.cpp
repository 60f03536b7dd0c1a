// The report page from figures made by hand: its parts and titles, no script, the charts' round
// value ticks with thousands grouped and year ticks, each point's date and value on hover, the
// allocation with value beside cost basis, a benchmark rebased to the portfolio's value, the
// print rules, and every text from the data escaped and in UTF-8.
#include "forms/html_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "values/dates.h"

namespace kestra::forms {
namespace {

figures::HoldingDay Day(int32_t date, double shares, double price, double flow) {
  return {date, values::DayNumber(date), shares, price, flow};
}

class HtmlReportTest : public ::testing::Test {
 protected:
  HtmlReportTest() {
    // 100 shares bought for 1,000 on 2020-01-02, priced 12 at the end of 2022 and 13 today.
    const engine::IndexEntry fund{"FUND    ", "Caf\x82 <b>&amp; \"bonds\"</b>", 1};
    outcome.holdings.push_back(
        {fund, figures::HoldingHistory({Day(20200102, 100, 10, 1000), Day(20221230, 100, 12, 0),
                                        Day(20241231, 100, 13, 0)})});
    figures::PeriodFigures year;
    year.period = {"1y", 1, false, false};
    year.beginDate = 20231231;
    year.endDate = kToday;
    year.coverage = figures::Coverage::kCovered;
    year.historyStart = 20200102;
    year.moneyWeighted = 13.0 / 12 - 1;
    year.timeWeighted = 13.0 / 12 - 1;
    year.benchmark = figures::BenchmarkFigures{20231231, -1.0 / 6, 13.0 / 12 - 1 + 1.0 / 6};
    outcome.rows.push_back({fund.name, fund.description, false, {year}});

    holdings.today = kToday;
    figures::HoldingRow row;
    row.nameKey = fund.name;
    row.description = fund.description;
    row.shares = 100;
    row.price = 13;
    row.priceDate = kToday;
    row.value = 1300;
    row.costBasis = 1000;
    row.unrealizedGain = 300;
    holdings.rows.push_back(row);
    holdings.totals.value = 1300;
    holdings.totals.costBasis = 1000;
    holdings.totals.unrealizedGain = 300;
  }

  static constexpr int32_t kToday = 20241231;
  figures::Holdings holdings;
  figures::ReturnsOutcome outcome;
};

void ExpectHas(const std::string& page, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    EXPECT_NE(page.find(text), std::string::npos) << "missing: " << text;
  }
}

TEST_F(HtmlReportTest, PartsTitlesAxesHoverAllocationAndPrintRules) {
  const std::string page = HtmlReport(holdings, outcome, kToday, "");
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_FALSE(std::regex_search(page, std::regex(" on[a-z]+=")));  // no event handler either
  ExpectHas(page, {"<meta charset=\"utf-8\">", "<title>kestra report 2024-12-31</title>",
                   "<h1>Investments on 2024-12-31</h1>",
                   "<h2>The portfolio's value and the money put in</h2>", "<h2>Allocation</h2>",
                   "<h2>Holdings</h2>", "<h2>Returns</h2>", "<h2>Each investment's value</h2>",
                   "<title>Portfolio</title>"});
  // The portfolio's value reaches 1,300, the money put in 1,000: ticks of 500 up to 1,500.
  ExpectHas(page, {"class=\"tick value-tick\" text-anchor=\"end\">0</text>",
                   "class=\"tick value-tick\" text-anchor=\"end\">500</text>",
                   "class=\"tick value-tick\" text-anchor=\"end\">1,500</text>"});
  // 2020-01-02 to 2024-12-31: a tick on each new year, and light grid lines.
  for (const char* year : {"2021", "2022", "2023", "2024"}) {
    ExpectHas(page, {"date-tick\" text-anchor=\"middle\">" + std::string(year) + "</text>"});
  }
  EXPECT_EQ(page.find(">2020</text>"), std::string::npos);
  ExpectHas(page, {"class=\"grid\" stroke=\"#e4e4e4\""});
  // Each point's date and value on hover.
  ExpectHas(page, {"<title>Portfolio value, 2022-12-30: 1,200.00</title>",
                   "<title>Money put in, 2024-12-31: 1,000.00</title>",
                   "<title>FUND, 2024-12-31: 1,300.00</title>"});
  // The allocation: the one investment is the whole value, its cost basis beside it.
  ExpectHas(page, {"id=\"allocation\"", "<title>FUND: 1,300.00 (100.00%)</title>",
                   "FUND</td><td class=\"n\">1,300.00</td><td class=\"n\">1,000.00</td>"
                   "<td class=\"n\">100.00%</td>",
                   "<div class=\"bar value\" style=\"width:100.0%\"",
                   "<div class=\"bar cost\" style=\"width:76.9%\""});
  // It prints on any page size without cutting a table or a chart.
  ExpectHas(page, {"@page{", "@media print{", "table,figure,tr{break-inside:avoid",
                   "thead{display:table-header-group}"});
  // The data's texts: escaped, and code page 437 as UTF-8.
  ExpectHas(page, {"Caf\xc3\xa9 &lt;b&gt;&amp;amp; &quot;bonds&quot;&lt;/b&gt;"});
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  // No benchmark asked: none shown.
  EXPECT_EQ(page.find("<th>Benchmark</th>"), std::string::npos);
  EXPECT_EQ(page.find("rebased"), std::string::npos);
}

TEST_F(HtmlReportTest, BenchmarkRebasedToThePortfoliosValueWhereBothAreKnown) {
  // Priced 200 before the portfolio's first day, 300 at the end of 2022 and 250 today: scaled by
  // the portfolio's 1,000 over 200 on 2020-01-02.
  outcome.benchmark =
      figures::Holding{{"DJ_30   ", "<index>", 2},
                       figures::HoldingHistory({Day(20191231, 0, 200, 0), Day(20221230, 0, 300, 0),
                                                Day(20241231, 0, 250, 0)})};
  const std::string page = HtmlReport(holdings, outcome, kToday, "DJ_30");
  ExpectHas(page, {"<title>DJ_30 (rebased), 2020-01-02: 1,000.00</title>",
                   "<title>DJ_30 (rebased), 2022-12-30: 1,500.00</title>",
                   "<title>DJ_30 (rebased), 2024-12-31: 1,250.00</title>",
                   "stroke-dasharray=\"6 4\"", "scaled to the portfolio's value on 2020-01-02",
                   "<th>Benchmark</th><th>Difference</th>",
                   "<td class=\"n\">-16.67%</td><td class=\"n\">25.00%</td>"});
  // The 1,500 of 2022 is the chart's highest value: the axis still ends on 1,500.
  ExpectHas(page, {"text-anchor=\"end\">1,500</text>"});
  EXPECT_EQ(page.find(">2,000</text>"), std::string::npos);
  // The benchmark's own days before the portfolio's first are left out.
  EXPECT_EQ(page.find("DJ_30 (rebased), 2019-12-31"), std::string::npos);
}

TEST(SvgChart, ALongHistoryKeepsOneHoverPointPerHalfPixel) {
  // 20 years of days on a plot under 600 pixels wide: every day on the line, at most two hover
  // points a pixel, the last day among them.
  ChartLine line{"Daily", "#000", {}};
  const int32_t first = values::DayNumber(20050101);
  for (int32_t day = first; day <= first + 7300; ++day) line.points.emplace_back(day, day - first);
  const std::string svg = SvgChart("Daily", {line});
  size_t points = 0;
  for (size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1)) {
    ++points;
  }
  EXPECT_GT(points, 1000u);
  EXPECT_LE(points, 1200u);
  EXPECT_NE(svg.find("<title>Daily, " + values::IsoDateText(values::StoredDateOfDay(first + 7300)) +
                     ": 7,300.00</title>"),
            std::string::npos);
  EXPECT_EQ(std::count(svg.begin(), svg.end(), 'L'), 7300);  // the line itself keeps every day
}

TEST(BenchmarkLine, NothingWhenNoDayHasBothAValueAndAPrice) {
  const ChartLine value{"Portfolio value", "#000", {{100, 0}, {200, 50}, {300, 60}}};
  // Its only price comes after the last day.
  const figures::HoldingHistory late({{20240101, 400, 0, 10, 0}});
  EXPECT_TRUE(BenchmarkLine(late, value, "X").points.empty());
  // A price from day 150 on: it starts on day 200, where the portfolio holds something.
  const figures::HoldingHistory priced({{20240101, 150, 0, 10, 0}, {20240102, 250, 0, 20, 0}});
  const ChartLine line = BenchmarkLine(priced, value, "X");
  ASSERT_EQ(line.points.size(), 3u);
  EXPECT_EQ(line.points[0], (std::pair<int32_t, double>{200, 50}));
  EXPECT_EQ(line.points[1], (std::pair<int32_t, double>{250, 100}));
  EXPECT_EQ(line.points[2], (std::pair<int32_t, double>{300, 100}));
}

}  // namespace
}  // namespace kestra::forms
