/*
 * Encodes a canvas as an indexed-colour PNG with libpng's simplified write API and writes it to a
 * file. EncodePng scales pixels by whole factors and maps them into at most 256 palette entries.
 * It then asks libpng twice, first for the size and then for the bytes. WritePng replaces the
 * file's contents with the result and syncs it.
 */
#include "charts/png_export.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "platform/error_codes.h"

namespace kestra::charts {

Result<std::vector<uint8_t>> EncodePng(const Canvas& canvas, const PngOptions& options) {
  // Scales below 1 count as 1.
  const int sx = std::max(options.scaleX, 1);
  const int sy = std::max(options.scaleY, 1);
  const int width = canvas.width() * sx;
  const int height = canvas.height() * sy;
  const size_t colours = std::min<size_t>(canvas.palette().size(), 256);
  // A palette is required; with more than 256 colours, only the first 256 are used.
  if (width <= 0 || height <= 0 || colours == 0) return Failure{platform::kDeviceIoError};

  // The pixels as palette indexes, each repeated to the scale asked for.
  std::vector<uint8_t> indexes(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each output pixel takes the canvas pixel it falls in, so with scaleY 2 output rows 6 and 7
      // both read row 3; indexes outside the palette become background 0.
      const int index = canvas.At(x / sx, y / sy);
      indexes[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(static_cast<size_t>(index) < colours ? index : 0);
    }
  }
  std::vector<uint8_t> colourMap;
  for (size_t i = 0; i < colours; ++i) {
    const Rgb& c = canvas.palette()[i];
    colourMap.insert(colourMap.end(), {c.red, c.green, c.blue});
  }

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(colours);

  png_alloc_size_t size = 0;
  // A null buffer makes libpng only report the size needed; the zero row stride means packed rows
  // of width bytes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, indexes.data(), 0, colourMap.data())) {
    png_image_free(&image);
    return Failure{platform::kDeviceIoError};
  }
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, indexes.data(), 0,
                                 colourMap.data())) {
    png_image_free(&image);
    return Failure{platform::kDeviceIoError};
  }
  // The vector is trimmed to the size the second pass reports.
  bytes.resize(size);
  return bytes;
}

Status WritePng(platform::FileServices& files, std::string_view name, const Canvas& canvas,
                const PngOptions& options) {
  Result<std::vector<uint8_t>> bytes = EncodePng(canvas, options);
  if (!bytes) return Failure{bytes.error()};
  auto file = files.Open(name, platform::Access::kWrite, platform::Disposition::kTruncate);
  if (!file) return Failure{file.error()};
  const auto* data = reinterpret_cast<const char*>(bytes->data());
  // A failed write is returned as it is, without a Sync.
  if (Status written = (*file)->WriteAt(0, std::span<const char>(data, bytes->size())); !written) {
    return written;
  }
  return (*file)->Sync();
}

}  // namespace kestra::charts
