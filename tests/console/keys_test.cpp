/*
 * Checks the key-code helpers (Alt, function and Ctrl keys and what counts as a character key) and
 * MakeAttribute's packing of old colour numbers into an attribute byte.
 */
#include "console/keys.h"

#include <gtest/gtest.h>

#include "console/attribute.h"

namespace kestra::console {
namespace {

TEST(Keys, AltKeysUseTheLetterScanCodes) {
  struct Case {
    char character;
    int code;
  };
  // Upper and lower case letters share a code; punctuation and space give 0.
  for (const Case c :
       {Case{'A', 0x1E00}, Case{'a', 0x1E00}, Case{'Q', 0x1000}, Case{'P', 0x1900},
        Case{'L', 0x2600}, Case{'Z', 0x2C00}, Case{'m', 0x3200}, Case{'F', 0x2100},
        Case{'X', 0x2D00}, Case{'1', 0x7800}, Case{'0', 0x8100}, Case{'-', 0}, Case{' ', 0}}) {
    EXPECT_EQ(AltKey(c.character), c.code) << c.character;
  }
  // Only upper case comes back, since 'a' and 'A' share one code.
  for (char c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(AltKeyCharacter(AltKey(c)), c) << c;
  for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(AltKeyCharacter(AltKey(c)), c) << c;
  // Codes AltKey never makes give no character, including 0x1E01, one past Alt-A's code.
  for (int code : {0, 65, kPageUp, kEnter, kF10, 0x1E01}) {
    EXPECT_EQ(AltKeyCharacter(code), std::nullopt) << code;
  }
}

TEST(Keys, FunctionAndControlKeys) {
  EXPECT_EQ(FunctionKey(1), 0x3B00);
  EXPECT_EQ(FunctionKey(10), 0x4400);
  // F11 and F12 do not follow on from F10's code.
  EXPECT_EQ(FunctionKey(11), 0x8500);
  EXPECT_EQ(FunctionKey(12), 0x8600);
  EXPECT_EQ(CtrlKey('X'), 24);
  EXPECT_EQ(CtrlKey('a'), 1);
  EXPECT_TRUE(IsCharacterKey(' '));
  // Bytes above 127 count as characters, but 127 does not.
  EXPECT_TRUE(IsCharacterKey(0xC4));
  EXPECT_FALSE(IsCharacterKey(127));
  EXPECT_FALSE(IsCharacterKey(kEnter));
  EXPECT_FALSE(IsCharacterKey(kLeft));
}

TEST(Attributes, ColoursByTheOldNumbers) {
  struct Case {
    int fore, back;
    Attribute expected;
  };
  // Foreground 16-31 adds blink (16 on 0 gives 0x80), colours wrap past their range (32 on 8 gives
  // 0x00), and -1 on -1 gives 0xFF.
  for (const Case c :
       {Case{7, 0, 0x07}, Case{0, 7, 0x70}, Case{15, 1, 0x1F}, Case{16, 0, 0x80}, Case{31, 7, 0xFF},
        Case{32, 8, 0x00}, Case{40, 9, 0x18}, Case{-1, -1, 0xFF}}) {
    EXPECT_EQ(MakeAttribute(c.fore, c.back), c.expected) << c.fore << " on " << c.back;
  }
  EXPECT_EQ(ForegroundOf(0x9E), 14);
  EXPECT_EQ(BackgroundOf(0x9E), 1);
  EXPECT_TRUE(BlinksIn(0x9E));
}

}  // namespace
}  // namespace kestra::console
