/*
 * Turns a rules file's date pattern into tokens and reads dates with them. Of splits the pattern
 * into runs of one letter, case ignored, and keeps each other character as a literal token. Read
 * walks those tokens over the text, lets IsTimeOfDay accept whatever follows the date, and passes
 * the parts through IsStorableDate before values::StoredDate packs them. IsTimeOfDay and Digits
 * only check the tail and never change the date read.
 */
#include "ingest/date_format.h"

#include <array>
#include <chrono>

#include "values/dates.h"
#include "values/text.h"

namespace kestra::ingest {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Exactly `count` digits at `at` with a value of at most `most`, moving past them.
bool Digits(std::string_view text, size_t& at, size_t count, int most) {
  // `at` moves only when all `count` characters are digits; a value over `most` still fails.
  if (at + count > text.size()) return false;
  int value = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!IsDigit(text[at + i])) return false;
    value = value * 10 + (text[at + i] - '0');
  }
  at += count;
  return value <= most;
}

// A time of day after a date, with its zone if any: " 00:00:00+00:00", "T14:30Z",
// " 09:30:00.5 -0500". The date stays the one the file states: the time and zone only belong to
// it, they do not move it to another day.
bool IsTimeOfDay(std::string_view text) {
  size_t at = 0;
  if (text.empty() || (text[0] != ' ' && text[0] != 'T' && text[0] != 't')) return false;
  ++at;
  // Hours up to 23 and minutes up to 59, each exactly two digits, so " 9:30" fails.
  if (!Digits(text, at, 2, 23) || at >= text.size() || text[at++] != ':' ||
      !Digits(text, at, 2, 59)) {
    return false;
  }
  if (at < text.size() && text[at] == ':') {
    ++at;
    // Seconds allow 60 for a leap second; a fraction after a dot or comma needs at least one
    // digit.
    if (!Digits(text, at, 2, 60)) return false;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
      ++at;
      const size_t start = at;
      while (at < text.size() && IsDigit(text[at])) ++at;
      if (at == start) return false;
    }
  }
  if (at < text.size() && text[at] == ' ') ++at;
  // A trailing blank with no zone after it is refused: " 09:30 " fails while " 09:30" passes.
  if (at == text.size()) return text.back() != ' ';
  if (text[at] == 'Z' || text[at] == 'z') return at + 1 == text.size();
  if (text[at] != '+' && text[at] != '-') return false;
  ++at;
  // An offset is hours up to 23, an optional colon, then minutes up to 59: -05, -0500 and -05:00
  // all pass.
  if (!Digits(text, at, 2, 23)) return false;
  if (at < text.size() && text[at] == ':') ++at;
  if (at < text.size() && !Digits(text, at, 2, 59)) return false;
  return at == text.size();
}

}  // namespace

bool IsStorableDate(int year, int month, int day) {
  // The range checks come first, so no negative or oversized value reaches the unsigned casts.
  if (year < 1583 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  const std::chrono::year_month_day ymd{std::chrono::year(year),
                                        std::chrono::month(static_cast<unsigned>(month)),
                                        std::chrono::day(static_cast<unsigned>(day))};
  // ok() refuses days a month lacks, such as 2023-02-29; ValidDate gets the date packed as
  // MMDDYYYY, so 15 March 2024 is 3152024.
  return ymd.ok() && values::ValidDate(month * 1000000 + day * 10000 + year);
}

std::optional<DateFormat> DateFormat::Of(std::string_view pattern) {
  DateFormat format;
  format.pattern_ = std::string(pattern);
  int years = 0;
  int months = 0;
  int days = 0;
  // Runs of one letter make one part, so "YYYYMMDD" needs no separators: runs of four, two and
  // two.
  for (size_t i = 0; i < pattern.size();) {
    const char c = values::UpperAscii(pattern[i]);
    size_t run = 1;
    while (i + run < pattern.size() && values::UpperAscii(pattern[i + run]) == c) ++run;
    if (c == 'Y') {
      if (run != 2 && run != 4) return std::nullopt;
      format.tokens_.push_back({run == 4 ? Part::kYear4 : Part::kYear2, 0});
      ++years;
    } else if (c == 'M') {
      if (run > 3) return std::nullopt;
      format.tokens_.push_back({run == 3 ? Part::kMonthName : Part::kMonth, 0});
      ++months;
    } else if (c == 'D') {
      if (run > 2) return std::nullopt;
      format.tokens_.push_back({Part::kDay, 0});
      ++days;
    } else {
      // Each other character becomes its own literal, kept in the case written, so Read matches it
      // exactly.
      for (size_t k = 0; k < run; ++k) format.tokens_.push_back({Part::kLiteral, pattern[i + k]});
    }
    i += run;
  }
  // Runs are counted, not letters: "DD.MM.DD" holds two day runs and is refused.
  if (years != 1 || months != 1 || days != 1) return std::nullopt;
  return format;
}

std::optional<int32_t> DateFormat::Read(std::string_view text) const {
  int year = 0;
  int month = 0;
  int day = 0;
  size_t at = 0;
  // Takes digits greedily up to `most`: with MM/DD/YYYY, "1/16/2024" gives month 1 because the
  // slash ends the run.
  const auto digits = [&](size_t least, size_t most) -> std::optional<int> {
    size_t n = 0;
    int value = 0;
    while (n < most && at < text.size() && IsDigit(text[at])) {
      value = value * 10 + (text[at] - '0');
      ++at;
      ++n;
    }
    if (n < least) return std::nullopt;
    return value;
  };
  for (const Token& token : tokens_) {
    std::optional<int> value;
    switch (token.part) {
      case Part::kYear4:
        value = digits(4, 4);
        year = value.value_or(0);
        break;
      case Part::kYear2:
        value = digits(2, 2);
        // 68 reads as 2068, 69 as 1969.
        if (value) year = *value < 69 ? 2000 + *value : 1900 + *value;
        break;
      case Part::kMonth:
        value = digits(1, 2);
        month = value.value_or(0);
        break;
      case Part::kDay:
        value = digits(1, 2);
        day = value.value_or(0);
        break;
      case Part::kMonthName:
        // A name matching no entry leaves value empty, so the read fails below.
        if (at + 3 > text.size()) return std::nullopt;
        for (size_t m = 0; m < kMonthNames.size(); ++m) {
          const std::string_view name = kMonthNames[m];
          if (values::UpperAscii(text[at]) == name[0] &&
              values::UpperAscii(text[at + 1]) == name[1] &&
              values::UpperAscii(text[at + 2]) == name[2]) {
            value = static_cast<int>(m) + 1;
          }
        }
        at += 3;
        month = value.value_or(0);
        break;
      case Part::kLiteral:
        if (at >= text.size() || text[at] != token.literal) return std::nullopt;
        ++at;
        value = 0;
        break;
    }
    if (!value) return std::nullopt;
  }
  // Text after the last token must be a time of day: "2024-01-05x" fails.
  if (at != text.size() && !IsTimeOfDay(text.substr(at))) return std::nullopt;
  // Tokens do not check the calendar, so 02/30/2024 matches MM/DD/YYYY and is refused only here.
  if (!IsStorableDate(year, month, day)) return std::nullopt;
  return values::StoredDate(year, month, day);
}

}  // namespace kestra::ingest
