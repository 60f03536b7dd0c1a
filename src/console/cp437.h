// Code page 437, the PC's 8-bit character set: every screen cell and every data and report file
// holds these bytes. The screen shows them as Unicode, the glyphs of 0x01-0x1F and 0x7F included
// (smileys, arrows, the house), and typed characters come back to a byte where the code page has
// one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "values/utf8.h"

namespace kestra::console {

// The Unicode character shown for a byte. Byte 0 shows as a blank.
char32_t Cp437ToUnicode(uint8_t byte);

// The byte for a Unicode character, or nothing when code page 437 has no such character.
// Control characters (below U+0020 and U+007F) have no byte: the glyphs stand for them.
std::optional<uint8_t> UnicodeToCp437(char32_t character);

// UTF-8 text of code page 437 bytes, for dumps and plain output.
std::string Cp437ToUtf8(std::string_view bytes);

// Appends the UTF-8 form of one character (kept here for the console's users).
using values::AppendUtf8;

}  // namespace kestra::console
