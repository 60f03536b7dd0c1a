#include "forms/html_report.h"

#include <algorithm>
#include <cstdio>

#include "engine/rate_inputs.h"
#include "forms/plain_cells.h"
#include "forms/returns_forms.h"
#include "values/cp437.h"
#include "values/dates.h"
#include "values/text.h"

namespace kestra::forms {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 240;
constexpr int kLeft = 70;  // room for the values
constexpr int kRight = 10;
constexpr int kTop = 30;
constexpr int kBottom = 30;

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#222;background:#fff}"
    "table{border-collapse:collapse;margin-bottom:1.5em}"
    "th,td{border:1px solid #bbb;padding:3px 8px;text-align:left;white-space:nowrap}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "th{background:#eee}tr.portfolio td{font-weight:bold}"
    "figure{margin:0 0 1.5em 0}svg{background:#fcfcfc;border:1px solid #ddd}"
    "p.note{color:#555;max-width:60em}";

std::string Number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", x);
  return text;
}

std::string Money(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", x);
  return text;
}

std::string ReturnsTableHtml(const std::vector<figures::ReturnsRow>& rows, bool withBenchmark) {
  std::string out =
      "<table id=\"returns\"><thead><tr><th>Investment</th><th>Period</th><th>From</th>"
      "<th>Money-weighted</th><th>Time-weighted</th>";
  if (withBenchmark) out += "<th>Benchmark</th><th>Difference</th>";
  out += "<th>Note</th></tr></thead><tbody>\n";
  for (const figures::ReturnsRow& row : rows) {
    for (const figures::PeriodFigures& f : row.periods) {
      const bool covered = f.coverage == figures::Coverage::kCovered;
      out += row.portfolio ? "<tr class=\"portfolio\">" : "<tr>";
      out += "<td>" + HtmlEscaped(RowName(row)) + "</td><td>" + HtmlEscaped(f.period.name) +
             "</td><td>" + (covered ? values::IsoDateText(f.beginDate) : "") +
             "</td><td class=\"n\">" + (covered ? HtmlEscaped(MoneyWeightedText(f)) : "") +
             "</td><td class=\"n\">" + (covered ? HtmlEscaped(TimeWeightedText(f)) : "") + "</td>";
      if (withBenchmark) {
        out += "<td class=\"n\">" + HtmlEscaped(BenchmarkText(f)) + "</td><td class=\"n\">" +
               HtmlEscaped(DifferenceText(f)) + "</td>";
      }
      out += "<td>" + HtmlEscaped(PeriodNote(f)) + "</td></tr>\n";
    }
  }
  return out + "</tbody></table>\n";
}

}  // namespace

std::string HtmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if (c == '\n' || c == '\t') {
          out += c;
        } else {
          values::AppendUtf8(out, values::Cp437ToUnicode(static_cast<unsigned char>(c)));
        }
    }
  }
  return out;
}

std::string SvgChart(std::string_view title, const std::vector<ChartLine>& lines,
                     std::string_view fromDate, std::string_view toDate) {
  int32_t first = 0;
  int32_t last = 0;
  double high = 0;
  bool any = false;
  for (const ChartLine& line : lines) {
    for (const auto& [day, value] : line.points) {
      first = any ? std::min(first, day) : day;
      last = any ? std::max(last, day) : day;
      high = std::max(high, value);
      any = true;
    }
  }
  if (high <= 0) high = 1;
  const double plotWidth = kWidth - kLeft - kRight;
  const double plotHeight = kHeight - kTop - kBottom;
  const double span = last > first ? last - first : 1;
  const auto x = [&](int32_t day) { return kLeft + (day - first) / span * plotWidth; };
  const auto y = [&](double value) { return kTop + plotHeight - value / high * plotHeight; };

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) +
                    "\" height=\"" + std::to_string(kHeight) + "\" viewBox=\"0 0 " +
                    std::to_string(kWidth) + " " + std::to_string(kHeight) +
                    "\" role=\"img\"><title>" + HtmlEscaped(title) + "</title>\n";
  svg += "<text x=\"" + std::to_string(kLeft) + "\" y=\"18\" font-size=\"14\">" +
         HtmlEscaped(title) + "</text>\n";
  // Axes, the top value and the zero line.
  svg += "<path class=\"axis\" d=\"M" + Number(kLeft) + "," + Number(kTop) + " V" +
         Number(kTop + plotHeight) + " H" + Number(kLeft + plotWidth) +
         "\" stroke=\"#888\" fill=\"none\"/>\n";
  svg += "<text x=\"" + Number(kLeft - 4) + "\" y=\"" + Number(kTop + 4) +
         "\" font-size=\"11\" text-anchor=\"end\">" + Money(high) + "</text>\n";
  svg += "<text x=\"" + Number(kLeft - 4) + "\" y=\"" + Number(kTop + plotHeight + 4) +
         "\" font-size=\"11\" text-anchor=\"end\">0</text>\n";
  svg += "<text x=\"" + Number(kLeft) + "\" y=\"" + Number(kHeight - 8) + "\" font-size=\"11\">" +
         HtmlEscaped(fromDate) + "</text>\n";
  svg += "<text x=\"" + Number(kLeft + plotWidth) + "\" y=\"" + Number(kHeight - 8) +
         "\" font-size=\"11\" text-anchor=\"end\">" + HtmlEscaped(toDate) + "</text>\n";
  int legend = 0;
  for (const ChartLine& line : lines) {
    if (line.points.empty()) continue;
    std::string d;
    for (const auto& [day, value] : line.points) {
      d += (d.empty() ? "M" : " L") + Number(x(day)) + "," + Number(y(value));
    }
    if (line.points.size() == 1) d += " h1";  // a single point still shows
    svg += "<path class=\"line\" d=\"" + d + "\" stroke=\"" + line.color +
           "\" stroke-width=\"2\" fill=\"none\"><title>" + HtmlEscaped(line.label) +
           "</title></path>\n";
    if (lines.size() == 1) continue;  // the title names the one line
    const int legendX = kLeft + 260 + 170 * legend++;
    svg += "<rect x=\"" + std::to_string(legendX) +
           "\" y=\"8\" width=\"12\" height=\"12\" fill=\"" + line.color + "\"/><text x=\"" +
           std::to_string(legendX + 16) + "\" y=\"18\" font-size=\"12\">" +
           HtmlEscaped(line.label) + "</text>\n";
  }
  return svg + "</svg>\n";
}

std::vector<ChartLine> PortfolioLines(const std::vector<figures::Holding>& holdings,
                                      int32_t todayDay) {
  std::vector<int32_t> days;
  for (const figures::Holding& h : holdings) {
    for (const figures::HoldingDay& d : h.history.days()) days.push_back(d.day);
  }
  if (days.empty()) return {};
  days.push_back(std::max(todayDay, *std::max_element(days.begin(), days.end())));
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());

  ChartLine value{"Portfolio value", "#1f5fbf", {}};
  ChartLine money{"Money put in", "#c0392b", {}};
  double putIn = 0;
  for (const int32_t day : days) {
    double total = 0;
    for (const figures::Holding& h : holdings) {
      total += h.history.On(day).value();
      putIn += h.history.FlowOn(day);
    }
    value.points.emplace_back(day, total);
    money.points.emplace_back(day, putIn);
  }
  return {value, money};
}

std::string HoldingsTableHtml(const figures::Holdings& holdings) {
  const auto cell = [](const std::string& text) { return "<td class=\"n\">" + text + "</td>"; };
  const auto rate = [](const std::optional<figures::Rate>& r) -> std::string {
    if (!r) return "-";
    if (r->failed) return "Overflow";
    return forms::Percent(static_cast<double>(r->perYear));
  };
  std::string out =
      "<table id=\"holdings\"><thead><tr><th>Investment</th><th>Shares</th><th>Price</th>"
      "<th>Price date</th><th>Value</th><th>Cost basis</th><th>Unrealized gain</th>"
      "<th>Oldest lot</th><th>Long term</th><th>IRR</th></tr></thead><tbody>\n";
  for (const figures::HoldingRow& row : holdings.rows) {
    char shares[32];
    std::snprintf(shares, sizeof shares, "%.3f", row.shares);
    const std::string longTerm =
        row.longTermFraction ? forms::Percent(*row.longTermFraction) : std::string("-");
    out += "<tr><td>" + HtmlEscaped(values::TrimRight(row.nameKey)) + "</td>" + cell(shares) +
           cell(row.priceDate != 0 ? Money(row.price) : "-") + "<td>" +
           (row.priceDate != 0 ? values::IsoDateText(row.priceDate) : "") + "</td>" +
           cell(Money(row.value)) + cell(row.costBasis ? Money(*row.costBasis) : "n/a") +
           cell(row.unrealizedGain ? Money(*row.unrealizedGain) : "n/a") + "<td>" +
           (row.oldestLot != 0 ? values::IsoDateText(row.oldestLot) : "") + "</td>" +
           cell(longTerm) + cell(rate(row.rate)) + "</tr>\n";
  }
  const figures::HoldingsTotals& t = holdings.totals;
  out += "<tr class=\"portfolio\"><td>Total</td><td></td><td></td><td></td>" +
         cell(Money(t.value)) + cell(Money(t.costBasis)) + cell(Money(t.unrealizedGain)) + "<td>" +
         (t.oldestLot != 0 ? values::IsoDateText(t.oldestLot) : "") + "</td><td></td>" +
         cell(rate(t.rate)) + "</tr>\n";
  return out + "</tbody></table>\n";
}

std::string HtmlReport(const figures::Holdings& holdings, const figures::ReturnsOutcome& outcome,
                       int32_t today, std::string_view benchmark) {
  const int32_t todayDay = values::DayNumber(today);
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<title>kestra report " +
      values::IsoDateText(today) + "</title><style>" + kStyle + "</style></head><body>\n";
  page += "<h1>Investments on " + values::IsoDateText(today) + "</h1>\n";
  page += "<h2>Holdings</h2>\n";
  page += HoldingsTableHtml(holdings);
  page +=
      "<p class=\"note\">Cost basis by the first-in, first-out cost of the lots still held; "
      "IRR: the listing's internal rate of return since the first transaction, a yearly rate "
      "(Combined IRR on the total).</p>\n";
  page += "<h2>Returns</h2>\n";
  page += ReturnsTableHtml(outcome.rows, !benchmark.empty());
  page +=
      "<p class=\"note\">Money-weighted: the rate that balances the value at the period's start, "
      "the money put in or taken out during it and the value at its end. Time-weighted: the "
      "returns of the sub-periods between the days money was put in or taken out, chained. Both "
      "for the period itself up to a year, and per year for longer periods.</p>\n";

  page += "<h2>The portfolio's value and the money put in</h2>\n<figure id=\"portfolio-chart\">";
  int32_t firstDate = today;
  for (const figures::Holding& h : outcome.holdings) {
    if (!h.history.empty()) firstDate = std::min(firstDate, h.history.firstDate());
  }
  page += SvgChart("Portfolio", PortfolioLines(outcome.holdings, todayDay),
                   values::IsoDateText(firstDate), values::IsoDateText(today));
  page += "</figure>\n<h2>Each investment's value</h2>\n";
  for (const figures::Holding& h : outcome.holdings) {
    ChartLine line{values::TrimRight(h.entry.name), "#1f7f4f", {}};
    for (const figures::HoldingDay& d : h.history.days()) {
      line.points.emplace_back(d.day, d.value());
    }
    if (!line.points.empty() && line.points.back().first < todayDay) {
      line.points.emplace_back(todayDay, h.history.On(todayDay).value());
    }
    const std::string name = values::TrimRight(h.entry.name);
    const std::string description = values::TrimRight(h.entry.description);
    page += "<figure class=\"investment-chart\">";
    std::string title = name;
    if (!description.empty()) title.append(": ").append(description);
    page +=
        SvgChart(title, {line}, h.history.empty() ? "" : values::IsoDateText(h.history.firstDate()),
                 values::IsoDateText(today));
    if (!h.history.empty()) {
      page += "<figcaption>From " + values::IsoDateText(h.history.firstDate()) + " to " +
              values::IsoDateText(today) + "</figcaption>";
    } else {
      page += "<figcaption>No transactions up to today</figcaption>";
    }
    page += "</figure>\n";
  }
  return page + "</body></html>\n";
}

}  // namespace kestra::forms
