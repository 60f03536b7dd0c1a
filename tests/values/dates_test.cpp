/*
 * Checks date helpers on dates held as integers in two forms: entry form month-day-year such as
 * 12311995 and stored form year-month-day such as 19951231. Validity, swapping between the forms,
 * day numbers and their inverse, and the text spellings are each tested on fixed values, with the
 * inverse also walked over every day from 1583 through 2100.
 */
#include "values/dates.h"

#include <gtest/gtest.h>

namespace kestra::values {
namespace {

// 2291900 is accepted because every fourth year counts as leap, even 1900; 1011583 is the earliest
// date these cases accept.
TEST(ValidDate, AcceptsRealDatesAndEveryFourthYearAsLeap) {
  for (int32_t d : {2291996, 2291900, 1011583, 12319999, 12311995, 1311995}) {
    EXPECT_TRUE(ValidDate(d)) << d;
  }
}

// The rejected cases cover February 29 of a non-leap year, day 30 of February, month 13, day 0, a
// year before 1583, zero, a negative value and eight digits beyond any month.
TEST(ValidDate, RejectsImpossibleOrOutOfRangeDates) {
  // 11995 is what the typed text 0011995 reads as: month 0.
  for (int32_t d : {2291995, 2292001, 2301996, 4311995, 13011995, 1001995, 12311582, 0, -12311995,
                    11995, 99999999}) {
    EXPECT_FALSE(ValidDate(d)) << d;
  }
}

TEST(SwapDateForm, TurnsEntryDatesIntoStoredDatesAndBack) {
  EXPECT_EQ(SwapDateForm(12311995), 19951231);
  EXPECT_EQ(SwapDateForm(19951231), 12311995);
  EXPECT_EQ(SwapDateForm(1011995), 19950101);
  EXPECT_EQ(SwapDateForm(19950101), 1011995);
  for (int32_t d : {1011583, 2291996, 12319999, 7041776, 19920315, 20001231}) {
    EXPECT_EQ(SwapDateForm(SwapDateForm(d)), d) << d;
  }
}

// Feb 29 1900 and Mar 1 1900 give the same day, because ValidDate takes 1900 as leap while the day
// count follows the Gregorian century rule.
TEST(DayNumber, CountsJulianDaysWithTheGregorianCenturyRule) {
  const struct {
    int32_t stored;
    int32_t day;
  } cases[] = {
      {19950101, 2449719}, {19941231, 2449718}, {20000229, 2451604}, {20000301, 2451605},
      {19000301, 2415080}, {19000229, 2415080},  // an accepted Feb 29 1900 is March 1
      {20000101, 2451545}, {19700101, 2440588}, {19951231, 2450083},
  };
  for (const auto& c : cases) EXPECT_EQ(DayNumber(c.stored), c.day) << c.stored;
  // Day numbers are consecutive across month and year ends, and MOD 7 is 0 on a Monday.
  EXPECT_EQ(DayNumber(19960301) - DayNumber(19960228), 2);
  EXPECT_EQ(DayNumber(19970101) - DayNumber(19961231), 1);
  EXPECT_EQ(DayNumber(20261214) % 7, 0);  // a Monday
}

// ASSERT stops at the first failing day instead of reporting thousands; the two bounds check that
// the day part is at least 1 and that the month-day part never passes 1231.
TEST(StoredDateOfDay, UndoesDayNumberOverFiveCenturies) {
  for (int32_t day = DayNumber(15830101); day <= DayNumber(21001231); ++day) {
    const int32_t date = StoredDateOfDay(day);
    ASSERT_EQ(DayNumber(date), day) << date;
    ASSERT_GE(date % 100, 1) << day;
    ASSERT_LE(date % 10000, 1231) << day;
  }
  EXPECT_EQ(StoredDateOfDay(2451604), 20000229);
  EXPECT_EQ(StoredDateOfDay(2415080), 19000301);
}

TEST(DateText, SpellsMonthDayYearWithABlankForOneDigitMonths) {
  EXPECT_EQ(DateText(12311995), "12-31-1995");
  // A one-digit month is padded with a blank, while the day always takes two digits.
  EXPECT_EQ(DateText(1011995), " 1-01-1995");
  EXPECT_EQ(DateText(0), " 0-00-0000");
  EXPECT_FALSE(DateText(123).empty());  // meaningless input, but never out of bounds
}

TEST(ShortDate, DropsTheCentury) {
  EXPECT_EQ(ShortDate(12311995), 123195);
  EXPECT_EQ(ShortDate(1011995), 10195);
  // Month 1, day 05, year 2000 gives 1, 05, 00, that is 10500.
  EXPECT_EQ(ShortDate(1052000), 10500);
}

}  // namespace
}  // namespace kestra::values
