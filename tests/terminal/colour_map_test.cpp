/*
 * Tests how PC text attributes become terminal cell styles. AnsiColour renumbers the colours,
 * StyleOf picks a pair number, colours and flags for a colour depth, ColoursOfPair maps a pair
 * number back to its colours, and DepthFor picks the depth from what the terminal reports.
 */
#include "terminal/colour_map.h"

#include <gtest/gtest.h>

#include <set>

namespace kestra::terminal {
namespace {

using console::MakeAttribute;

TEST(ColourMap, PcColoursBecomeAnsiColours) {
  // PC: black blue green cyan red magenta brown white; ANSI: black red green yellow blue magenta
  // cyan white.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  // PC colours 8 to 15 map to 8 plus the mapping of PC colours 0 to 7.
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColour(pc), ansi[pc]) << "PC colour " << pc;
}

TEST(ColourMap, StylesForEachDepth) {
  struct Case {
    int fore, back;
    ColourDepth depth;
    bool canBlink;
    CellStyle expected;
  };
  // The fields after the two colours are bold, dim, blink and reverse. At 16 colours the pair is
  // back * 16 + fore in PC numbers, XOR 7: 15 on 1 gives 31 ^ 7 = 24, and 7 on 0 gives 0. At 8
  // colours it is back * 8 + fore mod 8, XOR 7, with bright foregrounds in bold. Foreground 20 is
  // 16 + 4 and blinks only when canBlink is true. Monochrome always uses 7 on 0, with bold for
  // bright, dim for 8, and reverse for background 7.
  const Case cases[] = {
      // 16 colours: ANSI numbers, the pair numbered so that white on black is pair 0.
      {7, 0, ColourDepth::k16, true, {0, 7, 0, false, false, false, false}},
      {15, 1, ColourDepth::k16, true, {(16 + 15) ^ 7, 15, 4, false, false, false, false}},
      {0, 7, ColourDepth::k16, true, {(7 * 16) ^ 7, 0, 7, false, false, false, false}},
      {20, 1, ColourDepth::k16, true, {(16 + 4) ^ 7, 1, 4, false, false, true, false}},
      {20, 1, ColourDepth::k16, false, {(16 + 4) ^ 7, 1, 4, false, false, false, false}},
      // 8 colours: bright foregrounds in bold.
      {14, 1, ColourDepth::k8, true, {(8 + 6) ^ 7, 3, 4, true, false, false, false}},
      {7, 0, ColourDepth::k8, true, {0, 7, 0, false, false, false, false}},
      {8, 7, ColourDepth::k8, true, {(56 + 0) ^ 7, 0, 7, true, false, false, false}},
      // Monochrome.
      {7, 0, ColourDepth::kNone, true, {0, 7, 0, false, false, false, false}},
      {0, 7, ColourDepth::kNone, true, {0, 7, 0, false, false, false, true}},
      {7, 1, ColourDepth::kNone, true, {0, 7, 0, false, false, false, false}},
      {15, 0, ColourDepth::kNone, true, {0, 7, 0, true, false, false, false}},
      {8, 0, ColourDepth::kNone, true, {0, 7, 0, false, true, false, false}},
      // A greyed menu item: reversed like the other items, and dim; not like the highlight (7
      // on 0, plain).
      {8, 7, ColourDepth::kNone, true, {0, 7, 0, false, true, false, true}},
      {31, 0, ColourDepth::kNone, true, {0, 7, 0, true, false, true, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StyleOf(MakeAttribute(c.fore, c.back), c.depth, c.canBlink), c.expected)
        << c.fore << " on " << c.back << " at depth " << static_cast<int>(c.depth);
  }
}

TEST(ColourMap, EveryColourPairHasItsOwnNumber) {
  for (const ColourDepth depth : {ColourDepth::k16, ColourDepth::k8}) {
    const int foregrounds = depth == ColourDepth::k16 ? 16 : 8;
    std::set<int> pairs;
    for (int back = 0; back < 8; ++back) {
      for (int fore = 0; fore < foregrounds; ++fore) {
        const CellStyle style = StyleOf(MakeAttribute(fore, back), depth, false);
        ASSERT_GE(style.pair, 0);
        ASSERT_LT(style.pair, PairCount(depth));
        pairs.insert(style.pair);
        const PairColours colours = ColoursOfPair(style.pair, depth);
        EXPECT_EQ(colours.foreground, style.foreground) << fore << " on " << back;
        EXPECT_EQ(colours.background, style.background) << fore << " on " << back;
      }
    }
    // Every pair number is below PairCount, ColoursOfPair gives back the style's own colours, and
    // the distinct numbers used fill 0 to PairCount - 1.
    EXPECT_EQ(static_cast<int>(pairs.size()), PairCount(depth));
  }
}

TEST(ColourMap, DepthFollowsWhatTheTerminalOffers) {
  // A false first argument gives monochrome whatever the counts. 16 colours with only 64 pairs
  // falls back to 8-colour depth, and 8 colours with 32 pairs falls back to monochrome.
  EXPECT_EQ(DepthFor(true, 256, 65536), ColourDepth::k16);
  EXPECT_EQ(DepthFor(true, 16, 256), ColourDepth::k16);
  EXPECT_EQ(DepthFor(true, 8, 64), ColourDepth::k8);
  EXPECT_EQ(DepthFor(true, 16, 64), ColourDepth::k8);
  EXPECT_EQ(DepthFor(true, 8, 32), ColourDepth::kNone);
  EXPECT_EQ(DepthFor(false, 256, 256), ColourDepth::kNone);
  EXPECT_EQ(DepthFor(true, 2, 2), ColourDepth::kNone);
}

}  // namespace
}  // namespace kestra::terminal
