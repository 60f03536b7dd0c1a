// The chart's text font: 5 x 7 pixel glyphs for the printable ASCII characters, drawn in a
// 6 x 8 character cell (a column and a row of space to the right and below).
#pragma once

#include <array>
#include <cstdint>

namespace kestra::charts {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kCharWidth = 6;
inline constexpr int kCharHeight = 8;

// Seven rows, top first; bit 4 of a row is its leftmost pixel. Characters outside blank to "~"
// are drawn as "?".
const std::array<uint8_t, kGlyphHeight>& GlyphRows(unsigned char c);

}  // namespace kestra::charts
