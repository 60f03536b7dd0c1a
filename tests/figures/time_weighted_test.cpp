// The time-weighted return against published examples, and the periods it is asked over.
#include "figures/time_weighted.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "figures/periods.h"
#include "values/dates.h"

namespace kestra::figures {
namespace {

TEST(TimeWeighted, ReproducesPublishedExamples) {
  struct Published {
    const char* source;
    double opening;
    std::vector<ValuedDay> days;  // the value at each sub-period's end, the money put in then
    double published;             // the figure as published, rounded
    double rounding;              // half a unit of its last published digit
  };
  const std::vector<Published> examples = {
      // Investopedia, "Time-Weighted Rate of Return (TWR)": $1,000,000 invested on 31 December,
      // worth $1,162,484 on 15 August when $100,000 more is added, and $1,192,328 at the end of
      // the year: 16.25% and -5.56% chained, 9.79%.
      {"Investopedia", 1000000, {{1, 1262484, 100000}, {2, 1192328, 0}}, 0.0979, 0.00005},
      // CFA Institute, CFA Program curriculum, Level I, Quantitative Methods (money-weighted and
      // time-weighted return): one share bought at 100; a year later a dividend of 2 and a
      // second share bought at 120; a year after that dividends of 4 and both shares sold at 130.
      // Years of 22% and 10%, 34.2% over the two.
      {"CFA Institute", 100, {{1, 240, 120 - 2}, {2, 0, -4 - 260}}, 0.342, 0.0005},
      // A fund of 100,000 on 1 January worth 112,000 on 1 March when 30,000 are paid in, 125,000
      // on 1 August when 42,000 are taken out, and 100,000 on the next 1 January: 18.78%, as the
      // time-weighted rate of interest calculator of mathcelebrity.com works it out.
      {"MathCelebrity",
       100000,
       {{1, 142000, 30000}, {2, 83000, -42000}, {3, 100000, 0}},
       0.1878,
       0.00005},
  };
  for (const Published& e : examples) {
    SCOPED_TRACE(e.source);
    const std::optional<ChainedReturn> chained = ChainTimeWeighted(e.opening, e.days);
    ASSERT_TRUE(chained.has_value());
    EXPECT_EQ(chained->subPeriods, static_cast<int>(e.days.size()));
    EXPECT_NEAR(chained->cumulative, e.published, e.rounding);
  }
}

TEST(TimeWeighted, PerYearOverTwoYearsMatchesTheCfaAnnualFigure) {
  // The curriculum gives the two years' 34.2% as 15.84% a year, the square root of 1.342. Two
  // calendar years are 730 or 731 days, a little off two years of 365.25 days: the figures
  // differ from 15.84% in the fourth decimal only.
  EXPECT_NEAR(std::sqrt(1.342) - 1, 0.1584, 0.00005);
  EXPECT_NEAR(PerYear(0.342, 731), 0.1584, 0.0002);
  EXPECT_NEAR(PerYear(0.342, 730), 0.1584, 0.0002);
}

TEST(TimeWeighted, NothingHeldIsLeftOutAndMoneyIntoNothingIsMeasuredFromItsDay) {
  // Bought at the start of the first day (nothing held before): its own day's return counts.
  auto chained = ChainTimeWeighted(0, std::vector<ValuedDay>{{1, 1050, 1000}, {2, 1155, 0}});
  ASSERT_TRUE(chained);
  EXPECT_NEAR(chained->cumulative, 1.05 * 1.10 - 1, 1e-12);
  // Sold out, a dividend after it, nothing held: that sub-period has nothing to measure.
  chained = ChainTimeWeighted(
      1000, std::vector<ValuedDay>{{1, 0, -1100}, {2, 0, -10}, {3, 500, 500}, {4, 550, 0}});
  ASSERT_TRUE(chained);
  EXPECT_EQ(chained->subPeriods, 3);
  EXPECT_NEAR(chained->cumulative, 1.10 * 1.0 * 1.10 - 1, 1e-12);
  // A charge paid while nothing is held is no return of a holding.
  chained = ChainTimeWeighted(
      1000, std::vector<ValuedDay>{{1, 0, -1100}, {2, 0, 25}, {3, 500, 500}, {4, 550, 0}});
  ASSERT_TRUE(chained);
  EXPECT_NEAR(chained->cumulative, 1.10 * 1.10 - 1, 1e-12);
  // Nothing ever held.
  EXPECT_FALSE(ChainTimeWeighted(0, std::vector<ValuedDay>{{1, 0, 0}}).has_value());
}

TEST(Periods, ReadsTheListAndRefusesAnythingElse) {
  const auto periods = ReadPeriods("ytd,1y,10y,all");
  ASSERT_TRUE(periods);
  ASSERT_EQ(periods->size(), 4u);
  EXPECT_TRUE((*periods)[0].yearToDate);
  EXPECT_EQ((*periods)[1].years, 1);
  EXPECT_EQ((*periods)[2].years, 10);
  EXPECT_TRUE((*periods)[3].all);
  for (const char* wrong : {"", "1m", "0y", "y", "01y", "100y", "ytd,", "1y;3y", "ALL", "3y "}) {
    EXPECT_FALSE(ReadPeriods(wrong)) << wrong;
  }
}

TEST(Periods, BeginAtTheEndOfTheSameDayBeforeAndAnnualizeOnlyBeyondAYear) {
  const auto periods = *ReadPeriods("ytd,1y,3y,all");
  struct Case {
    int32_t today;
    int32_t ytd, oneYear, threeYears;
  };
  for (const Case& c :
       {Case{20241231, 20231231, 20231231, 20211231}, Case{20240229, 20231231, 20230228, 20210228},
        Case{20250101, 20241231, 20240101, 20220101}}) {
    SCOPED_TRACE(c.today);
    EXPECT_EQ(BeginDate(periods[0], c.today), c.ytd);
    EXPECT_EQ(BeginDate(periods[1], c.today), c.oneYear);
    EXPECT_EQ(BeginDate(periods[2], c.today), c.threeYears);
    EXPECT_EQ(BeginDate(periods[3], c.today), 0);
    EXPECT_FALSE(LongerThanAYear(values::DayNumber(c.oneYear), c.today));
    EXPECT_TRUE(LongerThanAYear(values::DayNumber(c.oneYear) - 1, c.today));
    EXPECT_TRUE(LongerThanAYear(values::DayNumber(c.threeYears), c.today));
  }
}

}  // namespace
}  // namespace kestra::figures
