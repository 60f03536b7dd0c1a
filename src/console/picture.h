// A picture shown in place of the text screen (a chart), in two forms for the backend to
// choose from: Unicode cells, which every terminal can show, and pixels, for a device that can
// show an image. Both show the same picture; the cells fill columns x lines of the device.
#pragma once

#include <cstdint>
#include <vector>

#include "console/attribute.h"

namespace kestra::console {

struct PictureCell {
  char32_t glyph = U' ';
  Attribute attribute = kPlainAttribute;
  friend bool operator==(const PictureCell&, const PictureCell&) = default;
};

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;    // palette indexes, row by row from the top left
  std::vector<uint32_t> palette;  // 0xRRGGBB
};

struct Picture {
  int columns = 0;
  int lines = 0;
  std::vector<PictureCell> cells;  // row by row
  PixelImage image;                // may be empty

  const PictureCell& At(int row, int col) const {  // from 1, as screen positions are
    return cells[static_cast<size_t>((row - 1) * columns + (col - 1))];
  }
};

}  // namespace kestra::console
