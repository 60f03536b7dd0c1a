/*
 * Checks how numbers become text: NumberText gives a sign position (blank or minus), drops the
 * zero before the point and keeps at most seven significant digits for single precision and
 * sixteen for double, switching to exponent form with E or D when the plain form needs more.
 * PrintedNumber adds a trailing blank and WrittenNumber removes only the blank sign position.
 */
#include "values/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kestra::values {
namespace {

struct TextCase {
  double x;
  Precision precision;
  std::string expected;
};

constexpr Precision kSingle = Precision::kSingle;
constexpr Precision kDouble = Precision::kDouble;

// Zeros after the point count toward the digit limit: .0000001 uses seven places and fits, 1.2E-07
// would need eight. 12345678 in single needs eight digits and goes to exponent form. In double,
// 1.5e-9 fits in ten places, 1.5e-16 would need seventeen, and 0.1 + 0.2 rounds to .3 at sixteen
// digits. Exponents take at least two digits, three for D+100.
TEST(NumberText, ShowsSignPositionAndOnlyTheDigitsNeeded) {
  const TextCase cases[] = {
      {0, kSingle, " 0"},
      {-0.0, kSingle, " 0"},
      {5, kSingle, " 5"},
      {-2, kSingle, "-2"},
      {100, kSingle, " 100"},
      {0.5, kSingle, " .5"},
      {-0.25, kSingle, "-.25"},
      {0.1, kSingle, " .1"},
      {1.1, kSingle, " 1.1"},
      {-1234.5, kSingle, "-1234.5"},
      {3.14159265, kSingle, " 3.141593"},
      {1234567, kSingle, " 1234567"},
      {9999999, kSingle, " 9999999"},
      {0.0001, kSingle, " .0001"},
      // The zeros after the point count: seven digits still fit, eight do not.
      {1e-7, kSingle, " .0000001"},
      {1.2e-7, kSingle, " 1.2E-07"},
      {1.5e-9, kSingle, " 1.5E-09"},
      {12345678, kSingle, " 1.234568E+07"},
      {10000000, kSingle, " 1E+07"},
      {-1e20, kSingle, "-1E+20"},
      {1e20, kSingle, " 1E+20"},
      {1e-50, kSingle, " 0"},  // below the single range

      {0, kDouble, " 0"},
      {5, kDouble, " 5"},
      {0.1, kDouble, " .1"},
      {0.1 + 0.2, kDouble, " .3"},
      {-0.001, kDouble, "-.001"},
      {1.0 / 3, kDouble, " .3333333333333333"},
      {2.0 / 3, kDouble, " .6666666666666666"},
      {12345678, kDouble, " 12345678"},
      {1234567890123456.0, kDouble, " 1234567890123456"},
      {12345678901234567.0, kDouble, " 1.234567890123457D+16"},
      {1e20, kDouble, " 1D+20"},
      {1.5e-9, kDouble, " .0000000015"},
      {1.5e-16, kDouble, " 1.5D-16"},
      {1e100, kDouble, " 1D+100"},
      {-1e-300, kDouble, "-1D-300"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << (c.precision == kSingle ? " single" : " double"));
    EXPECT_EQ(NumberText(c.x, c.precision), c.expected);
  }
}

TEST(NumberText, PrintedNumberIsFollowedByABlank) {
  EXPECT_EQ(PrintedNumber(12, kSingle), " 12 ");
  EXPECT_EQ(PrintedNumber(-3.5, kDouble), "-3.5 ");
}

// Only a blank sign position is removed, so a minus stays.
TEST(NumberText, WrittenNumberDropsOnlyTheBlankSignPosition) {
  EXPECT_EQ(WrittenNumber(12, kDouble), "12");
  EXPECT_EQ(WrittenNumber(0, kDouble), "0");
  EXPECT_EQ(WrittenNumber(0.25, kDouble), ".25");
  EXPECT_EQ(WrittenNumber(-3.5, kDouble), "-3.5");
  EXPECT_EQ(WrittenNumber(1e20, kSingle), "1E+20");
}

}  // namespace
}  // namespace kestra::values
