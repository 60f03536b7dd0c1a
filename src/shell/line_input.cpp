/*
 * Reads one typed line at the cursor and returns it. The text string both holds the answer and
 * places the cursor: its length is added to the starting column before each wait. Enter ends the
 * read, a closed display returns an empty answer, and Backspace and Esc blank the cells they
 * remove. Once the line fills its room, a further character beeps. The cursor is shown only during
 * the read, and the colours go back to fore on back.
 */
#include "shell/line_input.h"

#include <algorithm>
#include <optional>

#include "console/keys.h"
#include "shell/messages.h"

namespace kestra::shell {

std::string ReadLine(Program& program, LineEnd end) {
  console::Screen& screen = program.screen();
  const ColorSettings& c = program.settings.colors;
  screen.SetColor(c.intense, c.back);
  const console::Attribute typed = screen.textAttribute();
  const int row = screen.cursorRow();
  // The start is clamped to kColumns so that room below can never be negative.
  const int column = std::min(screen.cursorColumn(), console::kColumns);
  const size_t room = static_cast<size_t>(console::kColumns - column);
  std::string text;
  screen.ShowCursor(true);
  for (;;) {
    screen.Locate(row, column + static_cast<int>(text.size()));
    const std::optional<console::Event> event = program.display().WaitEvent();
    if (!event) continue;
    // A closed display discards whatever was typed, so callers see it as an empty answer.
    if (event->kind == console::EventKind::kClosed) {
      text.clear();
      break;
    }
    if (event->kind != console::EventKind::kKey) continue;
    const int key = event->key;
    if (key == console::kEnter) break;
    if (key == console::kBackspace) {
      if (text.empty()) continue;
      text.pop_back();
      // After pop_back the size is the vacated cell's offset, so that cell is blanked in the typed
      // attribute.
      screen.PutText(row, column + static_cast<int>(text.size()), " ", typed);
    } else if (key == console::kEscape) {
      screen.PutText(row, column, std::string(text.size(), ' '), typed);
      text.clear();
    } else if (key == console::kUnmappable) {
      Beep(program);  // a character the code page has no byte for is not taken
    } else if (console::IsCharacterKey(key)) {
      if (text.size() >= room) {
        Beep(program);
        continue;
      }
      screen.PutText(row, column + static_cast<int>(text.size()),
                     std::string(1, static_cast<char>(key)), typed);
      text += static_cast<char>(key);
    }
  }
  screen.Locate(row, column + static_cast<int>(text.size()));
  if (end == LineEnd::kNewLine) screen.NewLine();
  screen.ShowCursor(false);
  screen.SetColor(c.fore, c.back);
  return text;
}

}  // namespace kestra::shell
