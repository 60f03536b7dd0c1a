// Pixel pictures in the sixel format, for terminals that show images in their text (DEC's
// format, kept by xterm -ti vt340, mlterm, foot, WezTerm and others).
//
// The bytes EncodeSixel writes:
//
//   ESC P 0;1;0 q          device control string: pixel aspect from the raster attributes,
//                          pixels left at 0 stay as they were (only the image's own pixels paint)
//   " 1;1;W;H              raster attributes: square pixels, W x H pixels
//   # r;2;R;G;B            colour register r in RGB percentages, one for each colour used,
//                          numbered from 0 in palette order
//   per band of six rows:  for each colour in the band, "# r" then one character per column,
//                          63 + the six bits of the column (top row = bit 0), runs of four or
//                          more as "! n c", the trailing empty columns left out; "$" returns to
//                          the band's start before the next colour, "-" goes to the next band
//   ESC \                  string terminator
#pragma once

#include <string>

#include "console/picture.h"

namespace kestra::terminal {

// The image in sixel bytes; an empty image gives an empty string. Pixels whose palette index is
// outside the palette are shown black.
std::string EncodeSixel(const console::PixelImage& image);

// The image stretched or shrunk to width x height. Growing repeats pixels; shrinking keeps, of
// the pixels that fall on one, the first that is not the background (the commonest colour), so
// lines one pixel wide do not vanish.
console::PixelImage ScaleImage(const console::PixelImage& image, int width, int height);

}  // namespace kestra::terminal
