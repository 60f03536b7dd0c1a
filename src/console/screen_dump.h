// A screen page as text, for golden files and failure messages:
//
//   the glyph rows (UTF-8, 80 characters each), then
//   "-- attributes" and one letter per cell, the letters given in order of first appearance,
//   "-- legend" with one line per letter: "A 1F fore 15 back 1" (and "blink"), then
//   "-- cursor ROW,COL visible" (or "hidden").
#pragma once

#include <string>

#include "console/screen.h"

namespace kestra::console {

std::string DumpPage(const Screen& screen, int page);
// The visible page.
inline std::string DumpScreen(const Screen& screen) {
  return DumpPage(screen, screen.visiblePage());
}
// Only the glyph rows of the visible page, rows first to last.
std::string DumpText(const Screen& screen, int firstRow, int lastRow);

}  // namespace kestra::console
