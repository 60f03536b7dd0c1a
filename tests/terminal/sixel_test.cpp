// Sixel pictures: the bytes for small images worked out by hand, and images of every awkward
// shape read back by a decoder of our own; scaling keeps thin lines.
#include "terminal/sixel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace kestra::terminal {
namespace {

using console::PixelImage;

constexpr uint32_t kUnpainted = 0xFF000000;

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // kUnpainted where no sixel set the pixel
};

int ReadNumber(const std::string& s, size_t& i) {
  int n = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
  return n;
}

// Reads what EncodeSixel writes; colours come back in 8 bits from the percentages.
Decoded DecodeSixel(const std::string& s) {
  Decoded d;
  const std::string start = "\033P0;1;0q\"1;1;";
  EXPECT_EQ(s.compare(0, start.size(), start), 0) << s;
  EXPECT_EQ(s.substr(s.size() - 2), "\033\\");
  size_t i = start.size();
  d.width = ReadNumber(s, i);
  ++i;
  d.height = ReadNumber(s, i);
  d.rgb.assign(static_cast<size_t>(d.width * d.height), kUnpainted);
  std::map<int, uint32_t> registers;
  uint32_t colour = 0;
  int x = 0;
  int top = 0;
  const size_t end = s.size() - 2;
  while (i < end) {
    const char c = s[i];
    if (c == '#') {
      ++i;
      const int r = ReadNumber(s, i);
      if (s[i] == ';') {
        ++i;
        EXPECT_EQ(ReadNumber(s, i), 2);
        uint32_t value = 0;
        for (int k = 0; k < 3; ++k) {
          ++i;
          value = value << 8 | static_cast<uint32_t>((ReadNumber(s, i) * 255 + 50) / 100);
        }
        registers[r] = value;
      }
      colour = registers.at(r);
      continue;
    }
    int count = 1;
    if (c == '!') {
      ++i;
      count = ReadNumber(s, i);
    }
    const char sixel = s[i++];
    if (sixel == '$') {
      x = 0;
    } else if (sixel == '-') {
      x = 0;
      top += 6;
    } else {
      EXPECT_TRUE(sixel >= 63 && sixel <= 126) << "byte " << int(sixel);
      for (int n = 0; n < count; ++n, ++x) {
        for (int bit = 0; bit < 6; ++bit) {
          if (((sixel - 63) >> bit & 1) == 0) continue;
          EXPECT_LT(x, d.width);
          EXPECT_LT(top + bit, d.height);
          if (x < d.width && top + bit < d.height) {
            d.rgb[static_cast<size_t>((top + bit) * d.width + x)] = colour;
          }
        }
      }
    }
  }
  return d;
}

// Equal but for what percentages lose (under 1.3 of 255 in each component).
bool SameColour(uint32_t decoded, uint32_t want) {
  if (decoded == kUnpainted) return false;
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>(decoded >> shift & 0xFF);
    const int b = static_cast<int>(want >> shift & 0xFF);
    if (std::abs(a - b) > 1) return false;
  }
  return true;
}

PixelImage Image(int width, int height, std::vector<uint8_t> pixels,
                 std::vector<uint32_t> palette) {
  return PixelImage{width, height, std::move(pixels), std::move(palette)};
}

TEST(EncodeSixel, WritesTheBytesWorkedOutByHand) {
  struct Case {
    PixelImage image;
    std::string bytes;
  };
  const Case cases[] = {
      {Image(1, 6, {0, 0, 0, 0, 0, 0}, {0xFF0000}), "\033P0;1;0q\"1;1;1;6#0;2;100;0;0#0~\033\\"},
      // Column 0 white; column 1 white on its top three rows, black below.
      {Image(2, 12, {1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0},
             {0x000000, 0xFFFFFF}),
       "\033P0;1;0q\"1;1;2;12#0;2;0;0;0#1;2;100;100;100#0?w$#1~F-#0?~$#1~\033\\"},
      // A run of four or more is counted; registers go to the colours used only.
      {Image(5, 1, {2, 2, 2, 2, 2}, {0x000000, 0x111111, 0x0080FF}),
       "\033P0;1;0q\"1;1;5;1#0;2;0;50;100#0!5@\033\\"},
      {Image(0, 0, {}, {}), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeSixel(c.image), c.bytes) << c.image.width << "x" << c.image.height;
  }
}

TEST(EncodeSixel, EveryPixelReadsBackInItsColour) {
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  std::vector<PixelImage> images;
  images.push_back(Image(3, 7, {}, palette));   // a band and one row
  images.push_back(Image(9, 13, {}, palette));  // runs across bands
  images.push_back(Image(1, 1, {}, palette));
  images.push_back(Image(12, 6, {}, palette));    // long runs
  images.push_back(Image(4, 5, {}, {0xABCDEF}));  // indexes beyond the palette: black
  unsigned seed = 7;
  for (PixelImage& image : images) {
    image.pixels.resize(static_cast<size_t>(image.width * image.height));
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      seed = seed * 1103515245u + 12345u;
      // Mostly runs of one colour, with some changes, so both kinds of bytes appear.
      image.pixels[i] = (seed >> 16) % 4 == 0 ? static_cast<uint8_t>((seed >> 8) % 5)
                                              : static_cast<uint8_t>(i / 5 % 5);
    }
  }
  for (const PixelImage& image : images) {
    const std::string bytes = EncodeSixel(image);
    const Decoded decoded = DecodeSixel(bytes);
    ASSERT_EQ(decoded.width, image.width) << bytes;
    ASSERT_EQ(decoded.height, image.height) << bytes;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      const uint8_t p = image.pixels[i];
      const uint32_t want = p < image.palette.size() ? image.palette[p] : 0;
      ASSERT_TRUE(SameColour(decoded.rgb[i], want))
          << std::hex << decoded.rgb[i] << " for " << want << std::dec << " at " << image.width
          << "x" << image.height << " pixel " << i << " in " << bytes;
    }
  }
}

TEST(ScaleImage, GrowsByRepeatingAndShrinksKeepingThinLines) {
  const PixelImage two = Image(2, 2, {0, 1, 2, 0}, {0, 1, 2});
  const PixelImage grown = ScaleImage(two, 4, 4);
  EXPECT_EQ(grown.pixels, (std::vector<uint8_t>{0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 0, 0, 2, 2, 0, 0}));
  EXPECT_EQ(grown.palette, two.palette);

  // A one-pixel line through an 8 x 8 background, shrunk to 3 x 3 and stretched to 3 x 16.
  PixelImage lined = Image(8, 8, std::vector<uint8_t>(64, 0), {0, 0xFFFFFF});
  for (int x = 0; x < 8; ++x) lined.pixels[static_cast<size_t>(5 * 8 + x)] = 1;
  const PixelImage small = ScaleImage(lined, 3, 3);
  EXPECT_EQ(small.pixels, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 1, 1, 1}));
  const PixelImage tall = ScaleImage(lined, 3, 16);
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(tall.pixels[static_cast<size_t>(y * 3 + 1)], y == 10 || y == 11 ? 1 : 0) << y;
  }
  EXPECT_EQ(ScaleImage(lined, 0, 5).pixels.size(), 0u);
}

}  // namespace
}  // namespace kestra::terminal
