// The screen and the console that shows it, as the layers above use them: draw into screen(),
// wait for events (the screen is presented first, so the user always sees what a wait is
// about), set the line count by the old display's rules.
#pragma once

#include <chrono>
#include <optional>

#include "console/console.h"
#include "console/screen.h"
#include "values/result.h"

namespace kestra::console {

// The old display refused a text size it could not show with "Illegal function call".
inline constexpr int kIllegalFunctionCall = 5;

// True for the line counts the old displays offered: 25, 43 and 50.
constexpr bool IsTextLineCount(int lines) {
  return lines == 25 || lines == 43 || lines == 50;
}

// What becomes of a line count asked for at start-up on a device of a given size: it fits; the
// device is too small for now (a window can be made larger); or no device can show it.
enum class StartingSize { kFits, kWaitForRoom, kNever };
constexpr StartingSize StartingSizeFor(int lines, ScreenSize device) {
  if (!IsTextLineCount(lines)) return StartingSize::kNever;
  return HasRoom(device, {kColumns, lines}) ? StartingSize::kFits : StartingSize::kWaitForRoom;
}

class Display {
 public:
  explicit Display(Console& console, int lines = 25) : console_(console), screen_(lines) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Console& console() { return console_; }

  // Sets 80 columns by the given lines (clearing the screen) when the count is 25, 43 or 50 and
  // the device has room for it; otherwise fails with kIllegalFunctionCall and changes nothing.
  Status SetLines(int lines);
  // True when the device has room for 80 columns by the given lines.
  bool Fits(int lines) const;
  // Waits until it has (the device tells the user what is needed); false when the user gave
  // up or input ended first.
  bool WaitForRoom(int lines) { return console_.WaitForRoom({kColumns, lines}); }

  void Present() { console_.Present(screen_); }
  // Presents the screen, then waits for the next event; nothing when the timeout passes.
  std::optional<Event> WaitEvent(std::chrono::milliseconds timeout = kWaitForever);
  // An event already waiting, without sleeping.
  std::optional<Event> PollEvent() { return WaitEvent(std::chrono::milliseconds(0)); }
  void Beep() { console_.Beep(); }

 private:
  Console& console_;
  Screen screen_;
};

// Hands the device to another program for the lifetime of the object; the screen is shown
// again when it ends.
class ConsoleRelease {
 public:
  // What the screen shows at that moment is presented first, so the device is handed over with
  // the program's last words on it.
  explicit ConsoleRelease(Display& display) : display_(display) {
    display_.Present();
    display_.console().Suspend();
  }
  ~ConsoleRelease() {
    display_.console().Resume();
    display_.Present();
  }
  ConsoleRelease(const ConsoleRelease&) = delete;
  ConsoleRelease& operator=(const ConsoleRelease&) = delete;

 private:
  Display& display_;
};

}  // namespace kestra::console
