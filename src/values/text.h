// Small operations on the blank-padded texts of records and fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestra::values {

// The text without its trailing blanks.
inline std::string TrimRight(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

// Letters a-z in capitals, every other byte as it is (code page 437 letters included: the
// program's names and keys were only ever upper-cased in ASCII).
constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// A character or key code the same way: a-z in capitals, every other code as it is (bytes from
// 128 and the extended keys, scan code x 256, included).
constexpr int UpperAscii(int code) {
  return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}
inline std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

// Words of text in lines of at most `width` characters; a word longer than a line is cut. The
// blanks between words on one line stay as they are. No lines for a width below 1.
std::vector<std::string> WrapWords(std::string_view text, int width);

// The text cut or blank padded to exactly `width` characters.
inline std::string Padded(std::string_view text, size_t width) {
  std::string padded(text.substr(0, width));
  padded.resize(width, ' ');
  return padded;
}

}  // namespace kestra::values
