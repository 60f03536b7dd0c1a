#include "engine/internal_rate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/rate_terms.h"
#include "values/dates.h"

namespace kestra::engine {
namespace {

int32_t Day(int32_t storedDate) {
  return values::DayNumber(storedDate);
}

CashFlow Flow(double amount, int32_t storedDate) {
  return CashFlow{amount, Day(storedDate), 0};
}

// The value at the end day of every flow compounded continuously at the rate c, in extended
// precision and with exact years: the function whose root gives the rate.
long double NetValue(const std::vector<CashFlow>& flows, int32_t endDay, long double c) {
  long double sum = 0;
  for (const CashFlow& flow : flows) {
    const long double years = (static_cast<long double>(endDay) - flow.day) / 365.25L;
    sum += flow.amount * std::exp(years * c);
  }
  return sum;
}

// The effective annual rate whose continuous rate c makes the net value 0, found by bisection
// on c between two values where the net value differs in sign; NaN when it does not.
long double BisectedRate(const std::vector<CashFlow>& flows, int32_t endDay, long double low = -40,
                         long double high = 5) {
  const bool lowNegative = NetValue(flows, endDay, low) < 0;
  if (lowNegative == (NetValue(flows, endDay, high) < 0)) {
    return std::numeric_limits<long double>::quiet_NaN();
  }
  for (int i = 0; i < 100; ++i) {
    const long double middle = (low + high) / 2;
    if ((NetValue(flows, endDay, middle) < 0) == lowNegative) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return std::expm1((low + high) / 2);
}

// The iteration stops once a step in ln(1 + rate) is below 0.00005; a rate that close in its
// logarithm is within 0.00005 * (1 + rate) of the true one.
void ExpectRateNear(float rate, long double expected) {
  ASSERT_TRUE(std::isfinite(expected)) << "the reference has no root";
  EXPECT_NE(rate, kRateFailed);
  EXPECT_NEAR(rate, static_cast<double>(expected), 0.00005 * (1 + static_cast<double>(expected)));
}

const double kTenPercentYear = 0.10007181138351062;  // 1.1 ^ (365.25 / 365) - 1

TEST(InternalRate, FindsTheRateOfAYearsGrowthFromAnyReasonableGuess) {
  for (const float start : {0.0f, 0.1f, 0.5f, -0.5f, 2.0f}) {
    SCOPED_TRACE(testing::Message() << "guess " << start);
    std::vector<CashFlow> flows = {Flow(1000, 19940103), Flow(-1100, 19950103)};
    float guess = start;
    const Result<float> rate = InternalRate(guess, Day(19950103), flows);
    ASSERT_TRUE(rate.ok());
    ExpectRateNear(*rate, kTenPercentYear);
    EXPECT_EQ(guess, start);
  }
}

TEST(InternalRate, MatchesTheRootOfRealisticPortfolios) {
  struct Case {
    std::string name;
    std::vector<CashFlow> flows;
    int32_t endDay;
    float guess;
  };
  std::vector<Case> cases;

  {
    Case c{"a savings plan of 100 a month for five years", {}, Day(19950115), 0.0f};
    for (int month = 0; month < 60; ++month) {
      c.flows.push_back(Flow(100, values::StoredDate(1990 + month / 12, 1 + month % 12, 15)));
    }
    c.flows.push_back(Flow(-7600, 19950115));
    cases.push_back(c);
  }
  {
    Case c{"a lump sum with quarterly dividends and a partial sale", {}, Day(19960301), 0.08f};
    c.flows.push_back(Flow(10000, 19930301));
    for (int quarter = 1; quarter <= 12; ++quarter) {
      c.flows.push_back(
          Flow(-150, values::StoredDate(1993 + quarter / 4, 3 + 3 * (quarter % 4), 1)));
    }
    c.flows.push_back(Flow(-3000, 19940815));
    c.flows.push_back(Flow(-9500, 19960301));
    cases.push_back(c);
  }
  cases.push_back({"a losing investment bought twice",
                   {Flow(10000, 19900102), Flow(5000, 19910102), Flow(-9000, 19930104)},
                   Day(19930104),
                   -0.1f});
  cases.push_back({"a month's holding sold at one percent more",
                   {Flow(1000, 19950301), Flow(-1010, 19950331)},
                   Day(19950331),
                   0.0f});
  // Elements before the range and reinvestments carry no amount; the opening value is the
  // first flow of the range.
  cases.push_back(
      {"an opening value after elements without amounts",
       {CashFlow{0, 0, 0}, CashFlow{0, 0, 0}, Flow(4321.5, 19920601), CashFlow{0, Day(19920901), 0},
        Flow(500, 19930101), Flow(-120, 19931231), Flow(-5200, 19940601)},
       Day(19940601),
       0.05f});
  // Two investments of one portfolio, each ending with its terminal value; the first ended in
  // March and is compounded to the second's end in June.
  cases.push_back({"two investments compounded to the later end",
                   {Flow(5000, 19930301), Flow(-5600, 19940301), Flow(2000, 19930601),
                    Flow(-40, 19931201), Flow(-2100, 19940601)},
                   Day(19940601),
                   0.12f});
  cases.push_back({"a holding that more than tripled in a year and a half",
                   {Flow(2000, 19950101), Flow(-6500, 19960701)},
                   Day(19960701),
                   0.0f});

  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const long double expected = BisectedRate(c.flows, c.endDay);
    float guess = c.guess;
    float rate = 0;
    EXPECT_EQ(SafeInternalRate(guess, c.endDay, c.flows, rate), 0);
    ExpectRateNear(rate, expected);
  }
}

TEST(InternalRate, MatchesTheRootOfRandomPortfolios) {
  // Ten years of purchases and small dividends in date order, from a first purchase on the
  // first day, ending with a terminal value between 0.4 and 4 times what was paid. The guess
  // is 0 (no annualized return) or one within 30 % of the rate, as a listing's would be.
  std::mt19937 random(19950103);
  std::uniform_int_distribution<int> count(0, 40);
  std::uniform_int_distribution<int> dayIn(1, 3650);
  std::uniform_real_distribution<double> amount(50, 10000);
  std::uniform_real_distribution<double> growth(0.4, 4.0);
  std::uniform_real_distribution<double> nearness(0.7, 1.3);
  const int32_t first = Day(19850101);
  for (int table = 0; table < 300; ++table) {
    std::vector<CashFlow> flows = {CashFlow{amount(random), first, 0}};
    double paid = flows[0].amount;
    const int purchases = count(random);
    for (int i = 0; i < purchases; ++i) {
      flows.push_back(CashFlow{amount(random), first + dayIn(random), 0});
      paid += flows.back().amount;
      if (i % 3 == 2) flows.push_back(CashFlow{-amount(random) / 100, first + dayIn(random), 0});
    }
    std::sort(flows.begin(), flows.end(),
              [](const CashFlow& a, const CashFlow& b) { return a.day < b.day; });
    const int32_t endDay = first + 3650 + dayIn(random) / 10;
    flows.push_back(CashFlow{-paid * growth(random), endDay, 0});
    const long double expected = BisectedRate(flows, endDay);
    float guess = table % 2 == 0 ? 0.0f : static_cast<float>(expected * nearness(random));
    SCOPED_TRACE(testing::Message() << "table " << table << " with " << flows.size()
                                    << " flows, guess " << guess << ", expected " << expected);
    float rate = 0;
    EXPECT_EQ(SafeInternalRate(guess, endDay, flows, rate), 0);
    ExpectRateNear(rate, expected);
  }
}

TEST(InternalRate, SetsTheYearsOfEveryFlowWithAnAmount) {
  std::vector<CashFlow> flows = {CashFlow{0, 0, 7.0f}, Flow(1000, 19940103), Flow(-1100, 19950103)};
  float guess = 0;
  ASSERT_TRUE(InternalRate(guess, Day(19950103), flows).ok());
  EXPECT_EQ(flows[0].years, 7.0f);  // no amount: untouched
  EXPECT_EQ(flows[1].years, static_cast<float>(365 / 365.25));
  EXPECT_EQ(flows[2].years, 0.0f);
}

TEST(InternalRate, StartsAGuessNotAboveMinusOneAtMinusPointNineNineNine) {
  // Bought for 1000, worth 1 a year later: a rate just beyond -0.999.
  const std::vector<CashFlow> lost = {Flow(1000, 19940103), Flow(-1, 19950103)};
  const long double expected = BisectedRate(lost, Day(19950103));
  for (const float start : {-1.0f, -1.5f, -1000.0f, -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(testing::Message() << "guess " << start);
    std::vector<CashFlow> flows = lost;
    float guess = start;
    const Result<float> rate = InternalRate(guess, Day(19950103), flows);
    EXPECT_EQ(guess, -0.999f);
    ASSERT_TRUE(rate.ok());
    ExpectRateNear(*rate, expected);
  }
  // A guess just above -1 is kept as it is.
  std::vector<CashFlow> flows = lost;
  float guess = -0.9995f;
  EXPECT_TRUE(InternalRate(guess, Day(19950103), flows).ok());
  EXPECT_EQ(guess, -0.9995f);
}

TEST(SafeInternalRate, GivesMinusTwoWhenTheIterationOverflows) {
  struct Case {
    const char* name;
    std::vector<CashFlow> flows;
    float guess;
  };
  // A flow on day 0 lies some 6,700 years before the end: compounded at any but the smallest
  // rates it is beyond single range.
  const Case cases[] = {
      {"a purchase on day 0, guess 0.1",
       {CashFlow{1000, 0, 0}, Flow(500, 19940103), Flow(-1700, 19950103)},
       0.1f},
      {"a purchase on day 0, guess 0.05",
       {CashFlow{1000, 0, 0}, Flow(500, 19940103), Flow(-1700, 19950103)},
       0.05f},
      {"a terminal value on day 0 (a holding with no cost in range)",
       {Flow(1000, 19940103), Flow(-1100, 19950103), CashFlow{-800, 0, 0}},
       0.1f},
      {"a terminal value on day 0, guess 0",
       {Flow(1000, 19940103), Flow(-1100, 19950103), CashFlow{-800, 0, 0}},
       0.0f},
      // From -0.999 the first Newton step jumps far past the root, to a rate whose
      // exponential overflows.
      {"a year's growth from a guess of -1", {Flow(1000, 19940103), Flow(-1100, 19950103)}, -1.0f},
      {"a guess too large to compound", {Flow(1000, 19940103), Flow(-1100, 19950103)}, 1e38f},
      {"a guess of infinity",
       {Flow(1000, 19940103), Flow(-1100, 19950103)},
       std::numeric_limits<float>::infinity()},
      {"an amount that is not a number",
       {Flow(std::numeric_limits<double>::quiet_NaN(), 19940103), Flow(-1100, 19950103)},
       0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CashFlow> flows = c.flows;
    float guess = c.guess;
    float rate = 12345;
    EXPECT_EQ(SafeInternalRate(guess, Day(19950103), flows, rate), kOverflowError);
    EXPECT_EQ(rate, kRateFailed);

    flows = c.flows;
    guess = c.guess;
    EXPECT_EQ(InternalRate(guess, Day(19950103), flows).error(), kOverflowError);
  }
}

TEST(SafeInternalRate, GivesMinusTwoWhenTheIterationDoesNotSettle) {
  const struct {
    const char* name;
    std::vector<CashFlow> flows;
  } cases[] = {
      {"an empty table", {}},
      {"a table whose amounts are all 0",
       {CashFlow{0, 0, 0}, CashFlow{0, Day(19940103), 0}, CashFlow{0, Day(19950103), 0}}},
      // Money only put in: its value falls with every step and never reaches 0.
      {"a purchase with no value at the end", {Flow(1000, 19940103)}},
      {"a terminal value with no purchase", {Flow(-1000, 19950103)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CashFlow> flows = c.flows;
    float guess = 0.1f;
    float rate = 12345;
    EXPECT_EQ(SafeInternalRate(guess, Day(19950103), flows, rate), 0);
    EXPECT_EQ(rate, kRateFailed);
  }
}

TEST(InternalRate, SettlesOnlyWithinTwentyFiveRounds) {
  // One unit in a day before the end and one unit out at the end: D is about 0.003, so every
  // round moves ln(1 + rate) by the fixed 0.03 towards 0, where F becomes exactly 0 and a step
  // of 0 is accepted. Starting n steps away takes n + 1 rounds.
  for (const int steps : {1, 10, 23, 24, 25, 30}) {
    SCOPED_TRACE(testing::Message() << steps << " fixed steps");
    std::vector<CashFlow> flows = {CashFlow{1, Day(19950102), 0}, CashFlow{-1, Day(19950103), 0}};
    float guess = std::exp(0.03f * static_cast<float>(steps)) - 1;
    float rate = 12345;
    EXPECT_EQ(SafeInternalRate(guess, Day(19950103), flows, rate), 0);
    if (steps + 1 <= 25) {
      EXPECT_NEAR(rate, 0.0f, 1e-5f);
    } else {
      EXPECT_EQ(rate, kRateFailed);
    }
  }
}

TEST(InternalRate, SolvesAMillionFlowsInOnePassPerRound) {
  // Thirty years of purchases, about ninety a day, each month's first a sale, and a holding
  // worth three times what was paid. The reference works on the flows summed per day, which
  // have the same net value.
  const int32_t first = Day(19650101);
  const int32_t endDay = first + 10'957;
  std::vector<CashFlow> flows;
  flows.reserve(1'000'000);
  std::vector<CashFlow> daily;
  double paid = 0;
  for (int i = 0; i < 999'999; ++i) {
    const int32_t day = first + static_cast<int32_t>(int64_t{i} * 10'957 / 1'000'000);
    const double amount = i % 2700 == 0 ? -2500.0 : 100.0 + i % 50;
    flows.push_back(CashFlow{amount, day, 0});
    paid += amount;
    if (daily.empty() || daily.back().day != day) daily.push_back(CashFlow{0, day, 0});
    daily.back().amount += amount;
  }
  flows.push_back(CashFlow{-3 * paid, endDay, 0});
  daily.push_back(flows.back());
  const long double expected = BisectedRate(daily, endDay);

  float guess = 0;
  const auto started = std::chrono::steady_clock::now();
  const Result<float> rate = InternalRate(guess, endDay, flows);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  testing::Test::RecordProperty("seconds", std::to_string(took.count()));
  ASSERT_TRUE(rate.ok());
  ExpectRateNear(*rate, expected);
}

// The definition a term must follow: amount * e^(years * c) in extended precision, rounded to
// single precision, infinite beyond its range.
float ExtendedTerm(float years, float c, double amount) {
  const long double term = std::exp(static_cast<long double>(years) * c) * amount;
  if (std::isnan(term)) return std::numeric_limits<float>::quiet_NaN();
  if (std::fabs(term) >= 0x1.ffffffp127L) {
    const float inf = std::numeric_limits<float>::infinity();
    return term > 0 ? inf : -inf;
  }
  return static_cast<float>(term);
}

void ExpectSameSingle(float actual, float expected) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual));
  } else {
    EXPECT_EQ(std::bit_cast<uint32_t>(actual), std::bit_cast<uint32_t>(expected))
        << actual << " instead of " << expected;
  }
}

// The iteration as it is defined, a term at a time through CompoundedTerm, with no sharing of a
// day's exponential: the rate must come out the same to the bit, overflow and failure alike.
Result<float> RateTermByTerm(float guess, int32_t endDay, std::vector<CashFlow> flows) {
  for (CashFlow& flow : flows) {
    flow.years = static_cast<float>(static_cast<long double>(endDay - flow.day) / 365.25L);
  }
  if (!(guess > -1.0f)) guess = kLowestGuess;
  float c = static_cast<float>(std::log(1 + static_cast<long double>(guess)));
  for (int round = 0; round < kInternalRateRounds; ++round) {
    float f = 0;
    float d = 0;
    for (const CashFlow& flow : flows) {
      if (flow.amount == 0) continue;
      const float u = CompoundedTerm(flow.years, c, flow.amount);
      if (!std::isfinite(u)) return Failure{kOverflowError};
      f += u;
      d = static_cast<float>(d + static_cast<long double>(flow.years) * u);
    }
    if (!std::isfinite(f) || !std::isfinite(d)) return Failure{kOverflowError};
    const float step = std::fabs(d) >= 0.1f
                           ? static_cast<float>(static_cast<long double>(f) / d)
                           : static_cast<float>((f > 0) - (f < 0)) * ((d > 0) - (d < 0)) * 0.03f;
    c = static_cast<float>(static_cast<long double>(c) - step);
    const float rate = static_cast<float>(std::exp(static_cast<long double>(c)) - 1);
    if (!std::isfinite(step) || !std::isfinite(c) || !std::isfinite(rate)) {
      return Failure{kOverflowError};
    }
    if (std::fabs(step) < 0.00005f && d != 0) return rate;
  }
  return kRateFailed;
}

// The rate of `flows` from `guess`, checked to be the term-by-term one to the bit, failure
// alike.
Result<float> SameRateAsTermByTerm(float guess, int32_t endDay,
                                   const std::vector<CashFlow>& flows) {
  float ourGuess = guess;
  std::vector<CashFlow> ours = flows;
  const Result<float> got = InternalRate(ourGuess, endDay, ours);
  const Result<float> expected = RateTermByTerm(guess, endDay, flows);
  EXPECT_EQ(got.error(), expected.error());
  if (got.ok() && expected.ok()) {
    EXPECT_EQ(std::bit_cast<uint32_t>(*got), std::bit_cast<uint32_t>(*expected));
  }
  return got;
}

TEST(InternalRate, SharingADaysExponentialChangesNoBit) {
  // Portfolios of many flows on few days, some settling slowly or not at all, some overflowing.
  std::mt19937 random(26);
  int settled = 0;
  int overflowed = 0;
  int unsettled = 0;
  for (int portfolio = 0; portfolio < 300; ++portfolio) {
    const int days = std::uniform_int_distribution<int>(1, 400)(random);
    const int32_t firstDay = Day(19900101);
    std::vector<CashFlow> flows;
    const int count = std::uniform_int_distribution<int>(2, 3000)(random);
    const double scale = std::pow(10.0, std::uniform_int_distribution<int>(-2, 30)(random));
    for (int i = 0; i < count; ++i) {
      const int32_t day = firstDay + std::uniform_int_distribution<int>(0, days - 1)(random) * 29;
      const double amount = std::uniform_real_distribution<double>(-0.4, 1.0)(random) * scale;
      flows.push_back(CashFlow{i % 17 == 0 ? 0.0 : amount, day, 0});
    }
    const int32_t endDay = firstDay + days * 29;
    flows.push_back(
        CashFlow{-scale * count * std::uniform_real_distribution<double>(0, 2)(random), endDay, 0});
    const float guess = std::uniform_real_distribution<float>(-1.5f, 3.0f)(random);
    SCOPED_TRACE(testing::Message() << "portfolio " << portfolio);
    const Result<float> got = SameRateAsTermByTerm(guess, endDay, flows);
    (got.ok() ? (*got == kRateFailed ? unsettled : settled) : overflowed) += 1;
  }
  // Every way an iteration ends was met.
  EXPECT_GT(settled, 0);
  EXPECT_GT(overflowed, 0);
  EXPECT_GT(unsettled, 0);
}

TEST(InternalRate, SettlingSlowlyChangesNoBit) {
  // Years of purchases and partial sales, a few a day across many holdings, valued at an end day
  // up to ten years later: tables whose iteration creeps by fixed steps for many rounds, where
  // the derivative is tiny or nearly cancels, beside some that settle.
  std::mt19937 random(1980);
  int unsettled = 0;
  for (int portfolio = 0; portfolio < 60; ++portfolio) {
    const int32_t firstDay = Day(19800101);
    const int years = std::uniform_int_distribution<int>(1, 12)(random);
    const int holdings = std::uniform_int_distribution<int>(1, 6)(random);
    const int32_t lastDay = firstDay + years * 365;
    // A third are valued long after their last flow.
    const int32_t endDay = lastDay + std::uniform_int_distribution<int>(0, 3650)(random) +
                           (portfolio % 3 == 0 ? 3650 : 0);
    std::vector<CashFlow> flows;
    for (int holding = 0; holding < holdings; ++holding) {
      double held = 0;
      for (int32_t day = firstDay; day < lastDay;
           day += std::uniform_int_distribution<int>(1, 20)(random)) {
        const bool sale = held > 1000 && std::uniform_int_distribution<int>(0, 9)(random) < 3;
        const double amount =
            sale ? -std::round(held * 0.3) : std::uniform_int_distribution<int>(100, 5000)(random);
        held += sale ? amount * 1.05 : amount;
        flows.push_back(CashFlow{amount, day, 0});
      }
      // Half the tables are worth little at the end: no rate makes their value 0.
      const double worth = held * std::uniform_real_distribution<double>(0, 3)(random) *
                           (portfolio % 2 == 0 ? 0.01 : 1);
      flows.push_back(CashFlow{-std::round(worth * 100) / 100, endDay, 0});
    }
    const float guess = std::uniform_real_distribution<float>(-0.9f, 1.0f)(random);
    SCOPED_TRACE(testing::Message() << "portfolio " << portfolio);
    const Result<float> got = SameRateAsTermByTerm(guess, endDay, flows);
    if (got.ok() && *got == kRateFailed) ++unsettled;
  }
  EXPECT_GT(unsettled, 0);
}

TEST(CompoundedTerm, RoundsAsTheExtendedPrecisionTermDoes) {
  // Terms of realistic size, then terms at the edges of single range: overflowing, in its
  // subnormal range and vanishing below it.
  const struct {
    float years;
    float rate;
    double decades;
  } ranges[] = {{60, 0.7f, 8}, {200, 2.5f, 30}};
  std::mt19937_64 random(42);
  for (const auto& range : ranges) {
    std::uniform_real_distribution<float> years(-range.years, range.years);
    std::uniform_real_distribution<float> rates(-range.rate, range.rate);
    std::uniform_real_distribution<double> magnitude(-range.decades, range.decades);
    for (int i = 0; i < 100'000; ++i) {
      const float y = years(random);
      const float c = rates(random);
      const double amount = (i % 2 ? -1 : 1) * std::pow(10.0, magnitude(random));
      SCOPED_TRACE(testing::Message() << "years " << y << ", c " << c << ", amount " << amount);
      ExpectSameSingle(CompoundedTerm(y, c, amount), ExtendedTerm(y, c, amount));
      if (HasFailure()) return;
    }
  }
}

TEST(CompoundedTerm, RoundsTermsNextToAHalfwayPointAsTheExtendedTermDoes) {
  // Amounts chosen so that the exact term lies within a unit of a double of the point halfway
  // between two singles: there a double evaluation often rounds the other way.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<float> years(0, 30);
  std::uniform_real_distribution<float> rates(-0.3f, 0.3f);
  std::uniform_real_distribution<float> singles(1, 1e6);
  std::uniform_int_distribution<int> subnormalSteps(1, (1 << 23) - 1);
  int doubleDisagrees = 0;
  for (int i = 0; i < 50'000; ++i) {
    const float y = years(random);
    const float c = rates(random);
    // Every fourth in the subnormal range, where singles lie 2^-149 apart.
    const float below =
        i % 4 == 0 ? std::ldexp(static_cast<float>(subnormalSteps(random)), -149) : singles(random);
    const double halfway = (static_cast<double>(below) +
                            std::nextafter(below, std::numeric_limits<float>::infinity())) /
                           2;
    const double amount = static_cast<double>(halfway / std::exp(static_cast<long double>(y) * c));
    const float expected = ExtendedTerm(y, c, amount);
    SCOPED_TRACE(testing::Message() << "years " << y << ", c " << c << ", amount " << amount);
    ExpectSameSingle(CompoundedTerm(y, c, amount), expected);
    if (HasFailure()) return;
    const float inDoubles = static_cast<float>(std::exp(static_cast<double>(y) * c) * amount);
    doubleDisagrees += inDoubles != expected;
  }
  EXPECT_GT(doubleDisagrees, 0) << "the cases do not reach the hard roundings";
}

TEST(DerivativeSum, RoundsAsTheExtendedPrecisionSumDoes) {
  // Running sums and terms of every size a round meets, some sums landing next to the point
  // halfway between two singles, some in the subnormal range, some overflowing.
  std::mt19937_64 random(11);
  std::uniform_real_distribution<float> years(-40, 40);
  std::uniform_real_distribution<double> exponent(-160, 130);
  std::uniform_int_distribution<int> subnormalSteps(1, (1 << 23) - 1);
  const auto randomSingle = [&] {
    return static_cast<float>((random() % 2 ? -1 : 1) * std::pow(2.0, exponent(random)));
  };
  for (int i = 0; i < 200'000; ++i) {
    const float y = years(random);
    float d = randomSingle();
    float term = randomSingle();
    if (i % 3 == 0 && y != 0) {
      // A term that brings the sum within a little of a halfway point.
      const float target =
          i % 2 ? randomSingle() : std::ldexp(static_cast<float>(subnormalSteps(random)), -149);
      const double halfway = (static_cast<double>(target) +
                              std::nextafter(target, std::numeric_limits<float>::infinity())) /
                             2;
      term = static_cast<float>((halfway - d) / y);
    }
    const long double exact = d + static_cast<long double>(y) * term;
    const float expected = std::fabs(exact) >= 0x1.ffffffp127L
                               ? std::copysign(std::numeric_limits<float>::infinity(),
                                               static_cast<float>(exact > 0 ? 1 : -1))
                               : static_cast<float>(exact);
    SCOPED_TRACE(testing::Message() << "d " << d << ", years " << y << ", term " << term);
    ExpectSameSingle(DerivativeSum(d, y, term), expected);
    if (HasFailure()) return;
  }
}

TEST(CompoundedTerm, OverflowsBeyondSingleRangeAndVanishesBelowIt) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float years;
    float c;
    double amount;
    float expected;
  } cases[] = {
      {6700, 0.0953f, 1000, inf},    // beyond single range, within double range
      {6700, 0.0953f, -1000, -inf},  // the same, taken out
      {1000, 0.8f, 1, inf},          // beyond double range too
      {6700, -0.0953f, 1000, 0.0f},  // far below single range
      {-1000, 0.8f, -1, -0.0f},      // far below double range
      {0, 0.5f, 1e38, 1e38f},        // large but still a single
      {0, 0.5f, 3.5e38, inf},        // just beyond the largest single
      {0, 0.5f, 1e-40, 1e-40f},      // a subnormal single
      {0, 0.5f, -1e-46, -0.0f},      // below the smallest single
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.years << " years at " << c.c << " on " << c.amount);
    ExpectSameSingle(CompoundedTerm(c.years, c.c, c.amount), c.expected);
    ExpectSameSingle(CompoundedTerm(c.years, c.c, c.amount), ExtendedTerm(c.years, c.c, c.amount));
  }
  EXPECT_TRUE(std::isnan(CompoundedTerm(1, 0.1f, std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace kestra::engine
