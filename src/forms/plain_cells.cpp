/*
 * Turns values into the text of plain tables and comma-separated lines. Fixed is the single
 * rounding step that Grouped, Percent and RoundedForJson build on. TableLine and CsvLine both end
 * every line with kLineEnd.
 */
#include "forms/plain_cells.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "values/csv_text.h"
#include "values/dates.h"
#include "values/rounding.h"
#include "values/text.h"

namespace kestra::forms {

std::string IsoDate(int32_t storedDate) {
  return storedDate == 0 ? "" : values::IsoDateText(storedDate);
}

std::string TableLine(std::span<const TableColumn> columns, const std::vector<std::string>& cells,
                      std::string_view indent) {
  std::string line(indent);
  for (size_t i = 0; i < cells.size(); ++i) {
    // Columns are taken by the cell's index, so `columns` must hold at least as many entries as
    // `cells`.
    const TableColumn& column = columns[i];
    if (i != 0) line += "  ";
    line += column.left ? values::LeftAligned(cells[i], column.width)
                        : values::RightAligned(cells[i], column.width);
  }
  line = values::TrimRight(line);
  line += kLineEnd;
  return line;
}

std::string Fixed(double x, int decimals) {
  double rounded = values::RoundTo(x, decimals);
  // Rounding can leave -0.0, which compares equal to 0; assigning 0 makes -0.004 at two decimals
  // print "0.00".
  if (rounded == 0) rounded = 0;  // no "-0.00"
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
  return text;
}

double RoundedForJson(double x, int decimals) {
  return std::strtod(Fixed(x, decimals).c_str(), nullptr);
}

std::string Percent(double fraction) {
  return Fixed(fraction * 100, 2) + "%";
}

std::string Grouped(double x, int decimals) {
  const std::string plain = Fixed(x, decimals);
  const bool negative = plain.front() == '-';
  const size_t digitsStart = negative ? 1 : 0;
  const size_t point = plain.find('.');
  const size_t digitsEnd = point == std::string::npos ? plain.size() : point;
  std::string whole = plain.substr(digitsStart, digitsEnd - digitsStart);
  // Commas go in from the right. For -1234567.5 at two decimals, "1234567" becomes "1234,567",
  // then "1,234,567", and the sign and ".50" are put back.
  for (size_t at = whole.size(); at > 3; at -= 3) whole.insert(at - 3, ",");
  return (negative ? "-" : "") + whole + plain.substr(digitsEnd);
}

CsvCell Quoted(std::string_view text) {
  return {std::string(text), true};
}

CsvCell Plain(std::string text) {
  return {std::move(text), false};
}

std::string CsvLine(const std::vector<CsvCell>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i != 0) line += ',';
    if (!cells[i].quoted) {
      line += cells[i].text;
      continue;
    }
    line += values::QuotedCsvField(cells[i].text);
  }
  line += kLineEnd;
  return line;
}

}  // namespace kestra::forms
