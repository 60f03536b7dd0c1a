// Small operations on the blank-padded texts of records and fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestra::values {

// Trimming takes off blanks, the padding of records and fields; a caller that also takes off
// tabs or other bytes names them in `blanks`.
constexpr std::string_view kBlanks = " ";
// What hand-written files (CSV, rules) may have around their words.
constexpr std::string_view kBlanksAndTabs = " \t";

// The text without its trailing (leading, or both) bytes of `blanks`, as a view into it.
constexpr std::string_view TrimRightView(std::string_view text, std::string_view blanks = kBlanks) {
  const size_t end = text.find_last_not_of(blanks);
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}
constexpr std::string_view TrimLeftView(std::string_view text, std::string_view blanks = kBlanks) {
  const size_t start = text.find_first_not_of(blanks);
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}
constexpr std::string_view TrimmedView(std::string_view text, std::string_view blanks = kBlanks) {
  return TrimLeftView(TrimRightView(text, blanks), blanks);
}

// The same as texts of their own.
inline std::string TrimRight(std::string_view text, std::string_view blanks = kBlanks) {
  return std::string(TrimRightView(text, blanks));
}
inline std::string TrimLeft(std::string_view text, std::string_view blanks = kBlanks) {
  return std::string(TrimLeftView(text, blanks));
}
inline std::string Trimmed(std::string_view text, std::string_view blanks = kBlanks) {
  return std::string(TrimmedView(text, blanks));
}

// Whether the text is nothing but bytes of `blanks` (an empty text is).
constexpr bool IsBlank(std::string_view text, std::string_view blanks = kBlanks) {
  return text.find_first_not_of(blanks) == std::string_view::npos;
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
// Letters A-Z in small letters, every other byte as it is.
constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
inline std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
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

// The text with blanks after it (LeftAligned) or before it (RightAligned) up to `width`
// characters; a longer text stays whole.
inline std::string LeftAligned(std::string_view text, size_t width) {
  std::string cell(text);
  if (cell.size() < width) cell.append(width - cell.size(), ' ');
  return cell;
}
inline std::string RightAligned(std::string_view text, size_t width) {
  std::string cell(text);
  if (cell.size() < width) cell.insert(0, width - cell.size(), ' ');
  return cell;
}

}  // namespace kestra::values
