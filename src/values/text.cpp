/*
 * Breaks text into lines of at most `width` characters by reading one run of blanks and the word
 * after it on each pass, keeping the blanks only when the word joins the line being built.
 */
#include "values/text.h"

#include <utility>

namespace kestra::values {

std::vector<std::string> WrapWords(std::string_view text, int width) {
  if (width < 1) return {};
  // Blanks between words on one line stay as typed; blanks where a line breaks go.
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t blanks = i - start;
    size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(i, end - i);
    i = end;
    // Only trailing blanks leave an empty word, so nothing follows them.
    if (word.empty()) break;
    if (!line.empty() && static_cast<int>(line.size() + blanks + word.size()) <= width) {
      line.append(blanks, ' ');
      line += word;
      continue;
    }
    // Blanks before a word that starts a new line are dropped. With width 4, "ab cd" needs 2 + 1 +
    // 2 = 5, so the result is "ab", "cd".
    if (!line.empty()) lines.push_back(std::exchange(line, ""));
    // A long word is cut into full-width pieces, and its remainder starts the next line. With
    // width 4, "abcdefgh" gives "abcd", then "efgh" as the open line.
    while (static_cast<int>(word.size()) > width) {
      lines.emplace_back(word.substr(0, static_cast<size_t>(width)));
      word.remove_prefix(static_cast<size_t>(width));
    }
    line = std::string(word);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace kestra::values
