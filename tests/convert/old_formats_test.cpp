/*
 * Converts single old-format transaction records with ReformatTransaction. A 3.0 date stored as a
 * single-precision yymmdd number becomes a little-endian int32 that includes the century. A date
 * too large for a whole number, NaN or infinity fails with kOverflow. A zero price of either sign
 * means the amount is money taken out.
 */
#include "convert/old_formats.h"

#include <gtest/gtest.h>

#include "convert/error_text.h"
#include "support/temp_dir.h"

namespace kestra::convert {
namespace {

using testing::FromHex;
using testing::ToHex;

// A live 3.0 transaction whose date field holds the given single-precision bytes.
std::string Transaction30(const char* dateHex) {
  // Layout: a 2-byte word, the 4-byte date, two zero bytes, the 9-character description and three
  // 8-byte fields.
  return FromHex("01 00") + FromHex(dateHex) + FromHex("00 00") + "Purchase " +
         FromHex("00 00 00 00 00 00 39 40 | 00 00 00 00 00 00 24 40 | 00 00 00 00 00 00 04 40");
}

TEST(OldFormatsTest, Version30DatesGainTheCenturyInDoublePrecision) {
  struct Case {
    const char* yymmdd;  // single
    const char* stored;  // int32
    const char* what;
  };
  const Case cases[] = {
      {"00 00 ca 42", "25 eb 21 01", "101 gives 19000101"},
      {"f0 ff 71 49", "bf 0a 31 01", "991231 gives 19991231"},
      {"f0 3b 68 49", "7f 6e 30 01", "951231 gives 19951231, not 19951232"},
      {"00 04 57 49", "00 5b 2f 01", "880704 gives 19880704"},
      {"00 40 fa 43", "b4 ec 21 01", "500.5 gives 19000500 (halves to even)"},
      {"f8 ff 71 49", "c0 0a 31 01", "991231.5 gives 19991232 (halves to even)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto converted = ReformatTransaction(OldVersion::k30, Transaction30(c.yymmdd));
    ASSERT_TRUE(converted.ok());
    const std::string bytes(converted->begin(), converted->end());
    // The converted date sits at bytes 2 to 5. Each case's description gives the single value and
    // the yyyymmdd it must produce, ties rounding to even.
    EXPECT_EQ(ToHex(bytes.substr(2, 4)), ToHex(FromHex(c.stored)));
  }
}

TEST(OldFormatsTest, AVersion30DateBeyondAWholeNumberIsAnOverflow) {
  for (const char* date : {"ca f2 49 71", "00 00 c0 7f", "00 00 80 ff"}) {  // 1e30, NaN, -inf
    SCOPED_TRACE(date);
    auto converted = ReformatTransaction(OldVersion::k30, Transaction30(date));
    ASSERT_FALSE(converted.ok());
    EXPECT_EQ(converted.error(), kOverflow);
    EXPECT_EQ(ErrorText(converted.error()), "Overflow");
  }
}

TEST(OldFormatsTest, AZeroPriceOfEitherSignCountsAsNoPrice) {
  // -0 equals 0: the amount of such a record is money taken out.
  const std::string old = FromHex("04 00 f5 1b 30 01 00 00") + "Dividend " +
                          FromHex("00 00 00 00 00 00 29 40 | 00 00 00 00 00 00 00 80") +
                          FromHex("00 00 00 00 00 00 00 00");
  auto converted = ReformatTransaction(OldVersion::k4x, old);
  ASSERT_TRUE(converted.ok());
  const std::string bytes(converted->begin(), converted->end());
  // Only the amount's sign bit changes (last byte 40 becomes c0). The -0 price bytes at offset 25
  // are copied unchanged.
  EXPECT_EQ(ToHex(bytes.substr(17, 8)), "00 00 00 00 00 00 29 c0");
  EXPECT_EQ(ToHex(bytes.substr(25, 8)), "00 00 00 00 00 00 00 80");  // the price is kept as it was
}

}  // namespace
}  // namespace kestra::convert
