#include "values/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestra::values {
namespace {

struct RoundCase {
  double x;
  int decimals;
  double expected;
};

TEST(RoundTo, RoundsHalvesUpwardFromTheDividedValue) {
  const RoundCase cases[] = {
      {2.5, 0, 3.0},
      {-2.5, 0, -2.0},
      {0.5, 0, 1.0},
      {-0.5, 0, 0.0},
      {1.5, 0, 2.0},
      {1234.5678, 2, 1234.57},
      {-1234.5678, 2, -1234.57},
      {1.0050000000000001, 2, 1.01},
      // Stored a little below the half: stays down.
      {1.005, 2, 1.0},
      {2.675, 2, 2.67},
      // Dividing by the step in extended precision keeps these below the half; multiplying
      // by 10^n, or dividing in doubles, would push them up.
      {1.15, 1, 1.1},
      {0.045, 2, 0.04},
      {0.1055, 3, 0.105},
      // The step 0.01 is kept as a double, slightly above 1/100, so even a true binary half at
      // the second decimal lands below it.
      {0.125, 2, 0.12},
      {0.0625, 3, 0.062},
      {123456.785, 2, 123456.79},
      {1e17, 2, 1e17},
      {7.0, 0, 7.0},
  };
  for (const RoundCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " to " << c.decimals << " decimals");
    EXPECT_DOUBLE_EQ(RoundTo(c.x, c.decimals), c.expected);
  }
}

TEST(RoundTo, NegativeZeroAndSmallNegativesComeOutAsZero) {
  EXPECT_EQ(RoundTo(-0.004, 2), 0.0);
  EXPECT_EQ(RoundTo(-0.4, 0), 0.0);
}

TEST(WholeNumbers, RoundHalvesToEven) {
  const struct {
    double x;
    double expected;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {0.5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(RoundToWhole(c.x), c.expected);
    EXPECT_EQ(ToInt16(c.x), static_cast<int16_t>(c.expected));
    EXPECT_EQ(ToInt32(c.x), static_cast<int32_t>(c.expected));
  }
}

TEST(WholeNumbers, RefuseWhatDoesNotFitAfterRounding) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();

  EXPECT_EQ(ToInt16(32767.4), int16_t{32767});
  EXPECT_EQ(ToInt16(32767.5), std::nullopt);      // would be 32768
  EXPECT_EQ(ToInt16(-32768.5), int16_t{-32768});  // the even neighbour fits
  EXPECT_EQ(ToInt16(-32768.6), std::nullopt);
  EXPECT_EQ(ToInt16(nan), std::nullopt);
  EXPECT_EQ(ToInt16(inf), std::nullopt);

  EXPECT_EQ(ToInt32(2147483646.5), int32_t{2147483646});
  EXPECT_EQ(ToInt32(2147483647.5), std::nullopt);
  EXPECT_EQ(ToInt32(-2147483648.5), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(ToInt32(-2147483649.0), std::nullopt);
  EXPECT_EQ(ToInt32(-inf), std::nullopt);
  EXPECT_EQ(ToInt32(nan), std::nullopt);
}

}  // namespace
}  // namespace kestra::values
