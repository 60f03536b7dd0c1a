// The report page: one self-contained HTML file (inline style, inline SVG charts, no scripts,
// nothing fetched) that any browser shows as it is and prints on A4 or Letter: a chart of the
// portfolio's value against the money put in (and a benchmark's price, rebased to the portfolio's
// value, when one is asked), the allocation by investment with each one's value beside its cost
// basis, the holdings valued today, a chart of each investment's value over time, and the
// returns over periods of every investment and of the portfolio. The charts have round value
// ticks, year or month ticks on the time axis, light grid lines, and each point's date and value
// in a <title> a browser shows on hover. Every text from the data is escaped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "figures/holdings.h"
#include "figures/period_returns.h"

namespace kestra::forms {

// Text of code page 437 as HTML shows it: & < > " ' as references, every other byte as its
// character in UTF-8 (line ends and tabs kept).
std::string HtmlEscaped(std::string_view text);

// One line of a chart: (day number, value) points in day order.
struct ChartLine {
  std::string label;
  std::string color;  // a CSS colour
  std::vector<std::pair<int32_t, double>> points;
  bool dashed = false;
};

// An SVG line chart of the lines over their days: the value axis from 0 (or the lowest value
// below it) on round ticks, the time axis by years or months (chart_axes.h), grid lines, a
// legend when there is more than one line, and each point with its date and value as a title.
std::string SvgChart(std::string_view title, const std::vector<ChartLine>& lines);

// The portfolio's value and the money put in so far (purchases and charges less sales and cash
// dividends), on each day any of its holdings had a transaction, and today.
std::vector<ChartLine> PortfolioLines(const std::vector<figures::Holding>& holdings,
                                      int32_t todayDay);

// A benchmark's price over the portfolio's chart, rebased to the portfolio's value: from the
// first day of `value` on which both are known, price x (that day's value / that day's price),
// on that day, each day of `value` after it and each day the benchmark has a price up to the
// last day of `value`. No points when there is no such day.
ChartLine BenchmarkLine(const figures::HoldingHistory& benchmark, const ChartLine& value,
                        std::string_view name);

// The allocation: a bar of each investment's part of the portfolio's value, and a table of each
// one's value, cost basis and part, with bars of the value and the cost basis on one scale.
std::string AllocationHtml(const figures::Holdings& holdings);

// The holdings table: a row per investment and the portfolio's totals.
std::string HoldingsTableHtml(const figures::Holdings& holdings);

// `benchmark`: the benchmark's name as shown, empty when none was asked.
std::string HtmlReport(const figures::Holdings& holdings, const figures::ReturnsOutcome& outcome,
                       int32_t today, std::string_view benchmark);

}  // namespace kestra::forms
