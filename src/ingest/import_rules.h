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
//                         line is passed over)
// A COLUMN is its number from 1, or its heading as the heading line (the last line skipped)
// spells it, in any case.
//
// Without an action column each record keeps the signs the file gives, and its kind follows
// from its fields as for a typed transaction. With one, the kind comes from the word and the
// file's signs do not matter: the record is typed as the manual types that kind.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ingest/date_format.h"
#include "ingest/staged.h"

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
};

// What is wrong with a rules file: the line and why.
struct RulesError {
  int64_t line = 0;
  std::string reason;
};

// The rules of a file's lines, or the first thing wrong with them.
std::variant<ImportRules, RulesError> ReadRules(const std::vector<std::string>& lines);

}  // namespace kestra::ingest
