// Comma-separated text, as the configuration file, saved listings and worksheets hold it.
#pragma once

#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "values/number_text.h"

namespace kestra::values {

// One item of a comma-separated line: a text, or a number with the precision it is written in.
// A text item refers to the caller's characters, so items are meant to be built in the call that
// writes them.
class CsvItem {
 public:
  CsvItem(double number, Precision precision = Precision::kDouble)  // NOLINT: implicit by design
      : number_(number), precision_(precision) {}
  template <std::integral Int>
  CsvItem(Int number, Precision precision = Precision::kDouble)  // NOLINT
      : CsvItem(static_cast<double>(number), precision) {}
  CsvItem(std::string_view text) : text_(text), isText_(true) {}         // NOLINT
  CsvItem(const char* text) : CsvItem(std::string_view(text)) {}         // NOLINT
  CsvItem(const std::string& text) : CsvItem(std::string_view(text)) {}  // NOLINT

  bool IsText() const { return isText_; }
  double Number() const { return number_; }
  Precision NumberPrecision() const { return precision_; }
  std::string_view Text() const { return text_; }

 private:
  double number_ = 0;
  Precision precision_ = Precision::kDouble;
  std::string_view text_;
  bool isText_ = false;
};

// One line of items: texts in double quotes, numbers without a leading blank, separated by
// commas and ended by CR LF: "IBM",12.5,-3\r\n.
std::string WrittenLine(std::span<const CsvItem> items);
std::string WrittenLine(std::initializer_list<CsvItem> items);

// The items of one such line, without their quotes. A quoted item ends at the next quote (what
// follows it up to the comma is ignored); an unquoted item ends at a comma and loses its
// surrounding blanks and tabs. A trailing CR LF is ignored; an empty line has no items.
std::vector<std::string> SplitWrittenLine(std::string_view line);

// A text of code page 437 as one field of a CSV file for other programs: in UTF-8, in double
// quotes, a quote inside doubled (RFC 4180), so a comma, a quote or a line end stays inside it.
std::string QuotedCsvField(std::string_view cp437);

}  // namespace kestra::values
