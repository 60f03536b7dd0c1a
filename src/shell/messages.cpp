/*
 * Holds the screen services that commands share: the window palette and dialog placement taken
 * from the colour settings, beeps that depend on the sound setting, a clock counted in seconds,
 * the alert wrapper, the key wait, the press-a-key line, the working-message window and a check
 * for Esc that does not wait. The window-opening services set the toolbox palette from
 * WindowPalette before opening, and the alert and the key wait put the screen back to fore on back
 * afterwards. WaitForKey times its idle reminder with ClockSeconds, so the reminder follows
 * program.clock.
 */
#include "shell/messages.h"

#include <algorithm>
#include <chrono>

#include "console/keys.h"
#include "toolbox/alert.h"
#include "values/dates.h"
#include "values/text.h"

namespace kestra::shell {

toolbox::Palette WindowPalette(const ColorSettings& colors) {
  return toolbox::Palette{colors.menufore, colors.menuback, colors.intense};
}

toolbox::WindowSpec DialogWindow(Program& program, int above, int below, int left, int right,
                                 std::string title, bool movable) {
  program.ui.SetPalette(WindowPalette(program.settings.colors));
  // With 25 lines the middle is row 12; above 3 and below 2 then give top 9 and bottom 14.
  const int middle = program.settings.screenLines / 2;
  toolbox::WindowSpec spec;
  spec.top = middle - above;
  spec.bottom = middle + below;
  spec.left = left;
  spec.right = right;
  spec.title = std::move(title);
  spec.movable = movable;
  return spec;
}

void Beep(Program& program) {
  if (!program.settings.soundOff) program.display().Beep();
}

void PlayCompletionTune(Program& program) {
  // The terminal has no music: the tune rings its bell.
  if (!program.settings.soundOff) program.display().Beep();
}

int64_t ClockSeconds(const platform::Clock& clock) {
  const platform::DateTime t = clock.Now();
  const int64_t day = values::DayNumber(values::StoredDate(t.year, t.month, t.day));
  // Day 10 at 01:02:03 gives 10 * 86400 + 3600 + 120 + 3 = 867723; the count only needs to grow
  // steadily for the reminder arithmetic.
  return day * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

int ShowAlert(Program& program, std::string_view text, std::string_view label1,
              std::string_view label2, std::string_view label3, int width) {
  Beep(program);
  program.ui.SetPalette(WindowPalette(program.settings.colors));
  const int answer = toolbox::ShowAlert(program.ui, text, label1, label2, label3, width);
  console::Screen& screen = program.screen();
  screen.SetColor(program.settings.colors.fore, program.settings.colors.back);
  screen.SetBorder(program.settings.colors.border);
  return answer;
}

namespace {

constexpr int64_t kReminderSeconds = 299;

// The key as the old two-byte key text saw it: its last character.
char LastCharacter(int key) {
  // A key below 256 is its own character; for a larger key the scan code stored in its upper byte
  // is returned.
  return static_cast<char>(key < 256 ? key : (key >> 8) & 0xFF);
}

}  // namespace

int WaitForKey(Program& program, std::string_view prompt, std::string_view allowed) {
  console::Screen& screen = program.screen();
  if (!prompt.empty()) {
    screen.SetColor(program.settings.colors.prompt, program.settings.colors.back);
    screen.Print(prompt);
    screen.Print(" ");
    screen.SetColor(program.settings.colors.intense, program.settings.colors.back);
    screen.ShowCursor(true);
  }
  // The first reminder is due 299 seconds after the wait begins.
  int64_t nextTune = ClockSeconds(program.clock) + kReminderSeconds;
  int key = 0;
  for (;;) {
    // Sleep until a key comes or the reminder is due; with sound off only a key wakes us.
    std::chrono::milliseconds timeout = console::kWaitForever;
    if (!program.settings.soundOff) {
      // The remaining time is clamped at zero so an overdue reminder gives an immediate wake
      // rather than a negative timeout; for example, 12 seconds left waits 12000 ms.
      const int64_t left = std::max<int64_t>(nextTune - ClockSeconds(program.clock), 0);
      timeout = std::chrono::milliseconds(left * 1000);
    }
    const std::optional<console::Event> event = program.display().WaitEvent(timeout);
    // This is checked after every wake, whether a key came or the timeout ran out. The next
    // reminder is counted from the previous due time, so reminders keep a 299-second step.
    if (!program.settings.soundOff && ClockSeconds(program.clock) >= nextTune) {
      PlayCompletionTune(program);
      nextTune += kReminderSeconds;
    }
    // Mouse presses and releases mean nothing to a key wait.
    if (!event ||
        (event->kind != console::EventKind::kKey && event->kind != console::EventKind::kClosed)) {
      continue;
    }
    // Letters are upper-cased before the allowed check, so "s" passes a set holding 'S'.
    key = event->kind == console::EventKind::kClosed ? console::kEscape
                                                     : values::UpperAscii(event->key);
    // The allowed set filters only keys; a closed display always ends the wait as Esc.
    if (event->kind == console::EventKind::kKey && !allowed.empty() &&
        allowed.find(LastCharacter(key)) == std::string_view::npos) {
      continue;
    }
    break;
  }
  if (!prompt.empty()) {
    // These keys end the echoed answer with a new line. Other codes below 256 are echoed as their
    // character, and larger extended codes are not echoed at all.
    if (key == console::kEnter || key == console::kEscape || key == console::kPageUp ||
        key == console::kPageDown) {
      screen.NewLine();
    } else if (key < 256) {
      screen.Print(std::string(1, static_cast<char>(key)));
    }
    screen.SetColor(program.settings.colors.fore, program.settings.colors.back);
    screen.ShowCursor(false);
  }
  return key;
}

void PressAnyKey(Program& program) {
  console::Screen& screen = program.screen();
  const int row = screen.cursorRow();
  screen.Locate(row, 29);
  screen.SetColor(program.settings.colors.prompt, program.settings.colors.back);
  screen.Print("Press a key to continue");
  WaitForKey(program, "", "");
  screen.Locate(row, 1);
  // Blanks columns 1 to 79 in the prompt colour that is still set, then leaves the cursor at the
  // row's start.
  screen.Print(std::string(79, ' '));
  screen.Locate(row, 1);
}

WorkingMessage::WorkingMessage(Program& program, std::string_view text) : program_(program) {
  const int length = static_cast<int>(text.size());
  const int row = program.settings.screenLines / 2;
  // An 18-character text gives left 40 - 9 = 31 and right 50, and Put at column 2 keeps a blank
  // before the text.
  const int left = 40 - (length + 1) / 2;
  toolbox::WindowSpec spec;
  spec.top = row;
  spec.bottom = row;
  spec.left = left;
  spec.right = left + length + 1;
  program.ui.SetPalette(WindowPalette(program.settings.colors));
  toolbox::Window& window = program.ui.OpenWindow(spec);
  window.Put(1, 2, text);
  // The id is kept so the destructor closes this window and no other.
  window_ = window.id();
  program.display().Present();
}

WorkingMessage::~WorkingMessage() {
  program_.ui.windows().Close(window_);
  // Gone from the terminal too, not only at the next key wait: a report to a file or the
  // printer may run a long while without one.
  program_.display().Present();
}

bool EscapeWaiting(Program& program) {
  // Polls the console itself with a zero timeout. One event is read and consumed on each call,
  // whatever its kind.
  const std::optional<console::Event> event =
      program.display().console().WaitEvent(std::chrono::milliseconds(0));
  return event && event->kind == console::EventKind::kKey && event->key == console::kEscape;
}

}  // namespace kestra::shell
