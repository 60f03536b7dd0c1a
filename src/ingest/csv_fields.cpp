/*
 * Splits text into lines and lines into fields. SplitLines cuts at each line end; SplitCsvLine
 * walks one line, taking either a quoted field up to its closing quote or an unquoted field up to
 * the next separator.
 */
#include "ingest/csv_fields.h"

#include "values/text.h"

namespace kestra::ingest {

std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line, char separator) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (;;) {
    // Blanks before an opening quote belong to no field.
    size_t start = at;
    // The separator test keeps a tab separator from being skipped as a blank, so empty
    // tab-separated fields stay fields.
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t') &&
           separator != line[start]) {
      ++start;
    }
    if (start < line.size() && line[start] == '"') {
      std::string field;
      size_t i = start + 1;
      for (;;) {
        // A line that ends inside quotes makes the whole line unusable.
        if (i >= line.size()) return std::nullopt;
        if (line[i] == '"') {
          // A doubled quote inside quotes is one quote: "a""b" gives a"b.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      // What follows the closing quote up to the separator is kept, as spreadsheets do.
      const size_t next = line.find(separator, i);
      // Trimmed text after the closing quote is appended: "ab" c ,d gives abc, then d.
      field += values::TrimmedView(
          line.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i),
          values::kBlanksAndTabs);
      fields.push_back(std::move(field));
      if (next == std::string_view::npos) return fields;
      at = next + 1;
    } else {
      const size_t next = line.find(separator, at);
      fields.push_back(values::Trimmed(
          line.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at),
          values::kBlanksAndTabs));
      // A trailing separator leaves one more empty field: "a," gives a and an empty field.
      if (next == std::string_view::npos) return fields;
      at = next + 1;
    }
  }
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CR LF is one line end; a lone CR ends a line itself, so "a\r\rb" gives a, an empty line,
    // then b.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace kestra::ingest
