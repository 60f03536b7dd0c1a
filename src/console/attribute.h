// A cell's attribute byte, laid out as on the PC text screen:
//
//   bit 7    blink
//   bits 6-4 background colour 0-7
//   bits 3-0 foreground colour 0-15
//
// Colours are numbered in PC order (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 white, 8-15 the bright ones). Programs set colours by the old numbers: a foreground of 16-31
// is the same colour blinking. A number out of range is taken modulo 32 (foreground) or 8
// (background), never refused.
#pragma once

#include <cstdint>

namespace kestra::console {

using Attribute = uint8_t;

constexpr Attribute MakeAttribute(int foreground, int background) {
  const int fore = ((foreground % 32) + 32) % 32;
  const int back = ((background % 8) + 8) % 8;
  return static_cast<Attribute>((fore & 15) | (back << 4) | (fore >= 16 ? 0x80 : 0));
}

constexpr int ForegroundOf(Attribute a) {
  return a & 15;
}
constexpr int BackgroundOf(Attribute a) {
  return (a >> 4) & 7;
}
constexpr bool BlinksIn(Attribute a) {
  return (a & 0x80) != 0;
}

// The plain screen attribute: white on black.
inline constexpr Attribute kPlainAttribute = MakeAttribute(7, 0);

}  // namespace kestra::console
