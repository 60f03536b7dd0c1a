// The terminal's replies on what it can show, picked out of its input.
#include "terminal/terminal_query.h"

#include <gtest/gtest.h>

namespace kestra::terminal {
namespace {

// The device-attributes reply counts only when complete (`answered`), and sixel only when 4 is one
// of the attributes after the first number, the terminal's class. Cell size comes from
// `"\033[6;h;wt"`, so `"6;20;10"` gives `CellPixels{10, 20}`. A zero size is not taken and stays
// in `other`. Everything else is kept in order in `other`, so `"ab…x"` gives `"abx"`.
TEST(ParseTerminalReplies, FindsSixelCellSizeAndKeysTypedMeanwhile) {
  struct Case {
    const char* input;
    bool answered;
    bool sixel;
    std::optional<CellPixels> cell;
    std::string other;
  };
  const Case cases[] = {
      {"\033[?62;4;22c", true, true, std::nullopt, ""},
      {"\033[6;20;10t\033[?63;1;2;4;6;9;15;22c", true, true, CellPixels{10, 20}, ""},
      {"\033[?64;1;2;6;9;15;18;21;22c", true, false, std::nullopt, ""},
      {"\033[?1;2c", true, false, std::nullopt, ""},
      {"\033[?14;44c", true, false, std::nullopt, ""},  // 14 and 44 are not 4
      {"\033[?4c", true, false, std::nullopt, ""},      // the terminal's class, no attribute
      {"ab\033[6;16;8t\033[?62;4cx", true, true, CellPixels{8, 16}, "abx"},
      {"\033[?62;4", false, false, std::nullopt, "\033[?62;4"},  // not all there yet
      {"\033[6;0;0t\033[?6c", true, false, std::nullopt, "\033[6;0;0t"},
      {"\033[A", false, false, std::nullopt, "\033[A"},
      {"", false, false, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const TerminalReplies r = ParseTerminalReplies(c.input);
    // Drops a leading ESC so failure messages stay printable.
    const std::string shown = std::string(c.input).substr(c.input[0] == '\033' ? 1 : 0);
    EXPECT_EQ(r.answered, c.answered) << shown;
    EXPECT_EQ(r.sixel, c.sixel) << shown;
    EXPECT_EQ(r.cell, c.cell) << shown;
    EXPECT_EQ(r.other, c.other) << shown;
  }
}

}  // namespace
}  // namespace kestra::terminal
