/*
 * Reads period names and turns a period into its begin date, working directly on stored dates of
 * the form year * 10000 + month * 100 + day. BeginDate and LongerThanAYear both go through
 * YearsBefore, so a 1y period ending today never counts as longer than a year.
 */
#include "figures/periods.h"

#include <algorithm>
#include <charconv>

#include "values/dates.h"

namespace kestra::figures {

namespace {

// Gregorian rule: 1900 is common, 2000 is leap.
bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The same month and day `years` before, 29 February becoming the 28th in a common year.
int32_t YearsBefore(int32_t date, int years) {
  const int year = date / 10000 - years;
  const int month = date / 100 % 100;
  int day = date % 100;
  // 20240229 one year back gives 20230228; four years back it stays 20200229.
  if (month == 2 && day == 29 && !IsLeap(year)) day = 28;
  return year * 10000 + month * 100 + day;
}

}  // namespace

std::optional<std::vector<Period>> ReadPeriods(std::string_view list) {
  std::vector<Period> periods;
  size_t start = 0;
  // With `<=`, an empty list or a trailing comma yields an empty name, and from_chars rejects it.
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view name = list.substr(start, comma - start);
    Period period;
    period.name = std::string(name);
    if (name == "ytd") {
      period.yearToDate = true;
    } else if (name == "all") {
      period.all = true;
    } else {
      int years = 0;
      const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), years);
      // The number must stop at the last character, the name must be 2 or 3 characters long and
      // have no leading zero: "3y" and "10y" pass, while "0y", "05y", "100y" and "-1y" fail.
      const bool digits = error == std::errc() && end == name.data() + name.size() - 1 &&
                          name.size() >= 2 && name.size() <= 3 && name.front() != '0';
      if (!digits || *end != 'y' || years < 1) return std::nullopt;
      period.years = years;
    }
    periods.push_back(period);
    start = comma + 1;
  }
  return periods;
}

int32_t BeginDate(const Period& period, int32_t today) {
  if (period.all) return 0;
  // For example, today 20240615 gives 20231231.
  if (period.yearToDate) return (today / 10000 - 1) * 10000 + 1231;
  return YearsBefore(today, period.years);
}

bool LongerThanAYear(int32_t beginDay, int32_t today) {
  // A period beginning exactly one year back is not longer than a year; one beginning a day
  // earlier is.
  return beginDay < values::DayNumber(YearsBefore(today, 1));
}

}  // namespace kestra::figures
