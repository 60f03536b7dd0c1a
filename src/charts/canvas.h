// A picture of a graphics screen: width x height pixels, each an index into the mode's palette
// (0 the background), row by row from the top left. Drawing clips silently at the edges.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "charts/graphics_modes.h"

namespace kestra::charts {

// Which pixels of a line are drawn: bit i of the pattern for the i-th pixel of every 16 along
// the line.
inline constexpr uint16_t kSolidLine = 0xFFFF;

class Canvas {
 public:
  Canvas(int width, int height, std::vector<Rgb> palette);
  // A blank screen of a mode.
  explicit Canvas(const GraphicsMode& mode);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<Rgb>& palette() const { return palette_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // The palette index at a pixel; 0 outside.
  int At(int x, int y) const;
  void Set(int x, int y, int colour);
  void FillRect(int left, int top, int right, int bottom, int colour);
  // A line between two pixels, both ends included.
  void DrawLine(int x0, int y0, int x1, int y1, int colour, uint16_t pattern = kSolidLine);
  // Text with its top left corner at (x, y), glyph rows repeated `scale` times.
  void DrawText(int x, int y, std::string_view text, int colour, int scale = 1);

 private:
  int width_;
  int height_;
  std::vector<Rgb> palette_;
  std::vector<uint8_t> pixels_;
};

}  // namespace kestra::charts
