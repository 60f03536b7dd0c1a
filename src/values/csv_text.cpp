/*
 * Writes and reads the program's own comma-separated lines, and quotes code page 437 text as UTF-8
 * CSV fields for other programs. WrittenLine and SplitWrittenLine form a pair: a line that
 * WrittenLine writes gives back its texts and the written forms of its numbers, as long as no text
 * holds a quote.
 */
#include "values/csv_text.h"

#include "values/cp437.h"

namespace kestra::values {

// An empty span gives only "\r\n".
std::string WrittenLine(std::span<const CsvItem> items) {
  std::string line;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) line += ',';
    const CsvItem& item = items[i];
    if (item.IsText()) {
      // A quote inside a text cannot be told from the closing one; texts never hold one.
      line += '"';
      line += item.Text();
      line += '"';
    } else {
      line += WrittenNumber(item.Number(), item.NumberPrecision());
    }
  }
  line += "\r\n";
  return line;
}

std::string WrittenLine(std::initializer_list<CsvItem> items) {
  // The span views the initializer list's own array, which lives until the call returns.
  return WrittenLine(std::span<const CsvItem>(items.begin(), items.size()));
}

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> SplitWrittenLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  std::vector<std::string> items;
  if (line.empty()) return items;

  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i < line.size() && line[i] == '"') {
      // A quoted item with no closing quote runs to the end of the line.
      const std::size_t close = line.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? line.size() : close;
      items.emplace_back(line.substr(i + 1, end - i - 1));
      i = end;
    } else {
      std::size_t end = line.find(',', i);
      if (end == std::string_view::npos) end = line.size();
      std::size_t stop = end;
      while (stop > i && IsBlank(line[stop - 1])) --stop;
      items.emplace_back(line.substr(i, stop - i));
      i = end;
    }
    // Resumes after the next comma at or after `i`, so text after a closing quote is skipped. A
    // trailing comma, as in "a,", yields a final empty item.
    const std::size_t comma = line.find(',', i);
    if (comma == std::string_view::npos) break;
    i = comma + 1;
  }
  return items;
}

std::string QuotedCsvField(std::string_view cp437) {
  std::string quoted = "\"";
  // Quotes are doubled after the conversion, which is safe because a quote byte in UTF-8 is only
  // ever the ASCII quote itself.
  for (const char c : Cp437ToUtf8(cp437)) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace kestra::values
