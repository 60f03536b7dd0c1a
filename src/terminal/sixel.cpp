/*
 * Turns a palette-indexed pixel image into sixel bytes, and resizes such images so that thin
 * features survive shrinking. EncodeSixel makes two passes. The first collects the colours that
 * occur and numbers their registers in palette order. The second walks the image in six-row bands
 * and, for each colour, writes one column mask per character, compressing runs through AppendRun.
 */
#include "terminal/sixel.h"

#include <algorithm>
#include <vector>

namespace kestra::terminal {

using console::PixelImage;

namespace {

// Scales one 8-bit channel to 0..100 with rounding: 255 gives 100, and 128 gives (12800 + 127) /
// 255 = 50.
int Percent(uint32_t rgb, int shift) {
  return (static_cast<int>((rgb >> shift) & 0xFF) * 100 + 127) / 255;
}

// Shorter runs are written out plainly, since "!3c" is no shorter than "ccc".
void AppendRun(std::string& out, int count, char sixel) {
  if (count >= 4) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<size_t>(count), sixel);
  }
}

}  // namespace

std::string EncodeSixel(const PixelImage& image) {
  if (image.width <= 0 || image.height <= 0) return "";
  const size_t width = static_cast<size_t>(image.width);
  const size_t height = static_cast<size_t>(image.height);
  const size_t paletteSize = image.palette.size();
  // An index outside the palette counts as one more colour, black.
  auto colourOf = [&](size_t x, size_t y) {
    const size_t index = image.pixels[y * width + x];
    return index < paletteSize ? index : paletteSize;
  };

  // reg first marks which colours occur (0 means seen), then holds each colour's register number;
  // slot paletteSize stands for out-of-palette pixels.
  std::vector<int> reg(paletteSize + 1, -1);
  std::vector<size_t> used;
  for (size_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < width; ++x) {
      const size_t c = colourOf(x, y);
      if (reg[c] < 0) {
        reg[c] = 0;
        used.push_back(c);
      }
    }
  }
  // Sorting numbers the registers in palette order, with the out-of-palette black last.
  std::sort(used.begin(), used.end());

  std::string out = "\033P0;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (size_t i = 0; i < used.size(); ++i) {
    reg[used[i]] = static_cast<int>(i);
    const uint32_t rgb = used[i] < paletteSize ? image.palette[used[i]] : 0;
    out += "#" + std::to_string(i) + ";2;" + std::to_string(Percent(rgb, 16)) + ";" +
           std::to_string(Percent(rgb, 8)) + ";" + std::to_string(Percent(rgb, 0));
  }

  std::vector<uint8_t> bits(width);
  for (size_t top = 0; top < height; top += 6) {
    if (top > 0) out += '-';
    const size_t rows = std::min<size_t>(6, height - top);
    bool first = true;
    for (const size_t colour : used) {
      std::fill(bits.begin(), bits.end(), uint8_t{0});
      size_t end = 0;  // one past the last column with a pixel of this colour
      for (size_t x = 0; x < width; ++x) {
        for (size_t row = 0; row < rows; ++row) {
          // Row r of the band sets bit r, so a column with rows 0 and 2 gives 5 and the character
          // 63 + 5 = 68.
          if (colourOf(x, top + row) == colour) bits[x] |= static_cast<uint8_t>(1u << row);
        }
        if (bits[x] != 0) end = x + 1;
      }
      // A colour absent from this band writes nothing, and '$' goes only between colours that were
      // written.
      if (end == 0) continue;
      if (!first) out += '$';
      first = false;
      out += "#" + std::to_string(reg[colour]);
      size_t x = 0;
      while (x < end) {
        size_t run = x + 1;
        while (run < end && bits[run] == bits[x]) ++run;
        AppendRun(out, static_cast<int>(run - x), static_cast<char>(63 + bits[x]));
        x = run;
      }
    }
  }
  out += "\033\\";
  return out;
}

PixelImage ScaleImage(const PixelImage& image, int width, int height) {
  PixelImage scaled;
  scaled.palette = image.palette;
  if (image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0) return scaled;
  scaled.width = width;
  scaled.height = height;
  scaled.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));

  // On a tie, max_element keeps the lowest index as background.
  std::vector<size_t> counts(256, 0);
  for (const uint8_t p : image.pixels) ++counts[p];
  const uint8_t background =
      static_cast<uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());

  // The source span [from(i), from(i + 1)) that target i covers, never empty.
  auto from = [](int i, int target, int source) {
    // Shrinking 10 to 4 gives the spans [0,2), [2,5), [5,7), [7,10); growing 2 to 4 gives from =
    // 0, 0, 1, 1, which the max below widens to one pixel each.
    return static_cast<int>(static_cast<long long>(i) * source / target);
  };
  for (int ty = 0; ty < height; ++ty) {
    const int y0 = from(ty, height, image.height);
    const int y1 = std::max(y0 + 1, from(ty + 1, height, image.height));
    for (int tx = 0; tx < width; ++tx) {
      const int x0 = from(tx, width, image.width);
      const int x1 = std::max(x0 + 1, from(tx + 1, width, image.width));
      uint8_t chosen = background;
      // The outer condition stops the row-by-row scan once the inner break has found a
      // non-background pixel.
      for (int y = y0; y < y1 && chosen == background; ++y) {
        for (int x = x0; x < x1; ++x) {
          const uint8_t p = image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                         static_cast<size_t>(x)];
          if (p != background) {
            chosen = p;
            break;
          }
        }
      }
      scaled
          .pixels[static_cast<size_t>(ty) * static_cast<size_t>(width) + static_cast<size_t>(tx)] =
          chosen;
    }
  }
  return scaled;
}

}  // namespace kestra::terminal
