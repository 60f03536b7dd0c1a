/*
 * Table-driven tests of EditField on its own: each case builds a field from a visible width, a
 * maximum length and starting text, then feeds its keys to HandleKey. It compares the resulting
 * text, the cursor index and the visible slice padded with blanks. A second test checks that keys
 * the field does not edit are declined and change nothing.
 */
#include "toolbox/edit_field.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/keys.h"

namespace kestra::toolbox {
namespace {

using namespace kestra::console;

// shown is exactly visible characters long, and cursor counts characters into text, not columns on
// screen.
struct Case {
  const char* name;
  int visible;
  int maxLength;
  const char* start;
  std::vector<int> keys;
  const char* text;
  int cursor;
  const char* shown;
};

// Each character becomes its own key code, so typed text can be joined with special keys.
std::vector<int> Typed(std::string_view text) {
  return std::vector<int>(text.begin(), text.end());
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(EditField, EditsByKeySequences) {
  const Case cases[] = {
      {"typing appends", 9, 8, "", Typed("fund1"), "fund1", 5, "fund1    "},
      {"stops at the maximum", 9, 8, "", Typed("ABCDEFGHIJ"), "ABCDEFGH", 8, "ABCDEFGH "},
      {"inserts at the cursor", 9, 8, "ac", {kLeft, 'b'}, "abc", 2, "abc      "},
      {"home then type", 9, 8, "23", Join({kHome}, Typed("1")), "123", 1, "123      "},
      {"overwrite after Ins", 9, 8, "abcd", {kHome, kInsert, 'X', 'Y'}, "XYcd", 2, "XYcd     "},
      {"overwrite appends at the end", 9, 8, "ab", {kInsert, 'c'}, "abc", 3, "abc      "},
      {"backspace", 9, 8, "abcd", {kLeft, kBackspace}, "abd", 2, "abd      "},
      {"backspace at the start", 9, 8, "ab", {kHome, kBackspace}, "ab", 0, "ab       "},
      {"delete", 9, 8, "abcd", {kHome, kDelete, kRight, kDelete}, "bd", 1, "bd       "},
      {"delete at the end", 9, 8, "ab", {kDelete}, "ab", 2, "ab       "},
      {"left stops at 0", 9, 8, "ab", {kLeft, kLeft, kLeft}, "ab", 0, "ab       "},
      {"right stops at the end", 9, 8, "ab", {kHome, kRight, kRight, kRight}, "ab", 2, "ab       "},
      {"insert refused when full", 5, 4, "abcd", {kHome, 'x'}, "abcd", 0, "abcd "},
      {"scrolls right with the cursor", 5, 20, "", Typed("abcdefgh"), "abcdefgh", 8, "efgh "},
      {"scrolls back on Home", 5, 20, "abcdefgh", {kHome}, "abcdefgh", 0, "abcde"},
      {"scrolls left one at a time",
       5,
       20,
       "abcdefgh",
       {kLeft, kLeft, kLeft, kLeft, kLeft, kLeft},
       "abcdefgh",
       2,
       "cdefg"},
      {"start text cut to the maximum", 9, 3, "abcdef", {}, "abc", 3, "abc      "},
      {"code page 437 characters", 9, 8, "", {0x82, 0xC4}, "\x82\xC4", 2, "\x82\xC4       "},
  };
  // To trace scrolling left: a width-5 field starting with abcdefgh has its cursor at 8 and shows
  // efgh. Left to 7, 6, 5 and 4 keeps that view, then 3 and 2 each scroll it by one, showing
  // cdefg.
  for (const Case& c : cases) {
    EditField field(c.visible, c.maxLength, c.start);
    // HandleKey reports true for every key in these cases, including refused ones such as a
    // character when the field is full or Backspace at the start.
    for (int key : c.keys) EXPECT_TRUE(field.HandleKey(key)) << c.name << " key " << key;
    EXPECT_EQ(field.text(), c.text) << c.name;
    EXPECT_EQ(field.cursor(), c.cursor) << c.name;
    EXPECT_EQ(field.Visible(), c.shown) << c.name;
    EXPECT_GE(field.CursorColumn(), 0) << c.name;
    EXPECT_LT(field.CursorColumn(), c.visible) << c.name;
  }
}

TEST(EditField, LeavesOtherKeysAlone) {
  EditField field(9, 8, "abc");
  for (int key : {kUp, kDown, kEnter, kEscape, kTab, kShiftTab, kPageUp, kF10, 127}) {
    EXPECT_FALSE(field.HandleKey(key)) << key;
  }
  EXPECT_EQ(field.text(), "abc");
}

}  // namespace
}  // namespace kestra::toolbox
