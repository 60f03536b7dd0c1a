// Dates are 32-bit integers whose decimal digits spell the date:
//   entry date  MMDDYYYY  12311995, 1011995 (typed and shown; no leading zero)
//   stored date YYYYMMDD  19951231 (records and tables; numeric order is date order)
//   short date  MMDDYY    123195 (printed)
//   day number  Julian Day Number of the Gregorian date (all date arithmetic)
#pragma once

#include <cstdint>
#include <string>

namespace kestra::values {

// Exchanges the four low digits with those above them: entry date <-> stored date.
int32_t SwapDateForm(int32_t d);

// MMDDYY of an entry date.
int32_t ShortDate(int32_t entryDate);

// True for a valid entry date: years 1583-9999, every year divisible by 4 counted as leap.
bool ValidDate(int32_t entryDate);

// MM-DD-YYYY of an entry date, ten characters, a blank for the month's missing leading digit.
std::string DateText(int32_t entryDate);

// YYYY-MM-DD of a stored date YYYYMMDD: how CSV, JSON, the journals and the newer reports write
// a date.
std::string IsoDateText(int32_t storedDate);

// Julian Day Number of a stored date (Gregorian century rule).
int32_t DayNumber(int32_t storedDate);

// The stored date of a Julian Day Number: DayNumber's inverse for valid dates.
int32_t StoredDateOfDay(int32_t dayNumber);

// Stored date from its parts.
constexpr int32_t StoredDate(int year, int month, int day) {
  return year * 10000 + month * 100 + day;
}

}  // namespace kestra::values
