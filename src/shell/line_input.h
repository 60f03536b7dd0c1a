// One line typed at the cursor, as the old INPUT statement read it: the characters are echoed in
// `intense` on `back`, Backspace takes the last one back, Esc wipes the line, Enter ends it.
#pragma once

#include <string>

#include "shell/program.h"

namespace kestra::shell {

enum class LineEnd {
  kNewLine,  // the cursor goes to the next line after Enter, as INPUT left it
  kStay      // the cursor stays after the answer (nothing scrolls)
};

// Reads a line typed at the cursor position. The line may reach column 79, so the cursor stays on
// its row; a key beyond that beeps. The end of input counts as an empty answer. The cursor is
// shown while typing and hidden after; the colours are `fore` on `back` afterwards.
std::string ReadLine(Program& program, LineEnd end = LineEnd::kNewLine);

}  // namespace kestra::shell
