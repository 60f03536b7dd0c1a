/*
 * Parses a rules file into ImportRules. ReadRules converts the lines to code page 437 and then
 * reads them one at a time as KEY = VALUE. Column settings go through a member-pointer table and
 * the others through their own readers; the first unusable line ends the read with its number.
 * After the last line WhatIsMissing checks the rules as a whole. MeaningOf and MatchesPattern
 * serve the CSV reading: an action word is looked up exactly first, then against the patterns in
 * the file's order.
 */
#include "ingest/import_rules.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "ingest/csv_fields.h"
#include "values/text.h"

namespace kestra::ingest {

namespace {

// The whole text must be a decimal number from 0 to 100000; from_chars takes no blanks or plus
// sign, and a minus sign fails the range.
std::optional<int> SmallNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 100000) {
    return std::nullopt;
  }
  return value;
}

ColumnName ColumnOf(const std::string& value) {
  // A positive number names a column by position; anything else, 0 and numbers above 100000
  // included, is a heading: "3" is column 3, "Amount" the heading AMOUNT.
  if (const std::optional<int> number = SmallNumber(value); number && *number > 0) {
    return ColumnName{*number, ""};
  }
  return ColumnName{0, values::UpperAscii(value)};
}

// The rules file's lines in code page 437: UTF-8 when its bytes are (a byte-order mark passed
// over), else Windows-1252.
std::vector<std::string> Cp437Lines(const std::vector<std::string>& lines) {
  std::vector<std::string> converted = lines;
  // Only the first line can carry a byte-order mark, and it is dropped before the encoding is
  // judged.
  if (!converted.empty() && converted.front().starts_with("\xEF\xBB\xBF")) {
    converted.front().erase(0, 3);
  }
  values::TextEncoding encoding = values::TextEncoding::kUtf8;
  // One line that is not valid UTF-8 makes the whole file Windows-1252, so every line is converted
  // the same way.
  for (const std::string& line : converted) {
    if (values::EncodingOfBytes(line) != values::TextEncoding::kUtf8) {
      encoding = values::TextEncoding::kWindows1252;
    }
  }
  for (std::string& line : converted) line = values::ToCp437(line, encoding).text;
  return converted;
}

bool IsYes(const std::string& value) {
  const std::string upper = values::UpperAscii(value);
  return upper == "YES" || upper == "TRUE" || upper == "1";
}

bool IsNo(const std::string& value) {
  const std::string upper = values::UpperAscii(value);
  return upper == "NO" || upper == "FALSE" || upper == "0";
}

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view text) {
  // Greedy matching with one step back to the last *: linear in practice for action words.
  size_t p = 0;
  size_t t = 0;
  size_t star = std::string_view::npos;
  size_t resume = 0;
  // On a mismatch after a *, the star takes one more text character and matching resumes: "A*B"
  // against "AXB" fails at X, then retries with the star covering X, and B matches.
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::optional<ActionMeaning> ImportRules::MeaningOf(std::string_view word) const {
  // Both lookups compare exactly; the words come from upper-cased keys, so an action word matches
  // only in upper case.
  if (const auto exact = kinds.find(std::string(word)); exact != kinds.end()) return exact->second;
  // The first pattern in the file's order that matches wins.
  for (const ActionPattern& pattern : patterns) {
    if (MatchesPattern(pattern.pattern, word)) return pattern.meaning;
  }
  return std::nullopt;
}

namespace {

// The separator from its setting (the value trimmed and as written); or why it cannot be one.
std::optional<std::string> ReadSeparator(const std::string& value, const std::string& rawValue,
                                         ImportRules& rules) {
  // TAB in any case means a tab; otherwise the trimmed value must be one character, so "separator
  // = ;" gives ';' and "separator = ;;" is refused.
  if (values::UpperAscii(value) == "TAB") {
    rules.separator = '\t';
  } else if (value.size() == 1) {
    rules.separator = value[0];
  } else if (value.empty() && !rawValue.empty()) {
    rules.separator = ' ';
  } else {
    return "separator = " + value + " is not one character or tab";
  }
  if (rules.separator == '"') return "a quote cannot be the separator";
  // The fields are split before their text is converted: only a plain ASCII mark splits
  // text of every encoding alike.
  if (rules.separator != '\t' && (rules.separator < ' ' || rules.separator > '~')) {
    return "separator = " + value + " is not a plain ASCII character";
  }
  return std::nullopt;
}

// The value added to those the column's `only` filter admits (the filter made on its first).
void AddOnlyFilter(const ColumnName& column, const std::string& value, ImportRules& rules) {
  // Filters are matched by number and heading as written, so "only 3" and "only ACCOUNT" make two
  // filters.
  auto filter = std::find_if(rules.only.begin(), rules.only.end(), [&](const ColumnFilter& f) {
    return f.column.number == column.number && f.column.heading == column.heading;
  });
  if (filter == rules.only.end()) {
    rules.only.push_back(ColumnFilter{column, {}});
    filter = rules.only.end() - 1;
  }
  // The values of one column gather in one filter: "only account = A" followed by "only account =
  // B" admits either.
  filter->values.push_back(values::UpperAscii(value));
}

// The kind a word of the action column stands for (a word with * is a pattern); or why the
// value is no kind.
std::optional<std::string> AddKind(const std::string& word, const std::string& value,
                                   ImportRules& rules) {
  // The kind is lower-cased, so "Sale" and "SALE" both name sale; a word KindOfWord does not know,
  // or maps to kOther, is refused.
  const std::string kind = values::LowerAscii(value);
  std::optional<ActionMeaning> meaning;
  if (kind == "skip") {
    meaning = ActionMeaning{std::nullopt};
  } else if (const std::optional<Kind> known = KindOfWord(kind); known && *known != Kind::kOther) {
    meaning = ActionMeaning{known};
  }
  // A word with * joins the patterns, where duplicates are kept and the first one wins; an exact
  // word replaces any meaning given to it earlier.
  if (meaning && word.find('*') != std::string::npos) {
    rules.patterns.push_back(ActionPattern{word, *meaning});
  } else if (meaning) {
    rules.kinds[word] = *meaning;
  } else {
    std::string reason = "kind " + word;
    reason += " = " + kind;
    reason +=
        ": the kinds are purchase, charge, reinvestment, sale, dividend, price, split, "
        "fee and skip";
    return reason;
  }
  return std::nullopt;
}

// Where the rules keep the column a setting names (date = COLUMN ...); null for other settings.
using ColumnSetting = std::optional<ColumnName> ImportRules::*;
ColumnSetting ColumnSettingNamed(std::string_view key) {
  // Keys arrive upper-cased; "DATE FORMAT" is not "DATE", so it falls through to its own branch.
  static constexpr std::pair<std::string_view, ColumnSetting> kColumnSettings[] = {
      {"DATE", &ImportRules::date},     {"DESCRIPTION", &ImportRules::description},
      {"AMOUNT", &ImportRules::amount}, {"PRICE", &ImportRules::price},
      {"SHARES", &ImportRules::shares}, {"ACTION", &ImportRules::action}};
  for (const auto& [name, setting] : kColumnSettings) {
    if (key == name) return setting;
  }
  return nullptr;
}

// What whole rules must name and these do not; or nothing.
std::optional<std::string> WhatIsMissing(const ImportRules& rules) {
  // Checked in this order, and only the first lack is reported.
  if (!rules.date) return "it names no date column (date = COLUMN)";
  if (!rules.dateFormat) return "it gives no date format (date format = ...)";
  if (!rules.amount && !rules.price && !rules.shares) {
    return "it names none of the amount, price and shares columns";
  }
  // An action column and kind words go together: either without the other is refused.
  if (rules.action && rules.kinds.empty() && rules.patterns.empty()) {
    return "it names an action column but maps no word to a kind (kind WORD = ...)";
  }
  if (!rules.action && (!rules.kinds.empty() || !rules.patterns.empty())) {
    return "it maps words to kinds but names no action column (action = COLUMN)";
  }
  return std::nullopt;
}

}  // namespace

Result<ImportRules, RulesError> ReadRules(const std::vector<std::string>& rawLines) {
  ImportRules rules;
  const std::vector<std::string> lines = Cp437Lines(rawLines);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Lines count from 1, blank and comment lines included, so an error names the line as the file
    // shows it.
    const int64_t line = static_cast<int64_t>(i) + 1;
    const std::string text = values::Trimmed(lines[i], values::kBlanksAndTabs);
    if (text.empty() || text[0] == '#') continue;
    // Only the first = splits key from value, so "separator = =" keeps = as its value.
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
      return RulesError{line, "there is no = in it (a setting is KEY = VALUE)"};
    }
    const std::string key =
        values::UpperAscii(values::Trimmed(text.substr(0, equals), values::kBlanksAndTabs));
    // A separator may be a blank or an equals sign itself: only that value is taken as it is.
    const std::string rawValue = text.substr(equals + 1);
    const std::string value = values::Trimmed(rawValue, values::kBlanksAndTabs);
    const auto refuse = [line](std::string reason) { return RulesError{line, std::move(reason)}; };
    // A separator with no value reaches ReadSeparator, which refuses it as not one character.
    if (value.empty() && key != "SEPARATOR") return refuse(key + " has no value");

    if (const ColumnSetting column = ColumnSettingNamed(key)) {
      // A later line for the same column replaces the earlier one.
      rules.*column = ColumnOf(value);
    } else if (key == "SKIP") {
      const std::optional<int> number = SmallNumber(value);
      if (!number) return refuse("skip = " + value + " is not a number of lines");
      rules.skip = *number;
    } else if (key == "SEPARATOR") {
      if (std::optional<std::string> fault = ReadSeparator(value, rawValue, rules)) {
        return refuse(std::move(*fault));
      }
    } else if (key == "DECIMAL") {
      if (value != "." && value != ",") return refuse("decimal = " + value + " is not . or ,");
      rules.decimal = value[0];
    } else if (key == "DATE FORMAT") {
      rules.dateFormat = DateFormat::Of(value);
      if (!rules.dateFormat) {
        return refuse("date format = " + value +
                      " is not a format of YYYY or YY, MM or MMM, and DD once each");
      }
    } else if (key == "SKIP UNKNOWN") {
      if (!IsYes(value) && !IsNo(value))
        return refuse("skip unknown = " + value + " is not yes or no");
      // Yes, true and 1, or no, false and 0, in any case; anything else is refused.
      rules.skipUnknown = IsYes(value);
    } else if (key == "ENCODING") {
      rules.encoding = values::EncodingNamed(value);
      if (!rules.encoding) {
        return refuse("encoding = " + value +
                      " is not one kestra reads (UTF-8, ISO-8859-1, Windows-1252, CP437)");
      }
    } else if (key.starts_with("ONLY ")) {
      // The column after ONLY comes from the upper-cased key, so a heading named here is
      // upper-cased like the value AddOnlyFilter stores.
      AddOnlyFilter(ColumnOf(values::Trimmed(key.substr(5), values::kBlanksAndTabs)), value, rules);
    } else if (key.starts_with("KIND ")) {
      // substr(4) keeps the blank after KIND, which Trimmed removes: "KIND SALE" gives SALE.
      const std::string word = values::Trimmed(key.substr(4), values::kBlanksAndTabs);
      if (std::optional<std::string> fault = AddKind(word, value, rules)) {
        return refuse(std::move(*fault));
      }
    } else {
      // The unknown setting is quoted as written, not upper-cased.
      return refuse("there is no setting " +
                    values::Trimmed(text.substr(0, equals), values::kBlanksAndTabs));
    }
  }
  if (std::optional<std::string> missing = WhatIsMissing(rules)) return RulesError{0, *missing};
  return rules;
}

}  // namespace kestra::ingest
