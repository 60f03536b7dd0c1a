// Code page 437, the PC's 8-bit character set, which every data and report file holds, and the
// one conversion between it and the text of other programs. Out: each byte becomes its Unicode
// character (the glyphs of 0x01-0x1F and 0x7F included: smileys, arrows, the house), so no byte
// a user stored is lost. In: text in UTF-8, ISO 8859-1 or Windows-1252 becomes code page 437,
// a character at a time; what the code page lacks is replaced and counted, never dropped silently.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "values/utf8.h"

namespace kestra::values {

// The Unicode character shown for a byte. Byte 0 shows as a blank.
char32_t Cp437ToUnicode(uint8_t byte);

// The byte for a Unicode character, or nothing when code page 437 has no such character.
// Control characters (below U+0020 and U+007F) have no byte: the glyphs stand for them.
std::optional<uint8_t> UnicodeToCp437(char32_t character);

// UTF-8 text of code page 437 bytes: every output meant for other programs goes through this.
std::string Cp437ToUtf8(std::string_view bytes);

// The encodings text from outside arrives in.
enum class TextEncoding { kUtf8, kLatin1, kWindows1252, kCp437 };

// The encoding a file's header names ("UTF-8", "ISO-8859-1", "1252", "WINDOWS-1252", "CP437",
// "USASCII", ...), in any case; nothing for a name not known here.
std::optional<TextEncoding> EncodingNamed(std::string_view name);

// The encoding the bytes themselves show: UTF-8 when they are valid UTF-8 (plain ASCII
// included), otherwise Windows-1252, the usual 8-bit text of a download.
TextEncoding EncodingOfBytes(std::string_view bytes);

// Text converted to code page 437, and how many characters had no code page 437 form (each
// replaced by '?'; a few typographic marks by their plain ASCII look-alike: quotes, dashes).
// A malformed UTF-8 sequence counts as one character without a form.
struct Cp437Text {
  std::string text;
  int64_t unconverted = 0;
};
Cp437Text ToCp437(std::string_view bytes, TextEncoding encoding);

// Text in UTF-8, for a reader that takes nothing else: ASCII bytes stay as they are (control
// characters included), each other character becomes its UTF-8 form, and a byte that is no
// character of the encoding (or a malformed UTF-8 sequence) becomes U+FFFD, which code page 437
// lacks, so that it is counted when the text is converted on.
std::string ToUtf8(std::string_view bytes, TextEncoding encoding);

}  // namespace kestra::values
