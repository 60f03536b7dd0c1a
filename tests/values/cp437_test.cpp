/*
 * Checks the code page 437 conversions in both directions: single bytes to the glyphs the screen
 * shows, glyphs back to bytes, outside text into CP437 with a count of characters that have no
 * form, and CP437 or other encodings out to UTF-8. The printable bytes are compared with the C
 * library's iconv converter, and that comparison is skipped when no CP437 converter exists.
 * Control bytes, round trips, malformed UTF-8 and encoding detection by name or by bytes are
 * checked against fixed cases.
 */
#include "values/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace kestra::values {
namespace {

// The C library's own CP437 converter, for the printable bytes (it maps 0x01-0x1F and 0x7F to
// control characters, where the screen shows glyphs).
std::string IconvCp437(uint8_t byte) {
  // A converter is opened and closed for each byte, so no shift state carries from one call to the
  // next; a failed open gives an empty string, which the first test reads as no converter.
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 1;
  size_t outLeft = sizeof out;
  // iconv advances outPtr past what it wrote, so the span from out to outPtr is the character;
  // eight bytes hold any UTF-8 character, which takes at most four.
  const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // A failed conversion also yields an empty string, which the comparison below then reports as a
  // mismatch for that byte.
  if (done == static_cast<size_t>(-1)) return "";
  return std::string(out, outPtr);
}

TEST(Cp437, PrintableBytesMatchTheSystemConverter) {
  if (IconvCp437('A').empty()) GTEST_SKIP() << "no CP437 converter in this C library";
  // The range starts at 0x20 and skips 0x7F because iconv gives control characters for those
  // bytes; their glyphs are checked in the next test.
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
  // Byte 0 shows as a blank rather than a glyph; the other cases sample both ends of the control
  // range and the house byte 0x7F.
  for (const Case c : {Case{0x00, U' '}, Case{0x01, U'☺'}, Case{0x07, U'•'}, Case{0x0F, U'☼'},
                       Case{0x10, U'►'}, Case{0x18, U'↑'}, Case{0x1F, U'▼'}, Case{0x7F, U'⌂'}}) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << "byte " << int(c.byte);
  }
  // A whole string converts byte by byte to the same glyphs the single-byte mapping gives.
  EXPECT_EQ(Cp437ToUtf8("\xDA\xC4\xBF\xB3\xC0\xD9\xC3\xB4"), "┌─┐│└┘├┤");
}

TEST(Cp437, EveryGlyphTypesBackToItsByte) {
  for (int b = 0x20; b < 0x100; ++b) {
    if (b == 0x7F) continue;
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(b))), b) << "byte " << b;
  }
  EXPECT_EQ(UnicodeToCp437(U'é'), 0x82);
  // The glyph maps to its byte, but the control code points themselves (escape, delete, newline)
  // have no byte, nor does a character outside the code page.
  EXPECT_EQ(UnicodeToCp437(U'⌂'), 0x7F);  // the glyph, typed, is the house byte
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\x1B'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\x7F'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\n'), std::nullopt);
}

TEST(Cp437, EveryByteComesBackFromItsUtf8) {
  // What leaves the program as UTF-8 reads back to the same bytes (byte 0 shows as a blank).
  std::string all;
  // Byte 0 is left out because it comes back as a blank, not as itself.
  for (int b = 1; b < 0x100; ++b) all += static_cast<char>(b);
  const Cp437Text back = ToCp437(Cp437ToUtf8(all), TextEncoding::kUtf8);
  EXPECT_EQ(back.text, all);
  // Zero here shows that every glyph produced by Cp437ToUtf8 has a byte to return to.
  EXPECT_EQ(back.unconverted, 0);
}

TEST(Cp437, TextFromOutsideIsConvertedAndWhatHasNoFormCounted) {
  struct Case {
    std::string_view bytes;
    TextEncoding encoding;
    std::string_view text;
    int64_t unconverted;
  };
  const Case cases[] = {
      {"M\xC3\xBCller", TextEncoding::kUtf8, "M\x81ller", 0},
      {"M\xFCller", TextEncoding::kLatin1, "M\x81ller", 0},
      {"\xA3 5 caf\xE9", TextEncoding::kWindows1252, "\x9C 5 caf\x82", 0},
      {"\x93Growth\x94 \x96 \x80", TextEncoding::kWindows1252, "\"Growth\" - ?", 4},
      {"\xE2\x82\xAC 10", TextEncoding::kUtf8, "? 10", 1},      // the euro sign
      {"\xF0\x9F\x93\x88 up", TextEncoding::kUtf8, "? up", 1},  // one character, 4 bytes
      {"ab\xC3", TextEncoding::kUtf8, "ab?", 1},                // cut inside a character
      {"\xC0\xAFx", TextEncoding::kUtf8, "??x", 2},             // an overlong form
      {"\xED\xA0\x80", TextEncoding::kUtf8, "???", 3},          // a surrogate
      {"a\tb\r\nc", TextEncoding::kUtf8, "a b  c", 0},
      {"\x01\x1B", TextEncoding::kUtf8, "??", 2},  // controls have no byte
      {"\x82t\x82", TextEncoding::kCp437, "\x82t\x82", 0},
  };
  for (const Case& c : cases) {
    const Cp437Text got = ToCp437(c.bytes, c.encoding);
    EXPECT_EQ(got.text, c.text) << c.bytes;
    EXPECT_EQ(got.unconverted, c.unconverted) << c.bytes;
  }
}

TEST(Cp437, TextForUtf8ReadersKeepsAsciiAndMarksWhatIsNoCharacter) {
  struct Case {
    std::string_view bytes;
    TextEncoding encoding;
    std::string_view utf8;
  };
  // ASCII controls such as newline and 0x01 pass through as they are; a Windows-1252 byte with no
  // character (0x81) and each invalid byte of UTF-8 input become the same three-byte mark.
  const Case cases[] = {
      {"M\xFCller\n\x01", TextEncoding::kLatin1, "M\xC3\xBCller\n\x01"},
      {"\x80 \x93x\x94 \x81", TextEncoding::kWindows1252,
       "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xEF\xBF\xBD"},
      {"\x81\xDB", TextEncoding::kCp437, "\xC3\xBC\xE2\x96\x88"},
      {"ok \xC3\xBC", TextEncoding::kUtf8, "ok \xC3\xBC"},
      {"\xFCx\xC3", TextEncoding::kUtf8, "\xEF\xBF\xBDx\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    const std::string utf8 = ToUtf8(c.bytes, c.encoding);
    EXPECT_EQ(utf8, c.utf8) << c.bytes;
    // Every result must again be detected as UTF-8, marks included.
    EXPECT_EQ(EncodingOfBytes(utf8), TextEncoding::kUtf8) << c.bytes;
  }
  // What has no character arrives as one without a code page 437 form, and is counted.
  EXPECT_EQ(ToCp437(ToUtf8("a\x81", TextEncoding::kWindows1252), TextEncoding::kUtf8).unconverted,
            1);
}

// Both spellings "UTF-8" and "utf8" are accepted, plain ASCII counts as UTF-8, a bare "1252" names
// Windows-1252 and an unknown name gives nullopt; detection by bytes picks UTF-8 for valid UTF-8
// and Windows-1252 otherwise.
TEST(Cp437, EncodingsAreKnownByTheirNamesAndByTheirBytes) {
  EXPECT_EQ(EncodingNamed("UTF-8"), TextEncoding::kUtf8);
  EXPECT_EQ(EncodingNamed("utf8"), TextEncoding::kUtf8);
  EXPECT_EQ(EncodingNamed("USASCII"), TextEncoding::kUtf8);
  EXPECT_EQ(EncodingNamed("ISO-8859-1"), TextEncoding::kLatin1);
  EXPECT_EQ(EncodingNamed("1252"), TextEncoding::kWindows1252);
  EXPECT_EQ(EncodingNamed("windows-1252"), TextEncoding::kWindows1252);
  EXPECT_EQ(EncodingNamed("KOI8-R"), std::nullopt);
  EXPECT_EQ(EncodingOfBytes("plain"), TextEncoding::kUtf8);
  EXPECT_EQ(EncodingOfBytes("M\xC3\xBCller"), TextEncoding::kUtf8);
  EXPECT_EQ(EncodingOfBytes("M\xFCller"), TextEncoding::kWindows1252);
}

}  // namespace
}  // namespace kestra::values
