/*
 * Checks that ParseDateTime accepts a zero-padded date, with or without a space and a time, and
 * that DateString and TimeString print it month first. It also checks that each malformed form
 * listed is refused, and that SystemClock().Now() returns the moment set in KESTRA_NOW.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace kestra::platform {
namespace {

TEST(Clock, ParsesTheFixedNowSetting) {
  auto t = ParseDateTime("1995-12-31 23:59:07");
  ASSERT_TRUE(t);
  EXPECT_EQ(DateString(*t), "12-31-1995");
  EXPECT_EQ(TimeString(*t), "23:59:07");
  auto dateOnly = ParseDateTime("2026-01-05");
  ASSERT_TRUE(dateOnly);
  EXPECT_EQ(DateString(*dateOnly), "01-05-2026");
  EXPECT_EQ(TimeString(*dateOnly), "00:00:00");
  for (const char* bad : {"", "1995-13-01", "1995-12-32", "95-12-31", "1995-12-31 24:00:00",
                          "1995-12-31T10:00:00", "1995-1-31"}) {
    EXPECT_FALSE(ParseDateTime(bad)) << bad;
  }
}

TEST(Clock, SystemClockHonoursKestraNow) {
  ::setenv("KESTRA_NOW", "2001-02-03 04:05:06", 1);
  const DateTime t = SystemClock().Now();
  ::unsetenv("KESTRA_NOW");
  EXPECT_EQ(DateString(t) + " " + TimeString(t), "02-03-2001 04:05:06");
}

}  // namespace
}  // namespace kestra::platform
