// The cells of the newer reports (holdings, realized gains): plain tables for a terminal, and
// comma-separated lines for spreadsheets, with ISO dates and fixed decimals. Lines end in CR LF
// as the program's other files do; texts stay in code page 437 (JSON converts them to UTF-8).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestra::forms {

inline constexpr std::string_view kLineEnd = "\r\n";

// A stored date as YYYY-MM-DD; empty for 0.
std::string IsoDate(int32_t storedDate);
// The number with `decimals` decimals and no grouping ("-1234.50"), as a spreadsheet reads it.
std::string Fixed(double x, int decimals);
// The number with `decimals` decimals and a comma between every three digits ("-1,234.50").
std::string Grouped(double x, int decimals);
// Rounded for JSON: the double nearest the decimal text of `x` to `decimals` decimals, so that it
// prints as that text (1.5350000000000819 shares to 3 decimals is 1.535).
double RoundedForJson(double x, int decimals);
// A fraction as a percentage with two decimals, the text tables' one form of a rate or a part:
// 0.182 is "18.20%" (never "-0.00%").
std::string Percent(double fraction);
// A column of a plain table: its title, its width and which side its cells keep to.
struct TableColumn {
  std::string_view title;
  size_t width;
  bool left = false;
};
// One line of a plain table: after `indent`, each cell padded to its column, two blanks
// between columns, trailing blanks dropped, and CR LF.
std::string TableLine(std::span<const TableColumn> columns, const std::vector<std::string>& cells,
                      std::string_view indent = "");

// One comma-separated line: each text item in double quotes (a quote doubled), numbers given as
// already formatted plain cells, and CR LF.
struct CsvCell {
  std::string text;
  bool quoted = false;
};
CsvCell Quoted(std::string_view text);
CsvCell Plain(std::string text);
std::string CsvLine(const std::vector<CsvCell>& cells);

}  // namespace kestra::forms
