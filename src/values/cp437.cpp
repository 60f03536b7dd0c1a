/*
 * Converts between code page 437 bytes and Unicode through one 256-entry glyph table, with a
 * sorted reverse table built from it on first use for the way back. Incoming text is first decoded
 * into characters, by NextUtf8 for UTF-8 or EightBitCharacter for the 8-bit encodings. Append then
 * maps each character to a byte, falling back to a look-alike or '?' and counting each miss in
 * Cp437Text. ToUtf8 uses the same decoders but writes U+FFFD for a failure. The kMalformed
 * sentinel, above every Unicode value, carries a decoding failure from the decoders to Append and
 * ToUtf8.
 */
#include "values/cp437.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace kestra::values {
namespace {

// The glyph of each byte as the PC's character generator drew it.
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// (character, byte) pairs sorted by character, for the way back.
std::array<std::pair<char32_t, uint8_t>, 255> MakeReverse() {
  std::array<std::pair<char32_t, uint8_t>, 255> pairs{};
  // Byte 0 is left out, so no character ever maps back to byte 0; the array holds the 255 bytes
  // 1-255.
  for (int b = 1; b < 256; ++b) pairs[b - 1] = {kGlyphs[b], static_cast<uint8_t>(b)};
  // Pairs sort by character first, then by byte, so if two bytes shared a glyph the lower byte
  // would come first and be the one found.
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) {
  return kGlyphs[byte];
}

std::optional<uint8_t> UnicodeToCp437(char32_t character) {
  // Built once, on the first call, and then shared by every later call.
  static const auto reverse = MakeReverse();
  // The control code points themselves have no byte, although bytes 0x01-0x1F and 0x7F have glyphs
  // of their own in the table.
  if (character < 0x20 || character == 0x7F) return std::nullopt;
  // Searching with byte 0 finds the first pair for the character, since no pair with that
  // character sorts before it.
  const auto it =
      std::lower_bound(reverse.begin(), reverse.end(), std::pair<char32_t, uint8_t>{character, 0});
  if (it == reverse.end() || it->first != character) return std::nullopt;
  return it->second;
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  // Enough for up to three UTF-8 bytes per input byte, so most texts need no reallocation.
  out.reserve(bytes.size() * 3);
  for (const char b : bytes) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(b)));
  return out;
}

namespace {

// Windows-1252's characters at 0x80-0x9F (0: none there); the rest of its bytes are ISO 8859-1.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

constexpr char32_t kMalformed = 0xFFFFFFFF;

// The next character of UTF-8 text at `at`, moving past it; kMalformed for a byte that starts
// no well-formed sequence (overlong forms and surrogates included), which is passed over alone.
char32_t NextUtf8(std::string_view bytes, size_t& at) {
  const auto byte = [&bytes](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  const uint8_t lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  int length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    ++at;
    return kMalformed;
  }
  // A sequence cut off by the end of the text is malformed, not read past the end.
  if (at + length > bytes.size()) {
    ++at;
    return kMalformed;
  }
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      ++at;
      return kMalformed;
    }
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  // Rejects overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte form must reach. It also
  // rejects values above U+10FFFF and the surrogates D800-DFFF.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++at;
    return kMalformed;
  }
  at += length;
  return c;
}

// The character of a byte of ISO 8859-1 or Windows-1252 (kMalformed: none).
char32_t EightBitCharacter(uint8_t byte, TextEncoding encoding) {
  if (encoding == TextEncoding::kWindows1252 && byte >= 0x80 && byte < 0xA0) {
    const char32_t c = kWindows1252High[byte - 0x80];
    return c == 0 ? kMalformed : c;
  }
  // ISO 8859-1 bytes, and Windows-1252 bytes outside 0x80-0x9F, are their own code points, so this
  // never fails for Latin-1.
  return byte;
}

// The plain look-alike of a typographic mark code page 437 lacks, or 0.
char LookAlike(char32_t c) {
  switch (c) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2032:
    case 0x2039:
    case 0x203A:
      return '\'';
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x2033:
      return '"';
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2212:
      return '-';
    case 0x2026:
      return '.';
    default:
      return 0;
  }
}

void Append(Cp437Text& out, char32_t c) {
  // Tabs and line ends each become one blank and are not counted as unconverted.
  if (c == '\t' || c == '\n' || c == '\r') {
    out.text += ' ';
    return;
  }
  if (c != kMalformed) {
    if (const std::optional<uint8_t> byte = UnicodeToCp437(c)) {
      out.text += static_cast<char>(*byte);
      return;
    }
  }
  // A look-alike still counts as unconverted, the same as '?'. A malformed sequence always gets
  // '?'.
  const char like = c == kMalformed ? 0 : LookAlike(c);
  out.text += like != 0 ? like : '?';
  ++out.unconverted;
}

// Keeps only letters and digits, upper-cased, so "iso-8859-1" and "ISO_8859-1" both become
// "ISO88591". The unsigned char casts keep bytes above 0x7F valid arguments to isalnum and
// toupper.
std::string Canonical(std::string_view name) {
  std::string key;
  for (const char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return key;
}

}  // namespace

std::optional<TextEncoding> EncodingNamed(std::string_view name) {
  const std::string key = Canonical(name);
  if (key == "UTF8") return TextEncoding::kUtf8;
  // An OFX 1.x header's plain ASCII is read as UTF-8, which holds it unchanged.
  if (key == "USASCII" || key == "ASCII" || key == "NONE") return TextEncoding::kUtf8;
  if (key == "ISO88591" || key == "LATIN1" || key == "8859" || key == "88591") {
    return TextEncoding::kLatin1;
  }
  if (key == "1252" || key == "WINDOWS1252" || key == "CP1252") return TextEncoding::kWindows1252;
  if (key == "437" || key == "CP437" || key == "IBM437") return TextEncoding::kCp437;
  // This includes an empty or punctuation-only name, whose key is empty.
  return std::nullopt;
}

// Empty text counts as UTF-8. The first malformed sequence settles on Windows-1252 without reading
// on.
TextEncoding EncodingOfBytes(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    if (NextUtf8(bytes, at) == kMalformed) return TextEncoding::kWindows1252;
  }
  return TextEncoding::kUtf8;
}

Cp437Text ToCp437(std::string_view bytes, TextEncoding encoding) {
  Cp437Text out;
  out.text.reserve(bytes.size());
  if (encoding == TextEncoding::kCp437) {
    // Already code page 437: copied unchanged, and unconverted stays 0.
    out.text.assign(bytes);
    return out;
  }
  if (encoding == TextEncoding::kUtf8) {
    // A UTF-8 control character other than tab, CR or LF, such as U+0001, has no byte. It becomes
    // '?' and is counted.
    for (size_t at = 0; at < bytes.size();) Append(out, NextUtf8(bytes, at));
    return out;
  }
  // ISO 8859-1 and Windows-1252 both go a byte at a time.
  for (const char b : bytes) Append(out, EightBitCharacter(static_cast<uint8_t>(b), encoding));
  return out;
}

std::string ToUtf8(std::string_view bytes, TextEncoding encoding) {
  constexpr char32_t kReplacement = 0xFFFD;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  if (encoding == TextEncoding::kUtf8) {
    for (size_t at = 0; at < bytes.size();) {
      const size_t from = at;
      const char32_t c = NextUtf8(bytes, at);
      if (c == kMalformed) {
        // Each byte of a malformed sequence gives its own U+FFFD, because NextUtf8 skips one byte
        // per failure.
        AppendUtf8(out, kReplacement);
      } else {
        // A well-formed sequence is copied from the input as it stands rather than encoded again.
        out.append(bytes.substr(from, at - from));
      }
    }
    return out;
  }
  for (const char b : bytes) {
    const auto byte = static_cast<uint8_t>(b);
    // Bytes below 0x80 pass through in every encoding, code page 437 included, so here its bytes
    // 0x01-0x1F and 0x7F stay control characters. Cp437ToUtf8 turns them into glyphs instead.
    if (byte < 0x80) {
      out += b;
      continue;
    }
    const char32_t c =
        encoding == TextEncoding::kCp437 ? Cp437ToUnicode(byte) : EightBitCharacter(byte, encoding);
    AppendUtf8(out, c == kMalformed ? kReplacement : c);
  }
  return out;
}

}  // namespace kestra::values
