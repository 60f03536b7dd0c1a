// The report page: one self-contained HTML file (inline style, inline SVG charts, no scripts,
// nothing fetched) that any browser shows as it is: the holdings valued today, the returns over
// periods of every
// investment and of the portfolio, a chart of each investment's value over time, and one of the
// portfolio's value against the money put in. Every text from the data is escaped.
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
};

// An SVG line chart of the lines over their days, with its axes, the highest value and the
// first and last dates marked.
std::string SvgChart(std::string_view title, const std::vector<ChartLine>& lines,
                     std::string_view fromDate, std::string_view toDate);

// The portfolio's value and the money put in so far (purchases and charges less sales and cash
// dividends), on each day any of its holdings had a transaction, and today.
std::vector<ChartLine> PortfolioLines(const std::vector<figures::Holding>& holdings,
                                      int32_t todayDay);

// The holdings table: a row per investment and the portfolio's totals.
std::string HoldingsTableHtml(const figures::Holdings& holdings);

// `benchmark`: the benchmark's name as shown, empty when none was asked.
std::string HtmlReport(const figures::Holdings& holdings, const figures::ReturnsOutcome& outcome,
                       int32_t today, std::string_view benchmark = {});

}  // namespace kestra::forms
