/*
 * Turns a canvas into the Hercules screen's memory image, and that image into the printer byte
 * stream laid out in the header. HerculesMemory sets one bit per non-background pixel, and
 * HerculesPrintout reads the image band by band.
 */
#include "charts/hercules_picture.h"

namespace kestra::charts {

namespace {

constexpr char kEsc = 27;

}  // namespace

std::vector<uint8_t> HerculesMemory(const Canvas& canvas) {
  std::vector<uint8_t> memory(kHerculesMemorySize, 0);
  for (int y = 0; y < kHerculesHeight && y < canvas.height(); ++y) {
    for (int x = 0; x < kHerculesWidth && x < canvas.width(); ++x) {
      // For example, pixel (10, 5) sets bit 0x20 of byte 8192 + 90 + 1.
      if (canvas.At(x, y) == 0) continue;
      memory[static_cast<size_t>(HerculesRowOffset(y) + x / 8)] |=
          static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return memory;
}

std::string HerculesPrintout(const std::vector<uint8_t>& memory, int key) {
  auto at = [&memory](int offset) {
    // Offsets past the vector read as 0, so a shorter memory prints blank there.
    return offset < static_cast<int>(memory.size())
               ? static_cast<char>(memory[static_cast<size_t>(offset)])
               : '\0';
  };
  std::string out = {kEsc, 'A', 8};
  if (key == kPrintKeySpacing) out += {kEsc, '2'};
  for (int band = 0; band < kHerculesBytesPerRow; ++band) {
    out += {kEsc, 'K', 92, 1};
    // Groups 86 down to 0 with banks 3 down to 0 give rows 347 to 0, bottom row first.
    for (int group = 86; group >= 0; --group) {
      for (int bank = 3; bank >= 0; --bank) {
        out += at(bank * kHerculesBankSize + group * kHerculesBytesPerRow + band);
      }
    }
    out += '\n';
  }
  if (key == kPrintKeyReset) out += {kEsc, '@'};
  if (key == kPrintKeySpacing) out += {kEsc, 'A', 12, kEsc, '2'};
  return out;
}

}  // namespace kestra::charts
