// A date format of a rules file, such as MM/DD/YYYY, DD.MM.YY, YYYYMMDD or DD-MMM-YYYY:
//   YYYY  the year, four digits
//   YY    the year, two digits: 69-99 are 1969-1999, 00-68 are 2000-2068
//   MM    the month, one or two digits (M too)
//   MMM   the month's English abbreviation, Jan to Dec, in any case
//   DD    the day, one or two digits (D too)
// The letters in either case (mm/dd/yyyy); any other character must stand in the date as it is.
// A time of day may follow the date, after a blank or a T, with seconds, a fraction and a zone
// (2023-01-03 00:00:00+00:00, 2024-03-15T21:30:00Z, 01/16/2024 09:30 -0500): the date read is the
// one the file states, whatever the time and its zone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestra::ingest {

class DateFormat {
 public:
  // The format of a pattern, or nothing when it lacks the year, the month or the day, or holds
  // one twice.
  static std::optional<DateFormat> Of(std::string_view pattern);

  // The stored date YYYYMMDD of a text, or nothing when it does not match or is no day of the
  // calendar kestra can store.
  std::optional<int32_t> Read(std::string_view text) const;

  const std::string& pattern() const { return pattern_; }

 private:
  enum class Part { kYear4, kYear2, kMonth, kMonthName, kDay, kLiteral };
  struct Token {
    Part part = Part::kLiteral;
    char literal = 0;
  };
  std::vector<Token> tokens_;
  std::string pattern_;
};

// True for a day of the calendar (years 1583 to 9999) that kestra stores: a stored date.
bool IsStorableDate(int year, int month, int day);

}  // namespace kestra::ingest
