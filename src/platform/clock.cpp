/*
 * Parses fixed-width date texts into DateTime values, reads the current local time and formats
 * dates and times for display. SystemClock::Now first tries ParseDateTime on the KESTRA_NOW
 * variable and uses the system clock when the variable is absent or malformed. DateString and
 * TimeString turn either kind of value into fixed-width text.
 */
#include "platform/clock.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace kestra::platform {
namespace {

// The number written as exactly `width` digits at `pos`, if they are there.
std::optional<int> DigitsAt(std::string_view text, size_t pos, size_t width) {
  // The bounds check comes before the scan, so "2024-0" asked for 2 digits at 5 returns empty
  // instead of reading past the end.
  if (pos + width > text.size()) return std::nullopt;
  for (size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  int number = 0;
  // The digit scan above means from_chars cannot fail here, and at most four digits always fit in
  // an int.
  std::from_chars(text.data() + pos, text.data() + pos + width, number);
  return number;
}

}  // namespace

std::optional<DateTime> ParseDateTime(std::string_view text) {
  // Only lengths 10 ("YYYY-MM-DD") and 19 (with " HH:MM:SS") pass the next line, so the fixed
  // indexes 4, 7, 10, 13 and 16 are always inside the text.
  const bool timed = text.size() == 19;
  if ((text.size() != 10 && !timed) || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (timed && (text[10] != ' ' || text[13] != ':' || text[16] != ':')) return std::nullopt;
  // For a date alone the three time fields are engaged optionals holding 0, so they pass the null
  // check below as midnight.
  const std::optional<int> fields[] = {DigitsAt(text, 0, 4),
                                       DigitsAt(text, 5, 2),
                                       DigitsAt(text, 8, 2),
                                       timed ? DigitsAt(text, 11, 2) : 0,
                                       timed ? DigitsAt(text, 14, 2) : 0,
                                       timed ? DigitsAt(text, 17, 2) : 0};
  for (const std::optional<int>& field : fields) {
    if (!field) return std::nullopt;
  }
  const DateTime t{*fields[0], *fields[1], *fields[2], *fields[3], *fields[4], *fields[5]};
  // Each field is checked against its own range and the year is not checked at all, so
  // "2024-13-01" is refused because of month 13.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
      t.second > 59) {
    return std::nullopt;
  }
  return t;
}

DateTime SystemClock::Now() const {
  // A set but malformed KESTRA_NOW is ignored without notice and the real time is used.
  if (const char* fixed = std::getenv("KESTRA_NOW")) {
    if (auto t = ParseDateTime(fixed)) return *t;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets: March 2024 comes as 124 and 2.
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string DateString(const DateTime& t) {
  char text[16];
  // The remainders keep each field within its printed width so the text fits the buffer;
  // 2024-03-07 prints as "03-07-2024".
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
  return text;
}

std::string TimeString(const DateTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return text;
}

}  // namespace kestra::platform
