/*
 * Checks the return figures worked out from a holding's ReturnAccumulators: the Period, Cumul and
 * Avg Ann of a transaction line, the figures for a price typed today, and the annualizing at a
 * historical end day. Each figure is an optional single, empty when not computed. The accumulators
 * carry annualizedReturn from call to call: a call replaces it only when it computes Avg Ann and
 * otherwise keeps the value passed in. Expected figures are worked in double or long double and
 * compared within 1e-6, except the last test, which compares the exact bits against the
 * extended-precision power rounded to a single.
 */
#include "engine/return_accumulators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "engine/single_precision.h"
#include "values/dates.h"

namespace kestra::engine {
namespace {

// A day number, so kStart + n is n days after the start.
const int32_t kStart = values::DayNumber(19950103);

std::string Text(std::optional<float> figure) {
  return figure ? std::to_string(*figure) : std::string("not computed");
}

// An expected figure: empty for "not computed", otherwise the value to within 1e-6 (the
// listing prints three decimals; single precision holds about seven digits).
void ExpectFigure(const char* name, std::optional<float> actual, std::optional<double> expected) {
  SCOPED_TRACE(name);
  if (!expected) {
    EXPECT_FALSE(actual.has_value()) << "got " << Text(actual);
    return;
  }
  ASSERT_TRUE(actual.has_value()) << "expected " << *expected;
  // The tolerance is absolute for figures below 1 in size and relative above.
  EXPECT_NEAR(*actual, *expected, 1e-6 * std::max(1.0, std::fabs(*expected)));
}

// A holding of 100 shares bought for 1000 on the start day, its period base set by that
// purchase, valued at a price of 10.
ReturnAccumulators BoughtForThousand() {
  ReturnAccumulators acc;
  acc.shareBalance = 100;
  acc.sharesAcquired = 100;
  acc.outOfPocketCost = 1000;
  acc.totalPurchases = 1000;
  // The period base equals the cost, so Period and Cumul agree while nothing else moves.
  acc.periodBase = 1000;
  acc.lastPrice = 10;
  acc.startDay = kStart;
  return acc;
}

// annualizedAfter is the accumulators' annualizedReturn after the call: the new Avg Ann when it is
// computed, the carried value otherwise.
struct LineCase {
  const char* name;
  ReturnAccumulators acc;
  int32_t day;
  double price;
  bool valuationPoint;
  std::optional<double> period;
  std::optional<double> cumul;
  std::optional<double> avgAnn;
  float annualizedAfter;
};

// Changes a copy, so each case starts from its own accumulators; a lambda without captures
// converts to the function pointer.
ReturnAccumulators With(ReturnAccumulators acc, void (*change)(ReturnAccumulators&)) {
  change(acc);
  return acc;
}

TEST(TransactionLineReturns, FollowTheFormulasOnEveryKindOfLine) {
  // The first case's value is 100 x 11 = 1100, its year factor 365.25 / 365, so Avg Ann is 1.1
  // raised to 1.000684... minus 1, 0.1000718. With a dividend of 100, Cumul and Avg Ann divide by
  // the cost net of distributions, 900. On the start day nothing annualizes and Avg Ann shows the
  // carried value.
  const LineCase cases[] = {
      {"a year's growth from 1000 to 1100", BoughtForThousand(), kStart + 365, 11, true, 0.1, 0.1,
       0.10007181138351062, 0.10007181f},
      {"the same line away from a valuation point", BoughtForThousand(), kStart + 365, 11, false,
       std::nullopt, std::nullopt, std::nullopt, 0},
      {"a cash dividend of 100 against a cost of 1000, value unchanged",
       With(BoughtForThousand(),
            [](ReturnAccumulators& a) { a.cashDistributions = a.periodDistributions = -100; }),
       kStart + 365, 10, true, 0.1, 100.0 / 900, std::pow(1100.0 / 900, 365.25 / 365) - 1,
       static_cast<float>(std::pow(1100.0L / 900, 365.25L / 365) - 1)},
      {"the start day shows what an earlier line annualized",
       With(BoughtForThousand(), [](ReturnAccumulators& a) { a.annualizedReturn = 0.05f; }), kStart,
       11, true, 0.1, 0.1, 0.05f, 0.05f},
      {"the start day with nothing annualized yet shows 0", BoughtForThousand(), kStart, 11, true,
       0.1, 0.1, 0.0, 0},
      {"everything sold for 1200: value 0",
       With(BoughtForThousand(),
            [](ReturnAccumulators& a) {
              // Value 0 and sales of 1200: Period (0 + 1200 - 1000) / 1000 = 0.2, annualized over
              // 730 days with the factor 365.25 / 730.
              a.shareBalance = 0;
              a.salesTotal = a.periodSales = -1200;
              a.sharesSold = 100;
            }),
       kStart + 730, 12, true, 0.2, 0.2, std::pow(1.2, 365.25 / 730) - 1,
       static_cast<float>(std::pow(1.2L, 365.25L / 730) - 1)},
      {"a holding that lost everything", BoughtForThousand(), kStart + 365, 0, true, -1.0, -1.0,
       -1.0, -1.0f},
      {"purchases of the period count in its base",
       With(BoughtForThousand(),
            [](ReturnAccumulators& a) {
              // The period's 500 of purchases join its base, 1000 + 500 = 1500, against 150 x 11 =
              // 1650.
              a.periodPurchases = 500;
              a.outOfPocketCost = 1500;
              a.shareBalance = 150;
            }),
       kStart + 365, 11, true, (1650.0 - 1500) / 1500, (1650.0 - 1500) / 1500,
       std::pow(1650.0 / 1500, 365.25 / 365) - 1,
       static_cast<float>(std::pow(1650.0L / 1500, 365.25L / 365) - 1)},
      {"no period base and no purchases: no period return",
       With(BoughtForThousand(), [](ReturnAccumulators& a) { a.periodBase = 0; }), kStart + 365, 11,
       true, std::nullopt, 0.1, 0.10007181138351062, 0.10007181f},
      {"no out-of-pocket cost: no cumulative or annual return",
       With(BoughtForThousand(),
            [](ReturnAccumulators& a) {
              // With no cost, Cumul and Avg Ann are not computed, and the carried 0.04 survives.
              a.outOfPocketCost = 0;
              a.annualizedReturn = 0.04f;
            }),
       kStart + 365, 11, true, 0.1, std::nullopt, std::nullopt, 0.04f},
      // Unguarded in the formulas: the figure is left blank and the earlier Avg Ann is kept.
      {"distributions equal to the cost divide Cumul by 0",
       With(BoughtForThousand(),
            [](ReturnAccumulators& a) {
              // Cost plus distributions is 0, so Cumul and Avg Ann both divide by 0; Period is
              // still (1000 + 1000 - 1000) / 1000 = 1.
              a.cashDistributions = a.periodDistributions = -1000;
              a.annualizedReturn = 0.07f;
            }),
       kStart + 365, 10, true, 1.0, std::nullopt, std::nullopt, 0.07f},
      {"distributions beyond the cost raise a negative ratio to a fractional power",
       With(BoughtForThousand(),
            [](ReturnAccumulators& a) {
              // Cumul is (1000 + 1500 - 1000) / (1000 - 1500) = -3, while Avg Ann would raise 2500
              // / -500 = -5 to a power that is not whole, which has no real result.
              a.cashDistributions = a.periodDistributions = -1500;
              a.annualizedReturn = 0.07f;
            }),
       kStart + 100, 10, true, 1.5, (1000.0 + 1500 - 1000) / -500, std::nullopt, 0.07f},
      {"a doubling the day after the start annualizes beyond single range",
       With(BoughtForThousand(), [](ReturnAccumulators& a) { a.annualizedReturn = 0.07f; }),
       kStart + 1, 20, true, 1.0, 1.0, std::nullopt, 0.07f},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The call updates annualizedReturn, so it works on a copy that is checked afterwards.
    ReturnAccumulators acc = c.acc;
    const ReturnFigures figures = TransactionLineReturns(acc, c.day, c.price, c.valuationPoint);
    ExpectFigure("Period", figures.period, c.period);
    ExpectFigure("Cumul", figures.cumul, c.cumul);
    ExpectFigure("Avg Ann", figures.avgAnn, c.avgAnn);
    EXPECT_FLOAT_EQ(acc.annualizedReturn, c.annualizedAfter);
  }
}

TEST(TransactionLineReturns, ShowTheWorkedYearExactly) {
  ReturnAccumulators acc = BoughtForThousand();
  const ReturnFigures figures = TransactionLineReturns(acc, kStart + 365, 11, true);
  // (1100 - 1000) / 1000 in extended precision is 0.1 to well beyond single precision.
  EXPECT_EQ(figures.period, 0.1f);
  EXPECT_EQ(figures.cumul, 0.1f);
  EXPECT_NEAR(*figures.avgAnn, 0.10007, 0.000005);
}

TEST(TransactionLineReturns, KeepTheExtendedPrecisionDifferenceOfAnUnchangedValue) {
  // The period base was stored as a double; the same balance at the same price, multiplied in
  // extended precision, differs from it in the last bits. That tiny Period is a figure (it
  // prints as 0.000), not a blank.
  const double balance = 123.457;
  const double price = 10.37;
  // fma yields the rounding error of the double product; a non-zero error means the stored base is
  // not the exact product.
  ASSERT_NE(std::fma(balance, price, -(balance * price)), 0.0) << "the product must be inexact";
  ReturnAccumulators acc;
  acc.shareBalance = balance;
  acc.outOfPocketCost = acc.totalPurchases = acc.periodBase = balance * price;
  acc.lastPrice = price;
  acc.startDay = kStart;

  const ReturnFigures figures = TransactionLineReturns(acc, kStart + 30, price, true);
  ASSERT_TRUE(figures.period.has_value());
  EXPECT_NE(*figures.period, 0.0f);
  EXPECT_LT(std::fabs(*figures.period), 1e-15f);
  // A figure this small but non-zero is still shown.
  EXPECT_TRUE(FigureShown(figures.period));
}

TEST(FigureShown, HidesFiguresNotComputedAndExactZeros) {
  EXPECT_FALSE(FigureShown(std::nullopt));
  EXPECT_FALSE(FigureShown(0.0f));
  EXPECT_FALSE(FigureShown(-0.0f));
  EXPECT_TRUE(FigureShown(1e-30f));
  EXPECT_TRUE(FigureShown(-0.5f));
}

TEST(YearFactor, IsTheYearOverTheDaysSinceTheStartInSinglePrecision) {
  // On the start day the factor is 0 rather than a division by 0; 1461 days make the factor
  // exactly 0.25, and days before the start make it negative.
  EXPECT_EQ(YearFactor(kStart, kStart), 0.0f);
  EXPECT_EQ(YearFactor(kStart + 1, kStart), 365.25f);
  EXPECT_EQ(YearFactor(kStart + 365, kStart), 365.25f / 365.0f);
  EXPECT_EQ(YearFactor(kStart + 7, kStart), 365.25f / 7.0f);
  EXPECT_EQ(YearFactor(kStart + 1461, kStart), 0.25f);
  EXPECT_EQ(YearFactor(kStart - 365, kStart), -365.25f / 365.0f);
}

// A line is a valuation point when it moved neither money nor shares, or when it left the holding
// empty.
TEST(IsValuationPoint, IsAPriceUpdateOrAnEmptyHolding) {
  const struct {
    const char* name;
    double workingAmount;
    double shares;
    double balance;
    bool expected;
  } cases[] = {
      {"share-price update", 0, 0, 100, true},
      {"purchase", 1000, 125, 225, false},
      {"reinvestment valued at price x shares", 20, 2, 102, false},
      {"sale of part of the holding", -600, 50, 50, false},
      {"sale of the whole holding", -600, 50, 0, true},
      {"cash dividend", -100, 0, 100, false},
      {"service charge", 50, 0, 100, false},
      {"fee charged in shares", 0, -0.5, 99.5, false},
      {"split to an empty holding", 0, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValuationPoint(c.workingAmount, c.shares, c.balance), c.expected);
  }
}

struct FinalCase {
  const char* name;
  ReturnAccumulators acc;
  int32_t endDay;
  std::optional<double> period;
  std::optional<double> cumul;
  std::optional<double> avgAnn;
  float annualizedAfter;
};

TEST(ValueTodayReturns, ValueTheHoldingAtTheTypedPriceOverTheCostAlone) {
  // 100 shares bought for 1000 during the period (no base yet), then the user types 11.
  const auto boughtThisPeriod = [](ReturnAccumulators& a) {
    // No base yet: the 1000 counts as the period's purchases, and the typed price 11 is the last
    // price.
    a.periodBase = 0;
    a.periodPurchases = 1000;
    a.lastPrice = 11;
  };
  const FinalCase cases[] = {
      {"a year's growth from 1000 to 1100",
       With(BoughtForThousand(), [](ReturnAccumulators& a) { a.lastPrice = 11; }), kStart + 365,
       0.1, 0.1, 0.10007181138351062, 0.10007181f},
      {"the period's purchases are netted against its distributions",
       With(With(BoughtForThousand(), boughtThisPeriod),
            [](ReturnAccumulators& a) { a.periodDistributions = a.cashDistributions = -50; }),
       kStart + 365, (1100.0 + 50 - 950) / 950, (1100.0 + 50 - 1000) / 950,
       std::pow(1150.0 / 1000, 365.25 / 365) - 1,
       static_cast<float>(std::pow(1150.0L / 1000, 365.25L / 365) - 1)},
      {"without period purchases the distributions stay out of the base",
       With(BoughtForThousand(),
            [](ReturnAccumulators& a) {
              a.lastPrice = 11;
              a.periodDistributions = a.cashDistributions = -50;
            }),
       kStart + 365, (1100.0 + 50 - 1000) / 1000, (1100.0 + 50 - 1000) / 950,
       std::pow(1150.0 / 1000, 365.25 / 365) - 1,
       static_cast<float>(std::pow(1150.0L / 1000, 365.25L / 365) - 1)},
      {"purchases netted to nothing divide Period by 0",
       With(With(BoughtForThousand(), boughtThisPeriod),
            [](ReturnAccumulators& a) { a.periodDistributions = a.cashDistributions = -1000; }),
       kStart + 365, std::nullopt, std::nullopt, std::pow(2100.0 / 1000, 365.25 / 365) - 1,
       static_cast<float>(std::pow(2100.0L / 1000, 365.25L / 365) - 1)},
      {"valued on the start day: nothing annualized",
       With(BoughtForThousand(),
            [](ReturnAccumulators& a) {
              // Unlike a transaction line on the start day, valuing today on the start day
              // computes no Avg Ann and keeps the carried value.
              a.lastPrice = 11;
              a.annualizedReturn = 0.03f;
            }),
       kStart, 0.1, 0.1, std::nullopt, 0.03f},
      {"no start day: nothing annualized",
       With(BoughtForThousand(),
            [](ReturnAccumulators& a) {
              a.lastPrice = 11;
              // A start day of 0 means no start, so nothing annualizes and the default 0 stays.
              a.startDay = 0;
            }),
       kStart + 365, 0.1, 0.1, std::nullopt, 0},
      {"no out-of-pocket cost: only Period",
       With(BoughtForThousand(),
            [](ReturnAccumulators& a) {
              a.lastPrice = 11;
              a.outOfPocketCost = 0;
            }),
       kStart + 365, 0.1, std::nullopt, std::nullopt, 0},
      {"a price of 0 typed: the holding is worth nothing",
       With(BoughtForThousand(), [](ReturnAccumulators& a) { a.lastPrice = 0; }), kStart + 365,
       -1.0, -1.0, -1.0, -1.0f},
  };
  for (const FinalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReturnAccumulators acc = c.acc;
    const ReturnFigures figures = ValueTodayReturns(acc, c.endDay);
    ExpectFigure("Period", figures.period, c.period);
    ExpectFigure("Cumul", figures.cumul, c.cumul);
    ExpectFigure("Avg Ann", figures.avgAnn, c.avgAnn);
    EXPECT_FLOAT_EQ(acc.annualizedReturn, c.annualizedAfter);
    // Only the annualized return is handed on; the running totals stay as they were.
    acc.annualizedReturn = c.acc.annualizedReturn;
    EXPECT_EQ(acc.periodPurchases, c.acc.periodPurchases);
  }
}

TEST(AnnualizeToEndDay, AnnualizesAHistoricalEndAtTheLastPrice) {
  // Bought for 1000 with 100 of dividends since; 100 shares last priced at 10.5 when the end
  // date mask, two years after the start, cut the listing.
  ReturnAccumulators acc = BoughtForThousand();
  acc.cashDistributions = -100;
  acc.lastPrice = 10.5;
  // The value is 100 x 10.5 = 1050; with the 100 of dividends that is 1150 over the cost of 1000,
  // across 730 days.
  const std::optional<float> annualized = AnnualizeToEndDay(acc, kStart + 730);
  ASSERT_TRUE(annualized.has_value());
  EXPECT_NEAR(*annualized, std::pow(1150.0 / 1000, 365.25 / 730) - 1, 1e-7);
  // The annualized figure is also stored in the accumulators.
  EXPECT_EQ(acc.annualizedReturn, *annualized);
}

TEST(AnnualizeToEndDay, KeepsTheEarlierValueWhereItCannotAnnualize) {
  const struct {
    const char* name;
    void (*change)(ReturnAccumulators&);
    int32_t endDay;
  } cases[] = {
      {"no out-of-pocket cost", [](ReturnAccumulators& a) { a.outOfPocketCost = 0; }, kStart + 365},
      {"no start day", [](ReturnAccumulators& a) { a.startDay = 0; }, kStart + 365},
      {"the end on the start day", [](ReturnAccumulators&) {}, kStart},
      {"a cost that is negative", [](ReturnAccumulators& a) { a.outOfPocketCost = -10; },
       kStart + 365},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReturnAccumulators acc = BoughtForThousand();
    // Every case starts with a carried value that must survive a call that cannot annualize.
    acc.annualizedReturn = 0.042f;
    c.change(acc);
    EXPECT_EQ(AnnualizeToEndDay(acc, c.endDay), std::nullopt);
    EXPECT_EQ(acc.annualizedReturn, 0.042f);
  }
}

// Every annualized figure is the extended-precision power rounded to a single, whichever way it
// is worked out: held against the power itself over a wide spread of holdings and periods,
// returns near 0 and values near single-precision boundaries among them.
TEST(AnnualizeToEndDay, IsTheExtendedPowerRoundedToASingle) {
  // A fixed seed makes the 200,000 draws the same on every run.
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> unit(0, 1);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    ReturnAccumulators acc;
    acc.startDay = kStart;
    // The cost is at least 0.01, so the expected base never divides by 0.
    acc.outOfPocketCost = std::round(unit(random) * 1e6) / 100 + 0.01;
    acc.cashDistributions = -std::round(unit(random) * 1e4) / 100;
    // Sales are drawn in a third of the cases only.
    acc.salesTotal = i % 3 == 0 ? -std::round(unit(random) * 1e5) / 100 : 0;
    acc.shareBalance = std::round(unit(random) * 1e6) / 1000;
    // Prices that leave the holding worth about its cost, so returns near 0 come up often.
    const double spread = i % 2 == 0 ? 0.001 : 2;
    acc.lastPrice = std::max(0.0, acc.outOfPocketCost / std::max(acc.shareBalance, 0.001) *
                                      (1 + spread * (unit(random) - 0.5)));
    // Days run from 1 to 20000, never the start day itself.
    const int32_t days = 1 + static_cast<int32_t>(random() % 20000);
    const float f = YearFactor(kStart + days, kStart);
    const long double value = static_cast<long double>(acc.shareBalance) * acc.lastPrice;
    const long double base = (value - acc.cashDistributions - acc.salesTotal) /
                             static_cast<long double>(acc.outOfPocketCost);
    const std::optional<float> expected = ToSingle(std::pow(base, static_cast<long double>(f)) - 1);
    const std::optional<float> got = AnnualizeToEndDay(acc, kStart + days);
    ASSERT_EQ(got.has_value(), expected.has_value()) << i;
    if (expected) {
      // The bits are compared, so even the last unit of a single and the sign of a zero must
      // match.
      ASSERT_EQ(std::bit_cast<uint32_t>(*got), std::bit_cast<uint32_t>(*expected))
          << "base " << static_cast<double>(base) << " over " << days << " days";
      ++checked;
    }
  }
  // At least half of the draws must give a figure a single can hold.
  EXPECT_GT(checked, 100000);
}

}  // namespace
}  // namespace kestra::engine
