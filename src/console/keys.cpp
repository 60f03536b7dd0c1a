#include "console/keys.h"

#include <string_view>

#include "values/text.h"

namespace kestra::console {
namespace {

// Scan codes of the letter keys, in keyboard order: row Q-P from 0x10, A-L from 0x1E, Z-M
// from 0x2C. Digits 1-9 and 0 with Alt give 0x78-0x81.
constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
constexpr int kRowStarts[] = {0x10, 0x1E, 0x2C};
constexpr std::string_view kDigits = "1234567890";

}  // namespace

int AltKey(char character) {
  const char c = values::UpperAscii(character);
  for (int r = 0; r < 3; ++r) {
    const auto at = kRows[r].find(c);
    if (at != std::string_view::npos) return (kRowStarts[r] + static_cast<int>(at)) << 8;
  }
  const auto digit = kDigits.find(c);
  if (digit != std::string_view::npos) return (0x78 + static_cast<int>(digit)) << 8;
  return 0;
}

std::optional<char> AltKeyCharacter(int key) {
  if ((key & 0xFF) != 0) return std::nullopt;
  const int scan = key >> 8;
  for (int r = 0; r < 3; ++r) {
    const int offset = scan - kRowStarts[r];
    if (offset >= 0 && offset < static_cast<int>(kRows[r].size())) return kRows[r][offset];
  }
  if (scan >= 0x78 && scan <= 0x81) return kDigits[scan - 0x78];
  return std::nullopt;
}

}  // namespace kestra::console
