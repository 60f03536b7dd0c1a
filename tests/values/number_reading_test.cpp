/*
 * Checks ReadNumber, which reads the longest leading text that forms a number and gives 0 when
 * none does, and SpellsANumber, which accepts text only when all of it is one number. Fixed cases
 * cover blanks, signs, points and exponents; random plain decimals are compared with strtod;
 * further cases cover negative zero, overflow and underflow clamping and rounding ties decided by
 * digits far from the front.
 */
#include "values/number_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace kestra::values {
namespace {

struct ReadCase {
  std::string text;
  double expected;
};

TEST(ReadNumber, ReadsWhatCanFormANumberAndStops) {
  // Blanks inside a number are skipped ("1 000", "- 5", "1 e 2"), a comma or a second point ends
  // it, D works as E, an exponent letter without digits is ignored, and the exponent stops at a
  // point or a second letter.
  const ReadCase cases[] = {
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {".", 0},
      {"+-5", 0},
      {"12", 12},
      {"  12  ", 12},
      {"\t3\r\n", 3},
      {"1 000", 1000},
      {"- 5", -5},
      {"+7", 7},
      {"1,000", 1},
      {"12.5.3", 12.5},
      {"12abc", 12},
      {".5", 0.5},
      {"-.25", -0.25},
      {"5.", 5},
      {"007", 7},
      {"1e3", 1000},
      {"1E-2", 0.01},
      {"2.5d2", 250},
      {"2.5D+2", 250},
      {"1 e 2", 100},
      {"1e", 1},
      {"1e+", 1},
      {"1e2.5", 100},
      {"1e2e3", 100},
      {"0.1", 0.1},
      {"3.14159265358979", 3.14159265358979},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      // 2^53 + 1 is a tie between two doubles; correct rounding picks the even one.
      {"9007199254740993", 9007199254740992.0},
      {"1e-320", 1e-320},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(ReadNumber(c.text), c.expected);
  }
}

TEST(ReadNumber, PlainDecimalsReadAsTheCorrectlyRoundedDouble) {
  // Signs, up to 18 digits and a point anywhere: the library's reading of the same text is
  // correctly rounded too.
  std::mt19937 random(3);
  for (int n = 0; n < 20'000; ++n) {
    // About a third of the texts get a minus and about a third a plus; a point position equal to
    // the digit count places no point at all.
    std::string text = random() % 3 == 0 ? "-" : random() % 2 == 0 ? "+" : "";
    const size_t digits = 1 + random() % 18;
    const size_t point = random() % (digits + 1);
    for (size_t i = 0; i < digits; ++i) {
      if (i == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    SCOPED_TRACE(text);
    const double expected = std::strtod(text.c_str(), nullptr);
    EXPECT_EQ(ReadNumber(text), expected == 0 ? 0.0 : expected);
    // A trailing letter must not change the value read.
    EXPECT_EQ(ReadNumber(text + "x"), expected == 0 ? 0.0 : expected);
  }
}

TEST(ReadNumber, ZeroIsNeverNegative) {
  EXPECT_FALSE(std::signbit(ReadNumber("-0")));
  EXPECT_FALSE(std::signbit(ReadNumber("-0.000e5")));
  // Even an underflow from a negative value gives positive zero.
  EXPECT_FALSE(std::signbit(ReadNumber("-1e-999")));
}

// Overflow clamps to the largest finite double, never infinity, even for an exponent too long for
// any integer type or 2000 digits with no exponent; underflow gives zero.
TEST(ReadNumber, OutOfRangeGivesLargestFiniteOrZero) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  EXPECT_EQ(ReadNumber("1e400"), kLargest);
  EXPECT_EQ(ReadNumber("-1e400"), -kLargest);
  EXPECT_EQ(ReadNumber("1.8e308"), kLargest);
  EXPECT_EQ(ReadNumber("1e99999999999999999999999999"), kLargest);
  EXPECT_EQ(ReadNumber("1e-400"), 0.0);
  EXPECT_EQ(ReadNumber("1e-99999999999999999999999999"), 0.0);
  EXPECT_EQ(ReadNumber(std::string(2000, '9')), kLargest);
}

TEST(ReadNumber, LongDigitStringsStayExact) {
  // Many digits on either side of the point cancel out through the exponent.
  EXPECT_EQ(ReadNumber("1" + std::string(5000, '0') + "e-5000"), 1.0);
  // 5000 zeros after the point and then 1 is 10^-5001, which the exponent 5001 brings back to
  // exactly 1.
  EXPECT_EQ(ReadNumber("0." + std::string(5000, '0') + "1e5001"), 1.0);
  // A nonzero digit far beyond the others still lifts a tie to the upper double.
  EXPECT_EQ(ReadNumber("9007199254740993." + std::string(900, '0') + "1"), 9007199254740994.0);
  EXPECT_EQ(ReadNumber("9007199254740993." + std::string(900, '0')), 9007199254740992.0);
}

}  // namespace
}  // namespace kestra::values

namespace kestra::values {
namespace {

// Blanks inside and around the number and a trailing CR LF are allowed, but any leftover
// character, an exponent letter without digits, a hex prefix or a doubled sign makes the text not
// a number.
TEST(SpellsANumber, AcceptsOnlyTextThatIsOneNumberThroughout) {
  for (const char* text : {"7", " 15 ", "-3", "+2.5", ".5", "1E+3", "2d-1", "1 000", "40\r\n"}) {
    EXPECT_TRUE(SpellsANumber(text)) << text;
  }
  for (const char* text : {"", " ", "abc", "12x", "-", ".", "1E", "1.2.3", "0x10", "--1"}) {
    EXPECT_FALSE(SpellsANumber(text)) << text;
  }
}

}  // namespace
}  // namespace kestra::values
