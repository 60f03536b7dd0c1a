// The 720 x 348 monochrome screen as its display memory held it, and the printout of it.
//
// Memory layout (32768 bytes, four banks of 8192): pixel row y starts at offset
// (y MOD 4) x 8192 + (y \ 4) x 90; each row is 90 bytes, each byte 8 pixels, the leftmost in
// bit 7. A set bit is a lit pixel.
//
// Printout, for a 9-pin dot-matrix printer, the screen turned a quarter: each printed line is
// one 8-pixel-wide column band of the screen, from its bottom row to its top row.
//
//   ESC A 8                         line spacing 8/72 inch
//   ESC 2                           (Ctrl+I only) use that spacing
//   90 times, bands c = 0 .. 89:
//     ESC K 92 1                    a bit image of 92 + 256 = 348 columns
//     for g = 86 .. 0, b = 3 .. 0:  byte b x 8192 + g x 90 + c   (rows 347 down to 0)
//     LF
//   ESC @                           (Ctrl+E) reset the printer
//   ESC A 12 ESC 2                  (Ctrl+I) back to 12/72-inch spacing
//
// so 353 bytes a band, 90 printed lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "charts/canvas.h"

namespace kestra::charts {

inline constexpr int kHerculesWidth = 720;
inline constexpr int kHerculesHeight = 348;
inline constexpr int kHerculesBankSize = 8192;
inline constexpr int kHerculesMemorySize = 4 * kHerculesBankSize;
inline constexpr int kHerculesBytesPerRow = 90;

// The offset of pixel row y (0 = top) in the display memory.
constexpr int HerculesRowOffset(int y) {
  return (y % 4) * kHerculesBankSize + (y / 4) * kHerculesBytesPerRow;
}

// The display memory showing a canvas: every pixel that is not background is lit; pixels
// beyond 720 x 348 are left out, missing ones stay dark.
std::vector<uint8_t> HerculesMemory(const Canvas& canvas);

// The keys that print the screen: Ctrl+E and Ctrl+I (which Tab also sends).
inline constexpr int kPrintKeyReset = 5;
inline constexpr int kPrintKeySpacing = 9;

// The bytes sent to the printer for the memory, after key 5 or 9 (see above).
std::string HerculesPrintout(const std::vector<uint8_t>& memory, int key);

}  // namespace kestra::charts
