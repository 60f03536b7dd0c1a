/*
 * Turns a screen into text that tests can compare. DumpText gives rows of the visible page as
 * UTF-8. DumpPage adds a grid that names each cell's attribute by a letter, a legend that decodes
 * each letter, and a line for the cursor.
 */
#include "console/screen_dump.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "console/cp437.h"

namespace kestra::console {
namespace {

constexpr std::string_view kLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

std::string DumpText(const Screen& screen, int firstRow, int lastRow) {
  std::string out;
  for (int row = firstRow; row <= lastRow; ++row) {
    out += Cp437ToUtf8(screen.RowText(screen.visiblePage(), row));
    out += '\n';
  }
  return out;
}

std::string DumpPage(const Screen& screen, int page) {
  std::string out;
  for (int row = 1; row <= screen.lines(); ++row) {
    out += Cp437ToUtf8(screen.RowText(page, row));
    out += '\n';
  }
  std::array<int, 256> letterOf;
  letterOf.fill(-1);
  std::vector<Attribute> order;
  out += "-- attributes\n";
  for (int row = 1; row <= screen.lines(); ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      const Attribute a = screen.At(page, row, col).attribute;
      // Letters are handed out in order of first appearance, row by row: the first attribute met
      // is A and the second is B. Past 62 distinct attributes the grid shows '?', and the legend
      // stops at 62.
      if (letterOf[a] < 0) {
        letterOf[a] = static_cast<int>(order.size());
        order.push_back(a);
      }
      const size_t index = static_cast<size_t>(letterOf[a]);
      out += index < kLetters.size() ? kLetters[index] : '?';
    }
    out += '\n';
  }
  out += "-- legend\n";
  for (size_t i = 0; i < order.size() && i < kLetters.size(); ++i) {
    const Attribute a = order[i];
    char line[48];
    std::snprintf(line, sizeof line, "%c %02X fore %d back %d%s\n", kLetters[i], a, ForegroundOf(a),
                  BackgroundOf(a), BlinksIn(a) ? " blink" : "");
    out += line;
  }
  char cursor[48];
  std::snprintf(cursor, sizeof cursor, "-- cursor %d,%d %s\n", screen.CursorRowOf(page),
                std::min(screen.CursorColumnOf(page), kColumns),
                screen.cursorVisible() ? "visible" : "hidden");
  out += cursor;
  return out;
}

}  // namespace kestra::console
