// A rules file: how to read a CSV layout kestra does not know. One setting a line, KEY = VALUE;
// blank lines and lines starting with # are ignored; keys in any case.
//
//   skip = N              lines before the first record (default 1, the heading line)
//   separator = ,         the field separator: a character, or the word tab (default ,)
//   decimal = .           the decimal mark, . or , (the other one then groups thousands)
//   date = COLUMN         required: the transaction's date
//   date format = FORMAT  required: as in date_format.h (MM/DD/YYYY, YYYY-MM-DD, ...)
//   description = COLUMN  the first 9 characters become the description
//   amount = COLUMN       money paid or received
//   price = COLUMN        the share price
//   shares = COLUMN       the number of shares
//   action = COLUMN       a word that says what the transaction was
//   kind WORD = KIND      a word of the action column and the kind it stands for: purchase,
//                         charge, reinvestment, sale, dividend, price, split, fee, or skip (the
//                         line is passed over); a * in WORD stands for any run of characters
//                         (kind sale = Verkoop *), the exact words tried first, then the
//                         patterns in the file's order
//   skip unknown = yes    a line whose action no kind names is passed over, not unusable
//   only COLUMN = VALUE   only the lines whose COLUMN holds VALUE (in any case) are read; the
//                         others are left out as another investment's; several values of one
//                         column admit any of them, several columns must all match
//   encoding = NAME       the CSV file's text: UTF-8, ISO-8859-1, Windows-1252 or CP437
//                         (default: UTF-8 when its bytes are, else Windows-1252)
// A COLUMN is its number from 1, or its heading as the heading line (the last line skipped)
// spells it, in any case. The rules file's own text is UTF-8 when its bytes are, else
// Windows-1252; its words are matched in code page 437, as the CSV's fields are.
//
// Without an action column each record keeps the signs the file gives, and its kind follows
// from its fields as for a typed transaction. With one, the kind comes from the word and the
// record is typed as the manual types that kind: a figure that files sign either way (money or
// shares moving out) is read as its size, and a sign no file gives the kind is never turned
// around (csv_reading.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ingest/date_format.h"
#include "ingest/staged.h"
#include "values/cp437.h"
#include "values/result.h"

namespace kestra::ingest {

// A column as the rules name it: a number, or a heading to be found.
struct ColumnName {
  int number = 0;       // from 1; 0 when named by heading
  std::string heading;  // upper-cased
};

// What an action word stands for: a kind, or a line to pass over.
struct ActionMeaning {
  std::optional<Kind> kind;  // nothing: skip the line
};

// An action pattern with * and its meaning.
struct ActionPattern {
  std::string pattern;  // upper-cased
  ActionMeaning meaning;
};

// The values a column must hold for a line to be read.
struct ColumnFilter {
  ColumnName column;
  std::vector<std::string> values;  // upper-cased, any of them
};

struct ImportRules {
  int skip = 1;
  char separator = ',';
  char decimal = '.';
  std::optional<ColumnName> date;
  std::optional<DateFormat> dateFormat;
  std::optional<ColumnName> description;
  std::optional<ColumnName> amount;
  std::optional<ColumnName> price;
  std::optional<ColumnName> shares;
  std::optional<ColumnName> action;
  std::map<std::string, ActionMeaning> kinds;  // by the word upper-cased
  std::vector<ActionPattern> patterns;         // words with *, in the file's order
  bool skipUnknown = false;
  std::vector<ColumnFilter> only;
  std::optional<values::TextEncoding> encoding;

  // What the action word (upper-cased) stands for, or nothing when the rules name no such word.
  std::optional<ActionMeaning> MeaningOf(std::string_view word) const;
};

// True when `text` matches `pattern`, where * stands for any run of characters.
bool MatchesPattern(std::string_view pattern, std::string_view text);

// What is wrong with a rules file: the line and why.
struct RulesError {
  int64_t line = 0;
  std::string reason;
};

// The rules of a file's lines, or the first thing wrong with them.
Result<ImportRules, RulesError> ReadRules(const std::vector<std::string>& lines);

}  // namespace kestra::ingest
