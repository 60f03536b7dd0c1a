/*
 * Builds the report page as one string. HtmlReport assembles, in order, the portfolio chart
 * (PortfolioLines plus an optional BenchmarkLine), the allocation bar and table, the holdings
 * table, one chart per investment and the returns table. SvgChart lays out every chart through a
 * Plot that maps day numbers and values to pixels, and concatenates the SVG fragments returned by
 * ValueGrid, DateGrid and LineAndPoints. Text taken from the data goes through HtmlEscaped, which
 * turns code page 437 bytes into UTF-8. The geometry constants at the top are shared by every
 * chart on the page.
 */
#include "forms/html_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/rate_inputs.h"
#include "forms/chart_axes.h"
#include "forms/plain_cells.h"
#include "forms/returns_forms.h"
#include "values/cp437.h"
#include "values/dates.h"
#include "values/text.h"

namespace kestra::forms {

namespace {

// The chart canvas in pixels. The plot area is what the four margins leave: 680 − 80 − 24 = 576
// across and 280 − 48 − 28 = 204 down, which are Plot's kPlotWidth and kPlotHeight.
constexpr int kWidth = 680;
constexpr int kHeight = 280;
constexpr int kLeft = 80;  // room for the value labels
constexpr int kRight = 24;
constexpr int kTop = 48;  // the title and the legend
constexpr int kBottom = 28;
// Target counts handed to RoundValueAxis and DateTicks; the ticks those functions return are the
// ones drawn.
constexpr int kValueSteps = 5;
constexpr int kDateTicks = 8;

// The allocation's colours, none of them a chart line's.
constexpr const char* kPalette[] = {"#4e79a7", "#f28e2b", "#59a14f", "#b07aa1",
                                    "#edc948", "#76b7b2", "#ff9da7", "#9c755f"};

// The class names styled here (n, d, note, portfolio, point, bars, bar, swatch) are the ones the
// functions below emit, so a rename must change both sides. The print block hides the hover
// points, repeats table headers on each page and keeps colours when printing.
constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#222;background:#fff}"
    "table{border-collapse:collapse;margin-bottom:1.5em}"
    "th,td{border:1px solid #bbb;padding:3px 8px;text-align:left;white-space:nowrap}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "th{background:#eee;white-space:normal}tr.portfolio td{font-weight:bold}"
    "td.note{white-space:normal;min-width:14em}"
    "figure{margin:0 0 1.5em 0}svg{background:#fcfcfc;border:1px solid #ddd;max-width:100%;"
    "height:auto}"
    "svg text{font-family:sans-serif;fill:#333}svg .tick{font-size:11px;fill:#555}"
    "svg .point{opacity:0}svg .point:hover{opacity:1}"
    "p.note{color:#555;max-width:60em}"
    "td.bars{width:16em;min-width:8em}"
    "div.bar{height:7px;margin:1px 0}div.bar.value{background:#4e79a7}"
    "div.bar.cost{background:#bab0ac}"
    "span.swatch{display:inline-block;width:.8em;height:.8em;margin-right:.4em}"
    "table,figure,tr{break-inside:avoid;page-break-inside:avoid}"
    "h2{break-after:avoid;page-break-after:avoid}"
    "@page{margin:12mm}"
    "@media print{body{margin:0;font-size:9pt;color:#000}h1{font-size:15pt}h2{font-size:12pt}"
    "table{font-size:8pt}th,td{white-space:normal;padding:2px 3px}td.n,td.d{white-space:nowrap}"
    "td.note{min-width:0}thead{display:table-header-group}"
    "svg{border:none;background:none}svg .point{display:none}"
    "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}}";

// One decimal place, used for every SVG coordinate, so positions are written to a tenth of a
// pixel.
std::string Number(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", x);
  return text;
}

// Two decimals with no grouping, used by the holdings table; other money cells use Grouped.
std::string Money(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", x);
  return text;
}

// Attributes and text are inserted unescaped, so callers pass already escaped text. The separating
// space is added only when there are attributes.
std::string Text(double x, double y, std::string_view attributes, std::string_view text) {
  return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\"" + (attributes.empty() ? "" : " ") +
         std::string(attributes) + ">" + std::string(text) + "</text>\n";
}

// A space always precedes the attributes; every caller passes at least a class.
std::string Line(double x1, double y1, double x2, double y2, std::string_view attributes) {
  return "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" + Number(x2) +
         "\" y2=\"" + Number(y2) + "\" " + std::string(attributes) + "/>\n";
}

// A point's date as the hover shows it.
std::string DayText(int32_t day) {
  // Converts a day number back to a stored date before formatting it as ISO text.
  return values::IsoDateText(values::StoredDateOfDay(day));
}

// Writes one row per period of each investment. For a period that is not covered, the From,
// money-weighted and time-weighted cells stay empty, but the benchmark, difference and note cells
// are still filled. withBenchmark adds the same two columns to the header and to every row, so the
// column counts match.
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
             "</td><td class=\"d\">" + (covered ? values::IsoDateText(f.beginDate) : "") +
             "</td><td class=\"n\">" + (covered ? HtmlEscaped(MoneyWeightedText(f)) : "") +
             "</td><td class=\"n\">" + (covered ? HtmlEscaped(TimeWeightedText(f)) : "") + "</td>";
      if (withBenchmark) {
        out += "<td class=\"n\">" + HtmlEscaped(BenchmarkText(f)) + "</td><td class=\"n\">" +
               HtmlEscaped(DifferenceText(f)) + "</td>";
      }
      out += "<td class=\"note\">" + HtmlEscaped(PeriodNote(f)) + "</td></tr>\n";
    }
  }
  return out + "</tbody></table>\n";
}

}  // namespace

// Each byte is either replaced by an entity or mapped through code page 437 to a Unicode character
// and appended as UTF-8. The reserve is only a lower bound, because entities and multi-byte
// characters grow the output.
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
        // Newline and tab skip the code page mapping and are copied as they are.
        if (c == '\n' || c == '\t') {
          out += c;
        } else {
          // The cast to unsigned char gives bytes 128–255 their values 128–255 even where char is
          // signed.
          values::AppendUtf8(out, values::Cp437ToUnicode(static_cast<unsigned char>(c)));
        }
    }
  }
  return out;
}

namespace {

// Where a chart draws: its days across, its value axis up.
struct Plot {
  // Day numbers of the earliest and latest point over all lines, set by SvgChart.
  int32_t first = 0;
  int32_t last = 0;
  ValueAxis axis;
  static constexpr double kPlotWidth = kWidth - kLeft - kRight;
  static constexpr double kPlotHeight = kHeight - kTop - kBottom;

  // A linear map from days to x. When first equals last, the span becomes 1 to avoid dividing by
  // zero, and that single day lands at kLeft. Example: first 100, last 200, day 150 gives 80 +
  // 50/100 × 576 = 368.
  double X(int32_t day) const {
    const double span = last > first ? last - first : 1;
    return kLeft + (day - first) / span * kPlotWidth;
  }
  // Inverted because SVG y grows downward: the axis minimum maps to 48 + 204 = 252 and the maximum
  // to 48. It divides by maximum − minimum, so the axis must span a nonzero range.
  double Y(double value) const {
    return kTop + kPlotHeight -
           (value - axis.minimum) / (axis.maximum - axis.minimum) * kPlotHeight;
  }
};

// The value axis: a light line and a label at each round tick.
std::string ValueGrid(const Plot& plot) {
  // The zero tick gets a darker stroke and the extra class "zero". Each label is right-aligned 6
  // px left of the plot and moved 4 px down to sit level with its line.
  std::string svg;
  for (const double tick : plot.axis.ticks) {
    svg += Line(
        kLeft, plot.Y(tick), kLeft + Plot::kPlotWidth, plot.Y(tick),
        tick == 0 ? "class=\"grid zero\" stroke=\"#bbb\"" : "class=\"grid\" stroke=\"#e4e4e4\"");
    svg += Text(kLeft - 6, plot.Y(tick) + 4, "class=\"tick value-tick\" text-anchor=\"end\"",
                ValueTickLabel(plot.axis, tick));
  }
  return svg;
}

// The time axis: a light line and a label at each year's (or month's) first day.
std::string DateGrid(const Plot& plot) {
  // The label anchor is kept from running off the plot: within 20 px of the left edge it starts at
  // the tick, and within 20 px of the right edge it ends there. The right-edge test runs second,
  // so it wins if both apply. Labels sit at y 271, in the bottom margin.
  std::string svg;
  for (const DateTick& tick : DateTicks(plot.first, plot.last, kDateTicks)) {
    const double at = plot.X(tick.day);
    const char* anchor = "middle";
    if (at - kLeft < 20) anchor = "start";
    if (kLeft + Plot::kPlotWidth - at < 20) anchor = "end";
    svg += Line(at, kTop, at, kTop + Plot::kPlotHeight, "class=\"grid\" stroke=\"#e4e4e4\"");
    svg += Text(at, kHeight - 9,
                "class=\"tick date-tick\" text-anchor=\"" + std::string(anchor) + "\"",
                HtmlEscaped(tick.label));
  }
  return svg;
}

// A line and its points, each with its date and value to show on hover; of points closer than
// half a pixel across (a long history), the last stands for them, so the page stays small.
std::string LineAndPoints(const Plot& plot, const ChartLine& line) {
  // The path visits every point in the order given, starting with a move and then drawing lines.
  std::string d;
  for (const auto& [day, value] : line.points) {
    d += (d.empty() ? "M" : " L") + Number(plot.X(day)) + "," + Number(plot.Y(value));
  }
  // A one-point path has zero length; the 1 px horizontal step gives it something to stroke.
  if (line.points.size() == 1) d += " h1";  // a single point still shows
  std::string svg = "<path class=\"line\" d=\"" + d + "\" stroke=\"" + line.color +
                    "\" stroke-width=\"2\"" + (line.dashed ? " stroke-dasharray=\"6 4\"" : "") +
                    " fill=\"none\"><title>" + HtmlEscaped(line.label) + "</title></path>\n";
  // Doubling x and rounding puts each point into a half-pixel column. A point is skipped when the
  // next point falls in the same column, so the last of each run gets a circle. Example: x 100.1
  // and 100.2 both give 200, so only the second is kept. The path itself still has every point.
  const auto column = [&plot](int32_t day) { return std::lround(plot.X(day) * 2); };
  for (size_t i = 0; i < line.points.size(); ++i) {
    const auto& [day, value] = line.points[i];
    if (i + 1 < line.points.size() && column(line.points[i + 1].first) == column(day)) continue;
    svg += "<circle class=\"point\" cx=\"" + Number(plot.X(day)) + "\" cy=\"" +
           Number(plot.Y(value)) + "\" r=\"4\" fill=\"" + line.color + "\"><title>" +
           HtmlEscaped(line.label) + ", " + DayText(day) + ": " + Grouped(value, 2) +
           "</title></circle>\n";
  }
  return svg;
}

}  // namespace

// low and high start at 0, so the value axis always includes 0. With no points at all, first and
// last stay 0 and the date grid is skipped, while the value grid and the axis lines are still
// drawn.
std::string SvgChart(std::string_view title, const std::vector<ChartLine>& lines) {
  Plot plot;
  double low = 0;  // the axis starts at 0 unless a value is below it
  double high = 0;
  bool any = false;
  for (const ChartLine& line : lines) {
    for (const auto& [day, value] : line.points) {
      // The first point seen sets both ends of the day range; each later point can only widen it.
      plot.first = any ? std::min(plot.first, day) : day;
      plot.last = any ? std::max(plot.last, day) : day;
      low = std::min(low, value);
      high = std::max(high, value);
      any = true;
    }
  }
  plot.axis = RoundValueAxis(low, high, kValueSteps);

  // width and height match the viewBox, so one user unit is one pixel at full size; the page CSS
  // lets the chart shrink.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) +
                    "\" height=\"" + std::to_string(kHeight) + "\" viewBox=\"0 0 " +
                    std::to_string(kWidth) + " " + std::to_string(kHeight) +
                    "\" role=\"img\"><title>" + HtmlEscaped(title) + "</title>\n";
  // The title at y 18 and the legend at y 28–40 both sit inside the 48 px top margin.
  svg += Text(kLeft, 18, "font-size=\"14\"", HtmlEscaped(title));
  svg += ValueGrid(plot);
  if (any) svg += DateGrid(plot);
  svg += "<path class=\"axis\" d=\"M" + Number(kLeft) + "," + Number(kTop) + " V" +
         Number(kTop + Plot::kPlotHeight) + " H" + Number(kLeft + Plot::kPlotWidth) +
         "\" stroke=\"#888\" fill=\"none\"/>\n";
  // Legend entries run left to right. Each advance estimates the label at 7 px a character plus 32
  // for the swatch and gap. Example: "Money put in" has 12 characters, so the next entry starts 32
  // + 84 = 116 px further on. Lines without points get neither a path nor a legend entry.
  double legendX = kLeft;
  for (const ChartLine& line : lines) {
    if (line.points.empty()) continue;
    svg += LineAndPoints(plot, line);
    if (lines.size() == 1) continue;  // the title names the one line
    svg += "<rect x=\"" + Number(legendX) + "\" y=\"28\" width=\"12\" height=\"12\" fill=\"" +
           line.color + "\"/>";
    svg += Text(legendX + 16, 38, "font-size=\"12\"", HtmlEscaped(line.label));
    legendX += 32 + 7 * static_cast<double>(line.label.size());
  }
  return svg + "</svg>\n";
}

// Takes the union of all holdings' history days plus one closing day, sorted and deduplicated. For
// each day it sums the holdings' values, and it adds each day's flows to a running putIn, so the
// money line is cumulative. Deduplication matters here: a day visited twice would count its flows
// twice.
std::vector<ChartLine> PortfolioLines(const std::vector<figures::Holding>& holdings,
                                      int32_t todayDay) {
  std::vector<int32_t> days;
  for (const figures::Holding& h : holdings) {
    for (const figures::HoldingDay& d : h.history.days()) days.push_back(d.day);
  }
  // With no history at all, it returns no lines; HtmlReport then skips the benchmark, and SvgChart
  // draws an empty chart.
  if (days.empty()) return {};
  // The closing day is today, or the latest history day if that is later; unique removes the
  // duplicate that either case leaves.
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
  // The value line comes first, because HtmlReport passes front() to BenchmarkLine.
  return {value, money};
}

// Finds the first portfolio point with a positive value on which the benchmark also has a positive
// price, and scales every price by value/price from that day. Example: value 10,000 and price 50
// give a factor of 200, so a later price of 55 plots at 11,000. The days are the portfolio's days
// from then on, merged with the benchmark's priced days up to the portfolio's last day.
ChartLine BenchmarkLine(const figures::HoldingHistory& benchmark, const ChartLine& value,
                        std::string_view name) {
  // The fourth initializer sets dashed, which sets this line apart from the solid portfolio lines.
  ChartLine line{std::string(name) + " (rebased)", "#8e44ad", {}, true};
  const auto start = std::find_if(value.points.begin(), value.points.end(), [&](const auto& p) {
    return p.second > 0 && benchmark.On(p.first).price > 0;
  });
  if (start == value.points.end()) return line;
  const int32_t firstDay = start->first;
  const int32_t lastDay = value.points.back().first;
  const double factor = start->second / benchmark.On(firstDay).price;
  std::vector<int32_t> days;
  for (const auto& [day, v] : value.points) {
    if (day >= firstDay) days.push_back(day);
  }
  for (const figures::HoldingDay& d : benchmark.days()) {
    // Strictly after firstDay, since that day is already taken from the value line; unique would
    // drop a repeat anyway.
    if (d.day > firstDay && d.day <= lastDay && d.price > 0) days.push_back(d.day);
  }
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  for (const int32_t day : days) line.points.emplace_back(day, benchmark.On(day).price * factor);
  return line;
}

// total is the portfolio's value; scale is the largest value or cost basis among the rows, so
// every row's two table bars share one scale. Rows with neither a positive value nor a positive
// cost basis are skipped and take no colour; a row with cost but no value appears in the table and
// not in the bar.
std::string AllocationHtml(const figures::Holdings& holdings) {
  const double total = holdings.totals.value;
  double scale = 0;
  for (const figures::HoldingRow& row : holdings.rows) {
    scale = std::max({scale, row.value, row.costBasis.value_or(0)});
  }
  if (total <= 0 || scale <= 0) return "<p class=\"note\">Nothing is held today.</p>\n";
  // Clamped, so the CSS width stays within 0%–100%. Example: a value of 3,000 against a scale of
  // 12,000 gives "25.0%".
  const auto percentWidth = [](double part) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", std::clamp(part, 0.0, 1.0) * 100);
    return std::string(text);
  };

  // One bar of the whole value, an investment's part of it in its colour.
  constexpr int kBarWidth = kWidth - 2;
  std::string bar = "<figure id=\"allocation\"><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(kWidth) + "\" height=\"34\" viewBox=\"0 0 " +
                    std::to_string(kWidth) +
                    " 34\" role=\"img\"><title>The portfolio's value by investment</title>\n";
  std::string table =
      "<table id=\"allocation-table\"><thead><tr><th>Investment</th><th>Value</th>"
      "<th>Cost basis</th><th>Part</th><th>Value and cost basis</th></tr></thead><tbody>\n";
  // The bar starts at x 1 and spans kWidth − 2, leaving a pixel at each side. at advances by each
  // drawn width, so the segments touch.
  double at = 1;
  size_t shown = 0;
  for (const figures::HoldingRow& row : holdings.rows) {
    if (row.value <= 0 && row.costBasis.value_or(0) <= 0) continue;
    // Colours are counted over shown rows only and wrap after the palette's eight entries.
    const std::string color = kPalette[shown++ % std::size(kPalette)];
    const std::string name = HtmlEscaped(values::TrimRight(row.nameKey));
    const double part = row.value / total;
    const std::string value = Grouped(row.value, 2);
    const std::string cost = row.costBasis ? Grouped(*row.costBasis, 2) : "n/a";
    if (row.value > 0) {
      const double width = part * kBarWidth;
      bar.append("<rect x=\"").append(Number(at)).append("\" y=\"1\" width=\"");
      bar.append(Number(width)).append("\" height=\"32\" fill=\"").append(color);
      bar.append("\"><title>").append(name).append(": ").append(value);
      bar.append(" (").append(forms::Percent(part)).append(")</title></rect>\n");
      at += width;
    }
    table.append("<tr class=\"allocation\"><td><span class=\"swatch\" style=\"background:");
    table.append(color).append("\"></span>").append(name);
    table.append("</td><td class=\"n\">").append(value);
    table.append("</td><td class=\"n\">").append(cost);
    table.append("</td><td class=\"n\">").append(forms::Percent(part));
    table.append("</td><td class=\"bars\"><div class=\"bar value\" style=\"width:");
    table.append(percentWidth(row.value / scale)).append("\" title=\"Value ").append(value);
    table.append("\"></div><div class=\"bar cost\" style=\"width:");
    table.append(percentWidth(row.costBasis.value_or(0) / scale));
    table.append("\" title=\"Cost basis ").append(cost).append("\"></div></td></tr>\n");
  }
  return bar + "</svg></figure>\n" + table + "</tbody></table>\n";
}

// rate gives "-" when no rate exists, "Overflow" when its calculation failed, and otherwise the
// yearly rate as a percent. A price date of 0 blanks the price and its date, and an oldest lot of
// 0 blanks that cell. The total row leaves shares, price, price date and long term empty.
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
    // Shares are shown to three decimals.
    std::snprintf(shares, sizeof shares, "%.3f", row.shares);
    const std::string longTerm =
        row.longTermFraction ? forms::Percent(*row.longTermFraction) : std::string("-");
    out += "<tr><td>" + HtmlEscaped(values::TrimRight(row.nameKey)) + "</td>" + cell(shares) +
           cell(row.priceDate != 0 ? Money(row.price) : "-") + "<td class=\"d\">" +
           (row.priceDate != 0 ? values::IsoDateText(row.priceDate) : "") + "</td>" +
           cell(Money(row.value)) + cell(row.costBasis ? Money(*row.costBasis) : "n/a") +
           cell(row.unrealizedGain ? Money(*row.unrealizedGain) : "n/a") + "<td class=\"d\">" +
           (row.oldestLot != 0 ? values::IsoDateText(row.oldestLot) : "") + "</td>" +
           cell(longTerm) + cell(rate(row.rate)) + "</tr>\n";
  }
  const figures::HoldingsTotals& t = holdings.totals;
  out += "<tr class=\"portfolio\"><td>Total</td><td></td><td></td><td></td>" +
         cell(Money(t.value)) + cell(Money(t.costBasis)) + cell(Money(t.unrealizedGain)) +
         "<td class=\"d\">" + (t.oldestLot != 0 ? values::IsoDateText(t.oldestLot) : "") +
         "</td><td></td>" + cell(rate(t.rate)) + "</tr>\n";
  return out + "</tbody></table>\n";
}

std::string HtmlReport(const figures::Holdings& holdings, const figures::ReturnsOutcome& outcome,
                       int32_t today, std::string_view benchmark) {
  // today is a stored date; charts work in day numbers, so both forms are kept.
  const int32_t todayDay = values::DayNumber(today);
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<title>kestra report " +
      values::IsoDateText(today) + "</title><style>" + kStyle + "</style></head><body>\n";
  page += "<h1>Investments on " + values::IsoDateText(today) + "</h1>\n";

  page += "<h2>The portfolio's value and the money put in</h2>\n<figure id=\"portfolio-chart\">";
  // The charts use outcome.holdings, while the allocation and holdings tables use the holdings
  // argument.
  std::vector<ChartLine> portfolio = PortfolioLines(outcome.holdings, todayDay);
  std::string rebased;
  // The benchmark is charted only when a name was given, the outcome has a benchmark and the
  // portfolio has lines. The caption either names the rebasing day or says there is no overlap.
  if (!benchmark.empty() && outcome.benchmark && !portfolio.empty()) {
    ChartLine line = BenchmarkLine(outcome.benchmark->history, portfolio.front(), benchmark);
    if (!line.points.empty()) {
      rebased = "<figcaption>" + HtmlEscaped(benchmark) +
                " (rebased): its price, scaled to the portfolio's value on " +
                DayText(line.points.front().first) + ", the first day both are known.</figcaption>";
      // Appended after value and money, so it is drawn last, on top, and takes the third legend
      // entry.
      portfolio.push_back(std::move(line));
    } else {
      rebased = "<figcaption>" + HtmlEscaped(benchmark) +
                " has no price on a day the portfolio holds anything.</figcaption>";
    }
  }
  page += SvgChart("Portfolio", portfolio) + rebased + "</figure>\n";

  page += "<h2>Allocation</h2>\n";
  page += AllocationHtml(holdings);
  page += "<h2>Holdings</h2>\n";
  page += HoldingsTableHtml(holdings);
  page +=
      "<p class=\"note\">Cost basis by the first-in, first-out cost of the lots still held; "
      "IRR: the listing's internal rate of return since the first transaction, a yearly rate "
      "(Combined IRR on the total).</p>\n";
  page += "<h2>Each investment's value</h2>\n";
  for (const figures::Holding& h : outcome.holdings) {
    // Every investment chart uses the same colour; with one line there is no legend, and the title
    // names it.
    ChartLine line{values::TrimRight(h.entry.name), "#1f7f4f", {}};
    for (const figures::HoldingDay& d : h.history.days()) {
      line.points.emplace_back(d.day, d.value());
    }
    // The line is extended to today so that each chart reaches the report date.
    if (!line.points.empty() && line.points.back().first < todayDay) {
      line.points.emplace_back(todayDay, h.history.On(todayDay).value());
    }
    const std::string name = values::TrimRight(h.entry.name);
    const std::string description = values::TrimRight(h.entry.description);
    page += "<figure class=\"investment-chart\">";
    std::string title = name;
    if (!description.empty()) title.append(": ").append(description);
    page += SvgChart(title, {line});
    if (!h.history.empty()) {
      page += "<figcaption>From " + values::IsoDateText(h.history.firstDate()) + " to " +
              values::IsoDateText(today) + "</figcaption>";
    } else {
      page += "<figcaption>No transactions up to today</figcaption>";
    }
    page += "</figure>\n";
  }
  page += "<h2>Returns</h2>\n";
  // The benchmark columns follow the name alone, even when the outcome carries no benchmark.
  page += ReturnsTableHtml(outcome.rows, !benchmark.empty());
  page +=
      "<p class=\"note\">Money-weighted: the rate that balances the value at the period's start, "
      "the money put in or taken out during it and the value at its end. Time-weighted: the "
      "returns of the sub-periods between the days money was put in or taken out, chained. Both "
      "for the period itself up to a year, and per year for longer periods.";
  if (!benchmark.empty()) {
    page += " Benchmark: the price change of " + HtmlEscaped(benchmark) +
            " from the period's first day to today, on the same footing; difference: "
            "time-weighted less benchmark.";
  }
  page += "</p>\n";

  return page + "</body></html>\n";
}

}  // namespace kestra::forms
