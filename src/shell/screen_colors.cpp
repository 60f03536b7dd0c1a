// The page is drawn once with its colour chart in the lower 16 rows; afterwards only rows 1 to 9
// (a text window) are drawn again, after every change, so the chart stays as it was.
#include "shell/screen_colors.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "shell/configuration.h"
#include "shell/line_input.h"
#include "shell/main_screen.h"
#include "shell/messages.h"
#include "values/number_reading.h"
#include "values/number_text.h"
#include "values/picture.h"
#include "values/rounding.h"

namespace kestra::shell {
namespace {

using console::MakeAttribute;

constexpr int kPageRows = 9;    // the rows drawn again; the chart lies below them
constexpr int kChartRows = 16;  // two rows for each of the eight backgrounds
constexpr int kAnswerColumn = 12;

// One numbered item of the page: its key, its label, the request asked for a new value and the
// highest value allowed (the lowest is 0).
struct ColourItem {
  char key;
  std::string_view label;
  std::string_view request;
  int highest;
  int16_t ColorSettings::*member;
};

// Items 1-5 form the left column of the page, 6-9 the right one.
constexpr std::array<ColourItem, 9> kItems = {{
    {'1', "1  Background color", "Input new background color (0 to 7)", 7, &ColorSettings::back},
    {'2', "2  Foreground color", "Input new foreground color (0 to 15)", 15, &ColorSettings::fore},
    {'3', "3  Window background color", "Input new menu background color (0 to 7)", 7,
     &ColorSettings::menuback},
    {'4', "4  Window foreground color", "Input new menu foreground color (0 to 15)", 15,
     &ColorSettings::menufore},
    {'5', "5  Border color", "Input new border color (0 to 15)", 15, &ColorSettings::border},
    {'6', "6  User input color", "Input new user input color (0 to 31)", 31,
     &ColorSettings::intense},
    {'7', "7  Disabled menu item color", "Input new disabled menu item color (0 to 31)", 31,
     &ColorSettings::disabled},
    {'8', "8  Column title color", "Input new column title color (0 to 31)", 31,
     &ColorSettings::column},
    {'9', "9  Prompt color", "Input new prompt color (0 to 31)", 31, &ColorSettings::prompt},
}};

constexpr std::string_view kSelectKeys = "123456789S\x1b";

void DrawColourChart(Program& program) {
  console::Screen& screen = program.screen();
  const int first = program.settings.screenLines - kChartRows + 1;
  for (int b = 0; b < 8; ++b) {
    const int row = first + 2 * b;
    const console::Attribute label = MakeAttribute(b ^ 7, b);
    screen.Fill({row, 1, row + 1, console::kColumns}, console::Cell{' ', label});
    if (b == 0) {
      screen.PutText(row, 7, "Background  |", label);
      screen.PutText(row, 30, "Foreground (Add 16 to make blink)", label);
    } else {
      screen.PutText(row, 19, "|", label);
    }
    screen.PutText(row + 1, 10, values::PrintedNumber(b, values::Precision::kSingle), label);
    screen.PutText(row + 1, 19, "| ", label);
    int col = 21;
    for (int f = 0; f < 16; ++f) {
      const std::string number = values::PrintedNumber(f, values::Precision::kSingle);
      screen.PutText(row + 1, col, number, MakeAttribute(f, b));
      col += static_cast<int>(number.size());
    }
  }
}

void PrintAt(console::Screen& screen, int row, int col, std::string_view text) {
  screen.Locate(row, col);
  screen.Print(text);
}

// Rows 1 to 9 in the current colours; the cursor is left at row 9, column 1.
void DrawSettings(Program& program) {
  console::Screen& screen = program.screen();
  const ColorSettings& c = program.settings.colors;
  screen.SetColor(c.fore, c.back);
  screen.SetBorder(c.border);
  screen.ClearTextWindow();

  PrintTitleRow(program);

  screen.SetColor(c.intense, c.back);
  PrintAt(screen, 2, 31, "Change Screen Colors");
  screen.SetColor(c.column, c.back);
  PrintAt(screen, 3, 4, "Attribute");
  PrintAt(screen, 3, 29, "Value");
  PrintAt(screen, 3, 44, "Attribute");
  PrintAt(screen, 3, 69, "Value");

  screen.SetColor(c.fore, c.back);
  for (size_t i = 0; i < kItems.size(); ++i) {
    const ColourItem& item = kItems[i];
    const bool left = i < 5;
    const int row = left ? 4 + static_cast<int>(i) : static_cast<int>(i) - 1;
    PrintAt(screen, row, left ? 1 : 41, item.label);
    PrintAt(screen, row, left ? 32 : 72, values::FormatPicture("##", c.*item.member));
  }
  PrintAt(screen, 8, 44, "S = Save, <esc>= Quit");
  screen.Locate(kPageRows, 1);
}

// Asks for the item's new value on row 9 until the answer is empty or in range; an empty answer
// changes nothing.
void AskForValue(Program& program, const ColourItem& item) {
  console::Screen& screen = program.screen();
  for (;;) {
    const ColorSettings& c = program.settings.colors;
    screen.PutText(kPageRows, kAnswerColumn,
                   std::string(console::kColumns - kAnswerColumn + 1, ' '),
                   MakeAttribute(c.fore, c.back));
    screen.Locate(kPageRows, kAnswerColumn);
    screen.SetColor(c.prompt, c.back);
    screen.Print(item.request);
    screen.Print(": ");
    // The answer stays on the row, so the page does not scroll under it.
    const std::string answer = ReadLine(program, LineEnd::kStay);
    if (answer.empty()) return;
    // Rounded halves to even, as whole numbers are; a number too large for any setting is
    // simply out of range.
    const double value = values::RoundToWhole(values::ReadNumber(answer));
    if (value >= 0 && value <= item.highest) {
      program.settings.colors.*item.member = static_cast<int16_t>(value);
      return;
    }
    ShowAlert(program, "Invalid Selection");
  }
}

void SaveConfiguration(Program& program) {
  Status written;
  {
    WorkingMessage working(program, "Writing Kestra.cfg");
    written = WriteConfiguration(program.files, program.settings.colors);
  }
  if (!written) ShowAlert(program, "Error: The file Kestra.cfg could not be written.");
}

}  // namespace

void ChangeScreenColors(Program& program) {
  console::Screen& screen = program.screen();
  screen.ResetTextWindow();
  screen.SetColor(program.settings.colors.fore, program.settings.colors.back);
  screen.ClearScreen();
  DrawColourChart(program);
  screen.SetTextWindow(1, kPageRows);
  for (;;) {
    DrawSettings(program);
    const int key = WaitForKey(program, "Select:", kSelectKeys);
    if (key == console::kEscape) break;
    if (key == 'S') {
      SaveConfiguration(program);
      continue;
    }
    // Other keys the wait lets through (an extended key whose scan code spells an allowed
    // character, such as Del) have no meaning here.
    if (key < '1' || key > '9') continue;
    AskForValue(program, kItems[static_cast<size_t>(key - '1')]);
  }
  screen.ResetTextWindow();
  ApplyMenuColors(program);
}

}  // namespace kestra::shell
