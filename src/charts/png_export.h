// Charts saved as PNG pictures (through libpng): the canvas's pixels in its palette's colours.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "charts/canvas.h"
#include "platform/file_services.h"
#include "values/result.h"

namespace kestra::charts {

struct PngOptions {
  // Each canvas pixel becomes scaleX x scaleY picture pixels (e.g. 1 x 2 for a 640 x 200
  // screen, whose pixels were twice as tall as wide).
  int scaleX = 1;
  int scaleY = 1;
};

// The PNG file's bytes; fails (kDeviceIoError) when the encoder refuses the picture.
Result<std::vector<uint8_t>> EncodePng(const Canvas& canvas, const PngOptions& options = {});

// Writes the picture to a file, replacing what it held.
Status WritePng(platform::FileServices& files, std::string_view name, const Canvas& canvas,
                const PngOptions& options = {});

}  // namespace kestra::charts
