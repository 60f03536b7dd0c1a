// A PNG picture decoded to RGB bytes, to look at its pixels in tests.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "charts/graphics_modes.h"

namespace kestra::charts {

struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // row by row

  Rgb At(int x, int y) const {
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  // The rows, top to bottom, where column x has the colour.
  std::vector<int> RowsOf(int x, Rgb colour) const {
    std::vector<int> rows;
    for (int y = 0; y < height; ++y) {
      if (At(x, y) == colour) rows.push_back(y);
    }
    return rows;
  }
  int Count(Rgb colour) const {
    int n = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) n += At(x, y) == colour;
    }
    return n;
  }
};

// The picture of PNG bytes; an empty one when they do not decode.
inline DecodedPng DecodePng(const void* bytes, size_t size) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  DecodedPng decoded;
  if (!png_image_begin_read_from_memory(&image, bytes, size)) return decoded;
  image.format = PNG_FORMAT_RGB;
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) return {};
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  return decoded;
}

}  // namespace kestra::charts
