// The main screen: the header (the title row with date, title and time, then the file-name and
// description lines) above the menu bar on row 5.
#pragma once

#include "shell/program.h"

namespace kestra::shell {

// The header in its screen form: colours `fore` on `back`, the screen cleared and the whole of it
// the text window; row 1 reversed with the date at column 1, the title at 25 and the time at 73;
// the two header lines centred in `intense`; an empty line; text colour `fore`.
void DrawScreenHeader(Program& program);

// Row 1 of the header at the cursor, reversed (`back` on `fore`): the date at column 1, the title
// at 25, the time at 73, up to the end of the row.
void PrintTitleRow(Program& program);

// Page 0, the screen lines, report destination screen, the header lines of the open investment
// (or none), the header.
void RedrawMainScreen(Program& program);

// The menu bar's colours from the colour settings, and the windows' palette.
void ApplyMenuColors(Program& program);

// Column where a centred text starts.
constexpr int CentredColumn(int length) {
  return 41 - (length + 1) / 2;
}

// Moves the cursor to a column as a PRINT with TAB did: blanks in the current colour up to it,
// on the next line when the cursor is already past it.
void TabTo(console::Screen& screen, int column);

}  // namespace kestra::shell
