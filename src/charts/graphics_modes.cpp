/*
 * Holds the table of chart screen modes and the palettes they use. FindGraphicsMode looks a number
 * up in that table. ModePalette picks colours from the sixteen PC colours by the mode's colour
 * count, and the terminal cells take their colour count from that palette too.
 */
#include "charts/graphics_modes.h"

#include <array>

namespace kestra::charts {

namespace {

// Columns are number, width, height, colours, most x ticks and text scale; numbers not listed,
// such as 5 or 6, are not found.
constexpr std::array<GraphicsMode, 11> kModes = {{
    {1, 320, 200, 4, 7, 1},
    {2, 640, 200, 2, 14, 1},
    {3, 720, 348, 2, 14, 2},
    {4, 640, 400, 2, 14, 2},
    {7, 320, 200, 16, 7, 1},
    {8, 640, 200, 16, 14, 1},
    {9, 640, 350, 16, 14, 2},
    {10, 640, 350, 4, 14, 2},
    {11, 640, 480, 2, 14, 1},
    {12, 640, 480, 16, 14, 1},
    {13, 320, 200, 256, 7, 1},
}};

constexpr std::array<Rgb, 16> kPcColours = {{{0, 0, 0},
                                             {0, 0, 170},
                                             {0, 170, 0},
                                             {0, 170, 170},
                                             {170, 0, 0},
                                             {170, 0, 170},
                                             {170, 85, 0},
                                             {170, 170, 170},
                                             {85, 85, 85},
                                             {85, 85, 255},
                                             {85, 255, 85},
                                             {85, 255, 255},
                                             {255, 85, 85},
                                             {255, 85, 255},
                                             {255, 255, 85},
                                             {255, 255, 255}}};

}  // namespace

std::optional<GraphicsMode> FindGraphicsMode(int number) {
  for (const GraphicsMode& mode : kModes) {
    if (mode.number == number) return mode;
  }
  return std::nullopt;
}

Rgb PcColour(int index) {
  // Only the low four bits are used, so 16 maps to 0 and -1 to 15.
  return kPcColours[static_cast<size_t>(index & 15)];
}

std::vector<Rgb> ModePalette(const GraphicsMode& mode) {
  // Any count other than 2 and 4 falls to the 16-colour palette, so the 256-colour mode 13 gets 16
  // entries.
  switch (mode.colours) {
    case 2:
      return {PcColour(0), PcColour(15)};
    case 4:
      // The monochrome EGA screen had shades; the four-colour CGA screen cyan, magenta, white.
      if (mode.number == 10) return {PcColour(0), PcColour(8), PcColour(7), PcColour(15)};
      return {PcColour(0), PcColour(11), PcColour(13), PcColour(15)};
    default: {
      // 16 colours, and the first 16 of the 256-colour screen (its default palette).
      std::vector<Rgb> palette;
      for (int i = 0; i < 16; ++i) palette.push_back(PcColour(i));
      return palette;
    }
  }
}

}  // namespace kestra::charts
