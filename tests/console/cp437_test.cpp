/*
 * Checks the CP437 byte-to-Unicode table three ways: printable bytes against the C library's iconv
 * converter, the control bytes and 0x7F against the glyphs the screen shows, and each printable
 * glyph mapped back to its byte with UnicodeToCp437.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace kestra::console {
namespace {

// The C library's own CP437 converter, for the printable bytes (it maps 0x01-0x1F and 0x7F to
// control characters, where the screen shows glyphs).
std::string IconvCp437(uint8_t byte) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  // An empty result means "no converter", which the first test turns into a skip instead of a
  // failure.
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 1;
  size_t outLeft = sizeof out;
  // iconv moves outPtr past the bytes it wrote; eight bytes hold any single UTF-8 character.
  const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return "";
  return std::string(out, outPtr);
}

TEST(Cp437, PrintableBytesMatchTheSystemConverter) {
  if (IconvCp437('A').empty()) GTEST_SKIP() << "no CP437 converter in this C library";
  // 0x7F is skipped because iconv maps it to a control character, not the house glyph.
  for (int b = 0x20; b < 0x100; ++b) {
    if (b == 0x7F) continue;
    std::string ours;
    AppendUtf8(ours, Cp437ToUnicode(static_cast<uint8_t>(b)));
    EXPECT_EQ(ours, IconvCp437(static_cast<uint8_t>(b))) << "byte " << b;
  }
}

TEST(Cp437, ControlBytesShowTheirGlyphs) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
  };
  // Byte 0x00 shows as a plain space, not as a glyph of its own.
  for (const Case c : {Case{0x00, U' '}, Case{0x01, U'☺'}, Case{0x07, U'•'}, Case{0x0F, U'☼'},
                       Case{0x10, U'►'}, Case{0x18, U'↑'}, Case{0x1F, U'▼'}, Case{0x7F, U'⌂'}}) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << "byte " << int(c.byte);
  }
  // The single-line box-drawing bytes convert as a whole string, not only one byte at a time.
  EXPECT_EQ(Cp437ToUtf8("\xDA\xC4\xBF\xB3\xC0\xD9\xC3\xB4"), "┌─┐│└┘├┤");
}

TEST(Cp437, EveryGlyphTypesBackToItsByte) {
  for (int b = 0x20; b < 0x100; ++b) {
    if (b == 0x7F) continue;
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b))), b) << "byte " << b;
  }
  EXPECT_EQ(UnicodeToCp437(U'é'), 0x82);
  EXPECT_EQ(UnicodeToCp437(U'⌂'), 0x7F);  // the glyph, typed, is the house byte
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\x1B'), std::nullopt);
  // Only the house glyph gives 0x7F; the DEL code point itself, like Esc and newline, has no byte.
  EXPECT_EQ(UnicodeToCp437(U'\x7F'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\n'), std::nullopt);
}

}  // namespace
}  // namespace kestra::console
