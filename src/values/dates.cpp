#include "values/dates.h"

#include <cstdlib>

namespace kestra::values {

int32_t SwapDateForm(int32_t d) {
  return (d % 10000) * 10000 + d / 10000;
}

int32_t ShortDate(int32_t entryDate) {
  return (entryDate / 10000) * 100 + entryDate % 100;
}

bool ValidDate(int32_t d) {
  if (d < 1010000) return false;  // below 01/01 of year 0: zero, negatives, month 0
  const int32_t month = d / 1000000;
  const int32_t day = (d % 1000000) / 10000;
  const int32_t year = d % 10000;
  if (year < 1583) return false;
  // February counts 29 here; the leap rule below is the plain "divisible by 4".
  static constexpr int kDaysInMonth[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDaysInMonth[month - 1]) return false;
  if (month == 2 && day == 29 && year % 4 != 0) return false;
  return true;
}

std::string IsoDateText(int32_t storedDate) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", storedDate / 10000, storedDate / 100 % 100,
                storedDate % 100);
  return text;
}

std::string DateText(int32_t entryDate) {
  std::string s = entryDate == 0 ? "0000000" : std::to_string(std::abs(int64_t{entryDate}));
  // Dates with a one-digit month have seven digits, those with two have eight.
  const size_t k = s.size() % 7 + 1;
  if (s.size() < k + 2 + 4) s.insert(0, k + 2 + 4 - s.size(), '0');  // meaningless input stays safe
  std::string text = k == 1 ? " " : "";
  text += s.substr(0, k);
  text += '-';
  text += s.substr(k, 2);
  text += '-';
  text += s.substr(s.size() - 4);
  return text;
}

int32_t DayNumber(int32_t storedDate) {
  int32_t y = storedDate / 10000;
  int32_t m = (storedDate % 10000) / 100;
  const int32_t dd = storedDate % 100;
  // Count the year from March so that the leap day falls at its end.
  if (m > 2) {
    m -= 3;
  } else {
    m += 9;
    y -= 1;
  }
  const int32_t c = y / 100;
  const int32_t ya = y % 100;
  return (146097 * c) / 4 + (1461 * ya) / 4 + (153 * m + 2) / 5 + dd + 1721119;
}

int32_t StoredDateOfDay(int32_t dayNumber) {
  // DayNumber's steps undone: centuries, years of the century, then months counted from March.
  int32_t j = 4 * (dayNumber - 1721119) - 1;
  const int32_t c = j / 146097;
  j = (j - 146097 * c) / 4;
  j = 4 * j + 3;
  int32_t y = 100 * c + j / 1461;
  j = (j % 1461 + 4) / 4;
  int32_t m = (5 * j - 3) / 153;
  const int32_t d = ((5 * j - 3) % 153 + 5) / 5;
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    ++y;
  }
  return StoredDate(y, m, d);
}

}  // namespace kestra::values
