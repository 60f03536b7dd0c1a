// The points of a straight line between two points, one step along the longer axis at a time
// (Bresenham's line), with a 16-step dash pattern: bit n of the pattern says whether step n
// (counted modulo 16) is drawn. Shared by the pixel canvas and the terminal's dot cells.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace kestra::charts {

template <class Plot>
void ForEachLinePoint(int x0, int y0, int x1, int y1, uint16_t pattern, Plot plot) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (int step = 0;; ++step) {
    if ((pattern >> (step % 16)) & 1) plot(x0, y0);
    if (x0 == x1 && y0 == y1) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

}  // namespace kestra::charts
