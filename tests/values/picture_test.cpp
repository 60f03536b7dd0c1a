/*
 * Checks FormatPicture and AppendPicture, which print numbers and texts through a picture of
 * literal characters and fields. Fixed cases cover every picture the program uses and the rules
 * for rounding, signs, dollars and literals. Three generated checks follow: a field's width
 * changes only its padding; every number prints as its exact binary value rounded half away from
 * zero, built by ExactlyRounded from snprintf's 1100-place expansion; and every field shape
 * matches ReferenceField, which works out a field from the exact decimal one rule at a time. The
 * last check reuses ExactlyRounded for its rounded digits.
 */
#include "values/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kestra::values {
namespace {

struct PictureCase {
  std::string picture;
  std::vector<PictureItem> items;
  std::string expected;
};

// Text items are quoted in the trace and numbers bare, so a failure names both the picture and
// what went through it.
void ExpectFormats(const std::vector<PictureCase>& cases) {
  for (const PictureCase& c : cases) {
    testing::Message items;
    for (const PictureItem& item : c.items) {
      if (item.IsText()) {
        items << " \"" << item.Text() << "\"";
      } else {
        items << " " << item.Number();
      }
    }
    SCOPED_TRACE(testing::Message() << "\"" << c.picture << "\" with" << items);
    EXPECT_EQ(FormatPicture(c.picture, c.items), c.expected);
  }
}

// Every picture the program prints through, with fitting, overflowing and negative numbers.
TEST(Picture, FormatsEveryPictureOfTheProgram) {
  // A number too wide for its field is printed whole after a '%'; '_' prints the next character
  // literally; a leading '+' prints the sign at the front, a trailing '-' prints a minus or a
  // blank after the number, '$$' floats a dollar sign before the digits, and a comma groups by
  // threes. For example, 12345678.9 through "_,+#######.##_," needs nine places with its sign, but
  // the field has eight, so it prints ",%+12345678.90,".
  ExpectFormats({
      {"_,+#######.##_,", {1000}, ",   +1000.00,"},
      {"_,+#######.##_,", {-1234.567}, ",   -1234.57,"},
      {"_,+#######.##_,", {0}, ",      +0.00,"},
      {"_,+#######.##_,", {1234567.891}, ",+1234567.89,"},
      {"_,+#######.##_,", {12345678.9}, ",%+12345678.90,"},
      {"_,+#######.##", {0.5}, ",      +0.50"},
      {"_,+#######.##", {-99.999}, ",    -100.00"},
      {"$$,###,###.##-", {1234.5}, "    $1,234.50 "},
      {"$$,###,###.##-", {-1234.5}, "    $1,234.50-"},
      {"$$,###,###.##-", {0.25}, "        $0.25 "},
      {"$$,###,###.##-", {1234567.89}, "$1,234,567.89 "},
      {"$$,###,###.##-", {12345678.9}, "%$12,345,678.90 "},
      {"#,###,###.##", {1234567.891}, "1,234,567.89"},
      {"#,###,###.##", {999.999}, "    1,000.00"},
      {"#,###,###.##", {-5}, "       -5.00"},
      {"#,###,###.##", {-1234567}, "%-1,234,567.00"},
      {"#,###,###.##", {12345678}, "%12,345,678.00"},
      {"######_,", {10595}, " 10595,"},
      {"######_,", {0}, "     0,"},
      {"######_,", {0.4}, "     0,"},
      {"######_,", {-0.4}, "    -0,"},
      {"######_,", {2.5}, "     3,"},
      {"######_,", {1234567}, "%1234567,"},
      {"_,+#######.###_,", {0.1055}, ",      +0.105,"},
      {"_,+#######.###_,", {-0.0005}, ",      -0.001,"},
      {"_,+#######.###_,", {-0.0525}, ",      -0.052,"},
      {"#,###,###.###-", {1234.5678}, "    1,234.568 "},
      {"#,###,###.###-", {-1234.5678}, "    1,234.568-"},
      {"#,###,###.###-", {-12345678}, "%12,345,678.000-"},
      {"#.###-", {1.5}, "1.500 "},
      {"#.###-", {12.3}, "%12.300 "},
      {"#.###-", {-1.5}, "1.500-"},
      {"#.###-", {0.1234}, "0.123 "},
      {"#.###-", {0.0005}, "0.001 "},
      {"#.###-", {9.9996}, "%10.000 "},
      {"##.###-", {12.3456}, "12.346 "},
      {"##.###-", {-0.5}, " 0.500-"},
      {"##,###.##-", {99999.99}, "99,999.99 "},
      {"##,###.##-", {100000}, "%100,000.00 "},
      {"##,###.##-", {-1234.5}, " 1,234.50-"},
      {"##,###.##-", {0}, "     0.00 "},
      {"####,###.##-", {123456.78}, " 123,456.78 "},
      {"####,###.##-", {1234567.8}, "%1,234,567.80 "},
      {"####,###.##-", {-50}, "      50.00-"},
      {"######.##-", {150000}, "150000.00 "},
      {"######.##-", {-2.5}, "     2.50-"},
      {"#######.##-", {1000000}, "1000000.00 "},
      {"#######.##-", {10000000}, "%10000000.00 "},
      {"_,+##.###", {12.3456}, ",+12.346"},
      {"_,+##.###", {0.105}, ", +0.105"},
      {"_,+##.###", {-0.25}, ", -0.250"},
      {"_,+##.###", {123.4}, ",%+123.400"},
      {"_,+###.###", {-1.23456}, ",  -1.235"},
      {"_,+###.###", {1234}, ",%+1234.000"},
      {"_,+#######.##_,+#######.##_,+#######.###_,+#######.###_,+#######.##",
       {1000, -2.5, 0.105, -0.0625, 12345678},
       ",   +1000.00,      -2.50,      +0.105,      -0.063,%+12345678.00"},
      {"_,+#######.##_,+#######.##_,", {1.005, 2.675}, ",      +1.00,      +2.67,"},
      {"_,+#######.##_,+#######.###_,", {100, 0.125}, ",    +100.00,      +0.125,"},
      {"_,+#######.###_,+#######.##", {-0.0005, 0.125}, ",      -0.001,      +0.13"},
      {"Page ###", {1}, "Page   1"},
      {"Page ###", {1234}, "Page %1234"},
      {"##,###.###-", {12345.6789}, "12,345.679 "},
      {"##,###.###-", {-0.5}, "     0.500-"},
      {"###.###-", {123.4567}, "123.457 "},
      {"###.###-", {-1000}, "%1000.000-"},
      {"###,###.##-", {1234.5}, "  1,234.50 "},
      {"###,###.##-", {999999.995}, "999,999.99 "},  // stored just below the half
      {"###,###.##-", {999999.999}, "%1,000,000.00 "},
      {"####,###.##- &  &", {1234.5, "ABC", "Fund"}, "   1,234.50  ABC  Fund"},
      {"####,###.###-", {-0.0625}, "       0.063-"},
      {"####,###.###-", {12345678}, "%12,345,678.000 "},
      {"######.###-", {1.0625}, "     1.063 "},
      {"######.###-", {2.0005}, "     2.001 "},
      {"######", {10595}, " 10595"},
      {"######", {123456}, "123456"},
      {"######", {-12345}, "-12345"},
      {"######", {3.5}, "     4"},
      {"######", {1234567}, "%1234567"},
      {"######", {-123456}, "%-123456"},
      {"###### Value Today         ", {42}, "    42 Value Today         "},
      {"###### & ", {7, "shares"}, "     7 shares "},
      {"###### ", {7}, "     7 "},
      {"##", {5}, " 5"},
      {"##", {-9}, "-9"},
      {"##", {99.5}, "%100"},
      {"##", {-10}, "%-10"},
      {"$$,###,###.##", {1234.5}, "    $1,234.50"},
      {"$$,###,###.##", {-1234.5}, "   -$1,234.50"},
      {"$$,###,###.##", {0}, "        $0.00"},
  });
}

// Rounding works on the stored value: 0.125 is exact and rounds up to 0.13, while 2.675 is stored
// just below the half and gives 2.67. In "#.##" the minus of -0.125 takes the only integer place,
// so the zero is dropped.
TEST(Picture, RoundsTheStoredValueWithHalvesAwayFromZero) {
  ExpectFormats({
      {"#.##", {0.125}, "0.13"},
      {"#.##", {-0.125}, "-.13"},
      {"#.##", {0.625}, "0.63"},
      {"#.##", {2.675}, "2.67"},
      {"#.#", {0.25}, "0.3"},
      {"#", {0.5}, "1"},
      {"##", {-0.5}, "-1"},
      {"#", {9.5}, "%10"},
      {"##.##", {-123.456}, "%-123.46"},
  });
}

// The sign follows the value even when it rounds to zero (-0.001 gives -0.00), but -0.0 counts as
// positive. In "#" the value -0.3 still prints "-0", which overflows one place.
TEST(Picture, PlacesSignsZerosAndDollarsInTheField) {
  ExpectFormats({
      {"+#######.##", {1000}, "   +1000.00"},
      {"+##.##", {-0.001}, " -0.00"},
      {"+##.##", {-0.0}, " +0.00"},
      {"##.##", {0.5}, " 0.50"},
      {"#.##", {-0.5}, "-.50"},
      {".##", {0.5}, ".50"},
      {".##", {1.5}, "%1.50"},
      {"#", {-0.3}, "%-0"},
      {"##.", {3.4}, " 3."},
      {"+$$##.##", {5}, "  +$5.00"},
      {"$$##.##", {-5}, " -$5.00"},
  });
}

// '_' makes '&', '#' and a blank literal. When items outnumber fields the picture starts over, and
// when items run out the output stops at the next field. A number in a '&' field is printed as
// NumberText does, and a text in a '#' field as the text itself.
TEST(Picture, WalksLiteralsFieldsAndItems) {
  ExpectFormats({
      {"_&_#_ ##", {5}, "&#  5"},
      {"##_", {5}, " 5_"},
      {"## ", {1, 2, 3}, " 1  2  3 "},
      {"Page ###", {}, "Page "},
      {"no fields", {1}, "no fields"},
      {"& owns ##", {"Ann", 3}, "Ann owns  3"},
      {"& only", {2.5}, " 2.5 only"},
      {"## items", {"many"}, "many items"},
  });
}

TEST(Picture, HandlesVeryLongFieldsAndHugeNumbers) {
  const std::string decimals(100, '#');
  // FormatPicture also takes a lone number; a hundred decimal places pad with zeros, and the
  // largest double prints all of its integer digits after the overflow mark.
  EXPECT_EQ(FormatPicture("#." + decimals, 0.5), "0.5" + std::string(99, '0'));
  EXPECT_EQ(FormatPicture("##.##", std::numeric_limits<double>::max()),
            "%17976931348623157081452742373170435679807056752584499659891747680315726078002853876"
            "058955863276687817154045895351438246423432132688946418276846754670353751698604991057"
            "655128207624549009038932894407586850845513394230458323690322294816580855933212334827"
            "4797826204144723168738177180919299881250404026184124858368.00");
}

// A field's width decides only its padding: every kind of field prints a number the same in a
// field of a few positions (the way most report fields are printed) as in one of fifty. The
// numbers are those a report holds: cents, shares to the thousandth, both signs, zero, values
// that round to zero, halves, and values near the limits of exact arithmetic.
TEST(Picture, AFieldsWidthChangesOnlyItsPadding) {
  // A fixed seed makes every run check the same numbers.
  std::mt19937_64 random(29);
  std::vector<double> numbers = {0.0,
                                 -0.0,
                                 0.004,
                                 -0.004,
                                 0.005,
                                 -0.0005,
                                 0.5,
                                 999.995,
                                 1234567.891,
                                 -1234567.891,
                                 4503599627370.4955,
                                 9.0e15,
                                 -9.0e15,
                                 1e-300};
  for (int i = 0; i < 600; ++i) {
    const double sign = random() % 2 == 0 ? 1 : -1;
    numbers.push_back(sign * static_cast<double>(random() % 1000000000) / 1000);
    // Integers below 2^20 scaled by 2^-30 through 2^9 are exact binary fractions.
    numbers.push_back(sign * std::ldexp(static_cast<double>(random() % (1u << 20)),
                                        static_cast<int>(random() % 40) - 30));
  }
  const std::vector<std::string> leads = {"", "+", "$$", "+$$"};
  for (const std::string& lead : leads) {
    for (const bool commas : {false, true}) {
      for (const std::string point : {"", ".", ".#", ".##", ".###", ".####"}) {
        for (const std::string trail : {"", "-"}) {
          const auto field = [&](int digits) {
            std::string positions(static_cast<size_t>(digits), '#');
            // The second position becomes a comma, which turns on grouping for the whole integer
            // part.
            if (commas) positions.replace(1, 1, ",");
            return lead + positions + point + trail;
          };
          // 24 positions hold every number here, 9e15 with its minus and five commas taking 22, so
          // neither field overflows and only the padding may differ.
          const std::string narrow = field(24);
          const std::string wide = field(50);
          for (const double x : numbers) {
            std::string a = FormatPicture(narrow, x);
            std::string b = FormatPicture(wide, x);
            a.erase(0, a.find_first_not_of(' '));
            b.erase(0, b.find_first_not_of(' '));
            ASSERT_EQ(a, b) << x << " through \"" << narrow << "\"";
          }
        }
      }
    }
  }
}

// The decimal a number prints as, worked out from its exact expansion: the correctly rounded
// value at `decimals` places, a half rounded away from zero. Positive numbers only.
std::string ExactlyRounded(double x, int decimals) {
  // A double's exact decimal expansion has at most 1074 places after the point, so 1100 places
  // show it whole; 1500 characters also leave room for the 309 integer digits of the largest
  // double.
  std::vector<char> full(1500);
  std::snprintf(full.data(), full.size(), "%.1100f", x);
  std::string exact(full.data());
  // Without trailing zeros, the length after the point is the number of places the value really
  // needs.
  exact.erase(exact.find_last_not_of('0') + 1);
  const size_t point = exact.find('.');
  // A tie exists only when the expansion ends one place past the rounding position with a 5. Then
  // the next double up is printed instead, which lies just above the half and rounds away from
  // zero whatever rule snprintf uses for exact ties. For example, 0.125 to two places has three
  // places ending in 5 and gives 0.13. Because the step is toward infinity, this only works for
  // positive numbers.
  const bool half =
      exact.size() - point - 1 == static_cast<size_t>(decimals) + 1 && exact.back() == '5';
  std::vector<char> text(1500);
  std::snprintf(text.data(), text.size(), "%.*f", decimals,
                half ? std::nextafter(x, std::numeric_limits<double>::infinity()) : x);
  return text.data();
}

TEST(Picture, EveryNumberPrintsAsItsExactValueRounded) {
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> numbers = {0.0005,
                                 0.0015,
                                 1.0005,
                                 2.5,
                                 0.5,
                                 1e-5,
                                 0.125,
                                 9.9995,
                                 999999.9995,
                                 4503599627370.4955,
                                 9007199254740.991};
  for (int i = 0; i < 20000; ++i) {
    // Scales run from 10^-4 to 10^11, so twenty positions never overflow.
    const double scale = std::pow(10.0, static_cast<int>(random() % 16) - 4);
    numbers.push_back(unit(random) * scale);
    // Whole numbers over 2000 are multiples of 0.0005, which gives ties at the third decimal place
    // and numbers that are whole cents.
    numbers.push_back(static_cast<double>(random() % 100000000) / 2000);  // halves and cents
  }
  for (int decimals = 0; decimals <= 4; ++decimals) {
    const std::string picture = std::string(20, '#') + (decimals > 0 ? "." : "") +
                                std::string(static_cast<size_t>(decimals), '#');
    for (const double x : numbers) {
      std::string shown = FormatPicture(picture, x);
      shown.erase(0, shown.find_first_not_of(' '));
      ASSERT_EQ(shown, ExactlyRounded(x, decimals)) << x << " to " << decimals;
    }
  }
}

}  // namespace
}  // namespace kestra::values

namespace kestra::values {
namespace {

// One number field worked out from the rules in picture.h on the exact decimal, one step at a
// time: what every way of printing a field must agree with.
struct FieldShape {
  // Each flag maps to one piece of the picture that Picture() builds: '+' before '$$', then the
  // positions, the point and its decimals, and the trailing '-'.
  bool plus = false;
  bool dollar = false;
  bool commas = false;
  int digits = 1;      // '#' and ',' positions before the point
  int decimals = -1;   // -1: no point
  bool minus = false;  // trailing sign
  std::string Picture() const {
    std::string positions(static_cast<size_t>(digits), '#');
    if (commas) positions[1] = ',';  // anywhere after the first position
    std::string text = std::string(plus ? "+" : "") + (dollar ? "$$" : "") + positions;
    if (decimals >= 0) text += "." + std::string(static_cast<size_t>(decimals), '#');
    return minus ? text + "-" : text;
  }
};

// `exact` is ExactlyRounded(|x|, the field's decimals).
std::string ReferenceField(const FieldShape& shape, double x, const std::string& exact) {
  // The sign comes from x, so -0.0 counts as positive, while -0.0004 stays negative after rounding
  // to zero.
  const bool negative = x < 0;
  const int decimals = std::max(shape.decimals, 0);
  const size_t point = exact.find('.');
  std::string integer = exact.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : exact.substr(point + 1);
  if (integer == "0") integer.clear();
  std::string grouped;
  for (size_t i = 0; i < integer.size(); ++i) {
    if (shape.commas && i > 0 && (integer.size() - i) % 3 == 0) grouped += ',';
    grouped += integer[i];
  }
  std::string prefix;
  if (shape.plus) {
    prefix = negative ? "-" : "+";
  } else if (negative && !shape.minus) {
    prefix = "-";
  }
  if (shape.dollar) prefix += '$';
  const size_t width =
      static_cast<size_t>(shape.digits) + (shape.plus ? 1 : 0) + (shape.dollar ? 2 : 0);
  // The leading zero comes back only when the prefix leaves room or there are no decimals: in
  // "#.##", -0.125 fills its one place with the minus and prints "-.13".
  if (integer.empty() && (prefix.size() < width || decimals == 0)) grouped = "0";
  std::string body = prefix + grouped;
  body = body.size() > width ? "%" + body : std::string(width - body.size(), ' ') + body;
  if (shape.decimals >= 0) body += "." + fraction;
  if (shape.minus) body += negative ? "-" : " ";
  return body;
}

// Every kind of field, narrow ones that overflow included, against the rules worked out step
// by step: the numbers a report holds (cents, shares to the thousandth, both signs, values that
// round to zero or to a carry, halves) and numbers at the edges (huge, tiny, the largest exact
// integers).
TEST(Picture, EveryFieldFollowsItsRules) {
  std::mt19937_64 random(41);
  std::vector<double> numbers = {0.0,
                                 -0.0,
                                 0.0004,
                                 -0.0004,
                                 0.0005,
                                 -0.0005,
                                 0.5,
                                 -0.5,
                                 0.995,
                                 9.995,
                                 99.9995,
                                 999999.995,
                                 1e-300,
                                 -1e-300,
                                 1e15,
                                 -1e15,
                                 9.0e15,
                                 9007199254740991.0,
                                 9007199254740992.0,
                                 9007199254740993.0 * 2,
                                 1e17,
                                 -1e17,
                                 1e22,
                                 123456789.125,
                                 -0.125,
                                 2.675};
  for (int i = 0; i < 400; ++i) {
    const double sign = random() % 2 == 0 ? 1 : -1;
    // Amounts below ten million carry thousandths, and the halves line gives ties at the fourth
    // place.
    numbers.push_back(sign * static_cast<double>(random() % 10000000000) / 1000);
    numbers.push_back(sign * static_cast<double>(random() % 200000) / 2000);  // halves
    // Exact binary fractions with exponents from -50 to 19 reach both tiny values and integers
    // past 2^53.
    numbers.push_back(sign * std::ldexp(static_cast<double>(random() % (1u << 30)),
                                        static_cast<int>(random() % 70) - 50));
  }
  std::vector<FieldShape> shapes;
  for (int digits : {1, 2, 3, 6, 7, 10, 18}) {
    for (int decimals : {-1, 0, 1, 2, 3, 4}) {
      // Bit 1 is '+', 2 '$$', 4 commas, 8 the trailing '-'; commas are skipped for one-position
      // fields because the comma replaces the second position.
      for (int flags = 0; flags < 16; ++flags) {
        const bool commas = (flags & 4) != 0;
        if (commas && digits == 1) continue;
        shapes.push_back(
            {(flags & 1) != 0, (flags & 2) != 0, commas, digits, decimals, (flags & 8) != 0});
      }
    }
  }
  // The rounded digits are worked out once for each decimals count and shared by all shapes;
  // pictures with no point and those with ".", at decimals -1 and 0, share index 0.
  std::vector<std::vector<std::string>> exact(5);  // by decimals, as numbers
  for (int decimals = 0; decimals < 5; ++decimals) {
    for (const double x : numbers)
      exact[decimals].push_back(ExactlyRounded(std::fabs(x), decimals));
  }
  for (const FieldShape& shape : shapes) {
    const std::string text = shape.Picture();
    // The picture is parsed once per shape and reused for every number, so the check goes through
    // AppendPicture with a parsed Picture and not through FormatPicture.
    const Picture picture(text);
    const std::vector<std::string>& rounded = exact[std::max(shape.decimals, 0)];
    for (size_t i = 0; i < numbers.size(); ++i) {
      std::string shown;
      AppendPicture(shown, picture, numbers[i]);
      ASSERT_EQ(shown, ReferenceField(shape, numbers[i], rounded[i]))
          << numbers[i] << " through \"" << text << "\"";
    }
  }
}

}  // namespace
}  // namespace kestra::values
