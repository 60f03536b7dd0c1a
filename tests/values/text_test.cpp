#include "values/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestra::values {
namespace {

TEST(WrapWords, WrapsAtWordsAndCutsLongWords) {
  EXPECT_EQ(WrapWords("one two three four", 9),
            (std::vector<std::string>{"one two", "three", "four"}));
  EXPECT_EQ(WrapWords("abcdefghijkl xy", 5), (std::vector<std::string>{"abcde", "fghij", "kl xy"}));
  EXPECT_EQ(WrapWords("  spaced   out  ", 20), (std::vector<std::string>{"spaced   out"}));
  EXPECT_EQ(WrapWords("end.  Next", 6), (std::vector<std::string>{"end.", "Next"}));
  EXPECT_TRUE(WrapWords("", 5).empty());
}

TEST(UpperAscii, CapitalisesOnlyTheLettersAToZ) {
  struct Case {
    int code;
    int expected;
  };
  const Case cases[] = {
      {'a', 'A'},       {'m', 'M'},       {'z', 'Z'},       {'A', 'A'},
      {'Z', 'Z'},       {'0', '0'},       {' ', ' '},       {'`', '`'},    // the codes beside a-z
      {'{', '{'},       {0x82, 0x82},     {0xA4, 0xA4},     {0xFF, 0xFF},  // code page 437 letters
      {0x1E00, 0x1E00}, {0x2100, 0x2100}, {0x4800, 0x4800},                // Alt+A, Alt+F, Up
      {0x0F00, 0x0F00}, {0x3861, 0x3861},  // extended keys, whatever their low byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpperAscii(c.code), c.expected) << "code " << c.code;
    if (c.code < 256) {
      EXPECT_EQ(UpperAscii(static_cast<char>(c.code)), static_cast<char>(c.expected))
          << "byte " << c.code;
    }
  }
  EXPECT_EQ(UpperAscii(std::string("fund1.abc \x82t\xE9")), "FUND1.ABC \x82T\xE9");
}

}  // namespace
}  // namespace kestra::values
