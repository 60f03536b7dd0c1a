/*
 * Draws the main screen's header and keeps the menu colours in step with the colour settings.
 * RedrawMainScreen selects page 0 and restores the configured line count when the screen differs
 * from it. It then rebuilds the two header lines from the open investment's index entry, or blanks
 * them, and draws the header with DrawScreenHeader. ApplyMenuColors derives both the menu bar's
 * colours and the windows' palette from WindowPalette.
 */
#include "shell/main_screen.h"

#include <string>

#include "engine/program_title.h"
#include "shell/messages.h"
#include "values/text.h"

namespace kestra::shell {

using values::TrimRight;
namespace {

// A 10-character text starts at CentredColumn(10) = 41 - 5 = column 36; an 11-character one starts
// at 41 - 6 = 35.
void PrintCentred(console::Screen& screen, const std::string& text) {
  TabTo(screen, CentredColumn(static_cast<int>(text.size())));
  screen.Print(text);
  screen.NewLine();
}

}  // namespace

void TabTo(console::Screen& screen, int column) {
  // When the cursor is already past the column, a new line comes first, and the padding is then
  // counted from the new cursor column.
  if (screen.cursorColumn() > column) screen.NewLine();
  if (screen.cursorColumn() < column) {
    screen.Print(std::string(static_cast<size_t>(column - screen.cursorColumn()), ' '));
  }
}

void PrintTitleRow(Program& program) {
  console::Screen& screen = program.screen();
  const platform::DateTime now = program.clock.Now();
  screen.SetColor(program.settings.colors.back, program.settings.colors.fore);
  screen.Print(platform::DateString(now));
  TabTo(screen, 25);
  screen.Print(engine::ProgramTitle());
  TabTo(screen, 73);
  screen.Print(platform::TimeString(now));
}

void DrawScreenHeader(Program& program) {
  console::Screen& screen = program.screen();
  const ColorSettings& c = program.settings.colors;
  screen.SetColor(c.fore, c.back);
  screen.SetBorder(c.border);
  screen.ResetTextWindow();
  screen.ClearScreen();
  PrintTitleRow(program);
  screen.NewLine();
  screen.SetColor(c.intense, c.back);
  PrintCentred(screen, program.session.fileNameLine);
  PrintCentred(screen, program.session.descriptionLine);
  screen.NewLine();
  screen.SetColor(c.fore, c.back);
}

void RedrawMainScreen(Program& program) {
  console::Screen& screen = program.screen();
  screen.SetActivePage(0);
  screen.SetVisiblePage(0);
  if (screen.lines() != program.settings.screenLines)
    (void)program.display().SetLines(program.settings.screenLines);
  if (program.session.investment) {
    const engine::IndexEntry& open = program.session.investment->entry();
    // Trailing blanks are trimmed, so a padded name "ABC   " gives "Filename: ABC.DAT".
    program.session.fileNameLine = "Filename: " + TrimRight(open.name) + ".DAT";
    program.session.descriptionLine = TrimRight(open.description);
  } else {
    program.session.fileNameLine.clear();
    program.session.descriptionLine.clear();
  }
  DrawScreenHeader(program);
}

void ApplyMenuColors(Program& program) {
  const ColorSettings& c = program.settings.colors;
  const toolbox::Palette window = WindowPalette(c);
  // The highlighted item is the window colours reversed, its access letter as bright.
  program.menu.SetColors({window, {window.back, window.fore, window.highlight}, c.disabled});
  program.ui.SetPalette(window);
}

}  // namespace kestra::shell
