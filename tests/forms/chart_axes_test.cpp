// The HTML charts' axes: round value ticks over tiny, huge, zero and negative values, and year or
// month ticks over long and short spans.
#include "forms/chart_axes.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "values/dates.h"

namespace kestra::forms {
namespace {

std::vector<std::string> Labels(const ValueAxis& axis) {
  std::vector<std::string> labels;
  for (const double tick : axis.ticks) labels.push_back(ValueTickLabel(axis, tick));
  return labels;
}

TEST(RoundValueAxis, StepsOfOneTwoOrFiveTimesAPowerOfTenHoldEveryValue) {
  struct Case {
    double low;
    double high;
    int maxSteps;
    std::vector<std::string> labels;
  };
  const std::vector<Case> cases = {
      {0, 87025.67, 5, {"0", "20,000", "40,000", "60,000", "80,000", "100,000"}},
      {0, 1000, 5, {"0", "200", "400", "600", "800", "1,000"}},          // an end on a step is kept
      {0, 1000.0000001, 5, {"0", "200", "400", "600", "800", "1,000"}},  // rounding off a step
      {0, 0.0031, 5, {"0.000", "0.001", "0.002", "0.003", "0.004"}},     // tiny
      {0,
       2.4e9,
       5,
       {"0", "500,000,000", "1,000,000,000", "1,500,000,000", "2,000,000,000",
        "2,500,000,000"}},                                    // huge
      {0, 0, 5, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},  // nothing: 0 to 1
      {500, 500, 5, {"450", "500", "550"}},                   // one value: 10 % either side
      {-250, 1000, 5, {"-500", "0", "500", "1,000"}},         // negative
      {-3.2, -0.4, 5, {"-4", "-3", "-2", "-1", "0"}},
      {-1, 1, 1, {"-1", "0", "1"}},  // both sides of 0 take two steps at least
      {12.5, 12.75, 5, {"12.50", "12.55", "12.60", "12.65", "12.70", "12.75"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + " to " + std::to_string(c.high));
    const ValueAxis axis = RoundValueAxis(c.low, c.high, c.maxSteps);
    EXPECT_EQ(Labels(axis), c.labels);
    // Every value on the axis, or a rounding error off its end.
    EXPECT_LE(axis.minimum, c.low + axis.step * 1e-6);
    EXPECT_GE(axis.maximum, c.high - axis.step * 1e-6);
  }
}

TEST(RoundValueAxis, ValuesThatAreNotNumbersGiveZeroToOne) {
  const ValueAxis axis = RoundValueAxis(0, std::numeric_limits<double>::infinity(), 5);
  EXPECT_EQ(axis.minimum, 0);
  EXPECT_EQ(axis.maximum, 1);
}

TEST(DateTicks, YearsForLongSpansMonthsForShortOnesEndsForTheShortest) {
  const auto day = [](int32_t stored) { return values::DayNumber(stored); };
  struct Case {
    int32_t first;
    int32_t last;
    int maxTicks;
    std::vector<std::string> labels;
  };
  const std::vector<Case> cases = {
      {20180115, 20241231, 8, {"2019", "2020", "2021", "2022", "2023", "2024"}},
      {20180101, 20241231, 8, {"2018", "2019", "2020", "2021", "2022", "2023", "2024"}},
      {19700315, 20241231, 8, {"1980", "1990", "2000", "2010", "2020"}},  // every tenth
      {19900101, 20241231, 8, {"1990", "1995", "2000", "2005", "2010", "2015", "2020"}},
      {20000101, 20241231, 8, {"2000", "2005", "2010", "2015", "2020"}},  // every fifth
      {20200101, 20241231, 3, {"2020", "2022", "2024"}},                  // every second
      // Two new years only: months, every third from January.
      {20230215,
       20241231,
       8,
       {"Apr 2023", "Jul 2023", "Oct 2023", "Jan 2024", "Apr 2024", "Jul 2024", "Oct 2024"}},
      {20240110, 20240620, 8, {"Feb 2024", "Mar 2024", "Apr 2024", "May 2024", "Jun 2024"}},
      {20241115, 20250110, 8, {"Dec 2024", "Jan 2025"}},
      // Fewer than two firsts of a month: the ends as dates.
      {20240305, 20240329, 8, {"2024-03-05", "2024-03-29"}},
      {20240305, 20240405, 8, {"2024-03-05", "2024-04-05"}},
      {20240305, 20240305, 8, {"2024-03-05"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
    const std::vector<DateTick> ticks = DateTicks(day(c.first), day(c.last), c.maxTicks);
    std::vector<std::string> labels;
    for (const DateTick& tick : ticks) {
      labels.push_back(tick.label);
      EXPECT_GE(tick.day, day(c.first));
      EXPECT_LE(tick.day, day(c.last));
    }
    EXPECT_EQ(labels, c.labels);
  }
  // A year's tick is on its first day.
  EXPECT_EQ(DateTicks(day(20180115), day(20241231), 8).front().day, day(20190101));
}

}  // namespace
}  // namespace kestra::forms
