// The graphics screen modes a chart can be drawn in, numbered as the PC display adapters
// numbered them (and as the /G switch gives them): each has a resolution, a palette and the
// most x-axis ticks a chart may have in it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kestra::charts {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct GraphicsMode {
  int number = 0;
  int width = 0;
  int height = 0;
  int colours = 0;    // what the adapter offered in the mode
  int tickLimit = 0;  // the most x-axis ticks (7 on the 320-wide screens, else 14)
  // Rows of every text glyph are repeated this many times: the 348- to 400-line screens had
  // tall pixels and taller character cells.
  int textScale = 1;
};

// Text only: no chart can be drawn in it.
inline constexpr int kTextMode = 0;
// The 720 x 348 monochrome screen, the one a chart can be printed from.
inline constexpr int kHerculesMode = 3;

// The mode of that number; nothing for 0 (text) and for numbers the adapters never had.
std::optional<GraphicsMode> FindGraphicsMode(int number);

// The colours a chart may use in a mode, by palette index; index 0 is the background.
std::vector<Rgb> ModePalette(const GraphicsMode& mode);

// The 16 colours of the PC in their usual order (0 black ... 15 bright white).
Rgb PcColour(int index);

}  // namespace kestra::charts
