/*
 * Tests text helpers: word wrapping, ASCII-only case changes, trimming of named blank bytes, and
 * padding to a width. The case tables run each input through the int, char and string forms, or
 * the copying and view forms, so the variants are checked against the same expectations.
 */
#include "values/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kestra::values {
namespace {

// A word longer than the width is cut into width-sized pieces, and the leftover piece can share a
// line: "abcdefghijkl xy" at 5 gives "abcde", "fghij", "kl xy". Inner runs of spaces stay, while
// spaces at the ends and at a break are dropped.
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
  // Codes above 255 pass through whole even when their low byte is a small letter, e.g. 0x3861
  // ends in 'a' but stays 0x3861.
  const Case cases[] = {
      {'a', 'A'},       {'m', 'M'},       {'z', 'Z'},       {'A', 'A'},
      {'Z', 'Z'},       {'0', '0'},       {' ', ' '},       {'`', '`'},    // the codes beside a-z
      {'{', '{'},       {0x82, 0x82},     {0xA4, 0xA4},     {0xFF, 0xFF},  // code page 437 letters
      {0x1E00, 0x1E00}, {0x2100, 0x2100}, {0x4800, 0x4800},                // Alt+A, Alt+F, Up
      {0x0F00, 0x0F00}, {0x3861, 0x3861},  // extended keys, whatever their low byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpperAscii(c.code), c.expected) << "code " << c.code;
    // The char form is only checked for byte-sized codes, where the narrowing cast keeps the
    // value.
    if (c.code < 256) {
      EXPECT_EQ(UpperAscii(static_cast<char>(c.code)), static_cast<char>(c.expected))
          << "byte " << c.code;
    }
  }
  EXPECT_EQ(UpperAscii(std::string("fund1.abc \x82t\xE9")), "FUND1.ABC \x82T\xE9");
}

TEST(LowerAscii, MakesOnlyTheLettersAToZSmall) {
  EXPECT_EQ(LowerAscii('A'), 'a');
  EXPECT_EQ(LowerAscii('Z'), 'z');
  EXPECT_EQ(LowerAscii('@'), '@');  // the codes beside A-Z
  EXPECT_EQ(LowerAscii('['), '[');
  EXPECT_EQ(LowerAscii('\x80'), '\x80');  // code page 437's capital C cedilla stays
  EXPECT_EQ(LowerAscii(std::string("FUND1.ABC \x80\x90Z")), "fund1.abc \x80\x90z");
}

// Only the bytes named count as blanks: by default the space alone, so a tab, code page 437's
// non-breaking space (0xFF) and its letters stay.
TEST(Trimming, TakesOffOnlyTheNamedBlanks) {
  struct Case {
    std::string text;
    std::string_view blanks;
    std::string left, right, both;
  };
  const Case cases[] = {
      {"", kBlanks, "", "", ""},
      {"   ", kBlanks, "", "", ""},
      {"  a b  ", kBlanks, "a b  ", "  a b", "a b"},
      {"\tFUND \t", kBlanks, "\tFUND \t", "\tFUND \t", "\tFUND \t"},
      {"\tFUND \t", " \t", "FUND \t", "\tFUND", "FUND"},
      {" \xFF\x82t\xE9\xFF ", kBlanks, "\xFF\x82t\xE9\xFF ", " \xFF\x82t\xE9\xFF",
       "\xFF\x82t\xE9\xFF"},
      {std::string("ab \xFF\0 ", 6), std::string_view(" \xFF\0", 3), std::string("ab \xFF\0 ", 6),
       "ab", "ab"},
      {"x\r\n", " \t\r\n", "x\r\n", "x", "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimLeft(c.text, c.blanks), c.left) << "text \"" << c.text << '"';
    EXPECT_EQ(TrimRight(c.text, c.blanks), c.right) << "text \"" << c.text << '"';
    EXPECT_EQ(Trimmed(c.text, c.blanks), c.both) << "text \"" << c.text << '"';
    EXPECT_EQ(TrimLeftView(c.text, c.blanks), c.left) << "text \"" << c.text << '"';
    EXPECT_EQ(TrimRightView(c.text, c.blanks), c.right) << "text \"" << c.text << '"';
    EXPECT_EQ(TrimmedView(c.text, c.blanks), c.both) << "text \"" << c.text << '"';
    // IsBlank must agree with a full trim coming out empty.
    EXPECT_EQ(IsBlank(c.text, c.blanks), c.both.empty()) << "text \"" << c.text << '"';
  }
}

TEST(Aligning, PadsUpToTheWidthAndKeepsALongerTextWhole) {
  // Aligned forms pad with spaces and return a text already at or beyond the width unchanged.
  EXPECT_EQ(LeftAligned("ab", 5), "ab   ");
  EXPECT_EQ(RightAligned("ab", 5), "   ab");
  EXPECT_EQ(LeftAligned("abcdef", 3), "abcdef");
  EXPECT_EQ(RightAligned("abcdef", 3), "abcdef");
  EXPECT_EQ(LeftAligned("", 2), "  ");
  EXPECT_EQ(RightAligned("abc", 3), "abc");
  // Padded cuts where the aligned forms keep the text whole.
  EXPECT_EQ(Padded("abcdef", 3), "abc");
  EXPECT_EQ(Padded("ab", 4), "ab  ");
}

}  // namespace
}  // namespace kestra::values
