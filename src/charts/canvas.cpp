/*
 * Stores and draws a pixel picture. Every drawing call ends in Set, which ignores points outside
 * the picture, so lines and text are cut at the edges.
 */
#include "charts/canvas.h"

#include <cstdlib>

#include "charts/bitmap_font.h"
#include "charts/line_steps.h"

namespace kestra::charts {

// Negative sizes become 0, an empty picture; every pixel starts at index 0, the background.
Canvas::Canvas(int width, int height, std::vector<Rgb> palette)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      palette_(std::move(palette)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0) {}

Canvas::Canvas(const GraphicsMode& mode) : Canvas(mode.width, mode.height, ModePalette(mode)) {}

int Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Canvas::Set(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Stored as a byte, so colour 256 becomes 0.
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
      static_cast<uint8_t>(colour);
}

void Canvas::FillRect(int left, int top, int right, int bottom, int colour) {
  // Both corners included; nothing is drawn when left > right or top > bottom.
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) Set(x, y, colour);
  }
}

void Canvas::DrawLine(int x0, int y0, int x1, int y1, int colour, uint16_t pattern) {
  ForEachLinePoint(x0, y0, x1, y1, pattern, [&](int x, int y) { Set(x, y, colour); });
}

void Canvas::DrawText(int x, int y, std::string_view text, int colour, int scale) {
  for (const char c : text) {
    const auto& rows = GlyphRows(static_cast<unsigned char>(c));
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int col = 0; col < kGlyphWidth; ++col) {
        // Column 0 tests bit 4, so the high bit is the leftmost pixel.
        if (((rows[static_cast<size_t>(row)] >> (kGlyphWidth - 1 - col)) & 1) == 0) continue;
        // Only rows repeat: at scale 2 a glyph is 5 pixels wide and 14 tall.
        for (int repeat = 0; repeat < scale; ++repeat)
          Set(x + col, y + row * scale + repeat, colour);
      }
    }
    x += kCharWidth;
  }
}

}  // namespace kestra::charts
