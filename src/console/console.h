// The one seam between the program and whatever shows its screen: present the screen, return
// the next event, beep, tell the size, and hand the terminal to another program for a while.
// The terminal backend (terminal/) and the headless backend (headless_console.h) sit behind it.
#pragma once

#include <chrono>
#include <optional>

#include "console/event.h"
#include "console/picture.h"
#include "console/screen.h"

namespace kestra::console {

struct ScreenSize {
  int columns = 80;
  int lines = 25;
  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// True when a device of size `has` shows all of a screen of size `needed`.
constexpr bool HasRoom(ScreenSize has, ScreenSize needed) {
  return has.columns >= needed.columns && has.lines >= needed.lines;
}

// A timeout that never passes.
inline constexpr std::chrono::milliseconds kWaitForever{-1};

class Console {
 public:
  virtual ~Console() = default;
  // Shows the screen's visible page and its cursor.
  virtual void Present(const Screen& screen) = 0;
  // The next event; nothing when the timeout passes first. Sleeps while nothing happens.
  virtual std::optional<Event> WaitEvent(std::chrono::milliseconds timeout) = 0;
  virtual void Beep() = 0;
  // The cells the device can show.
  virtual ScreenSize Size() const = 0;
  // Waits until the device has room for a screen of the given size, telling the user what size
  // is needed; true then, false when the user gave up (Esc) or input ended. Other input meanwhile
  // is dropped. A device that cannot change its size has the room it has.
  virtual bool WaitForRoom(ScreenSize needed) { return HasRoom(Size(), needed); }
  // Hands the device to another program (the command interpreter) and takes it back.
  virtual void Suspend() {}
  virtual void Resume() {}

  // Pictures (charts). A device that can show them covers the screen with one from
  // ShowPicture to HidePicture; a Present meanwhile only keeps the screen for afterwards, and
  // HidePicture shows it again. The default device shows none.
  virtual bool CanShowPictures() const { return false; }
  virtual void ShowPicture(const Picture& /*picture*/) {}
  virtual void HidePicture() {}
};

}  // namespace kestra::console
