// The console tests drive: a script of steps (keys, typed text, clicks, idle time, captures of
// the screen) is played to whatever waits for events. When the script has run out, every wait
// gets the end of input (EventKind::kClosed), so a dialog under test can never hang.
//
// Idle steps stand in for time: a wait with a timeout uses up idle time instead of sleeping, and
// reports it to the idle handler (a test advances its clock there).
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace kestra::console {

class HeadlessConsole final : public Console {
 public:
  explicit HeadlessConsole(ScreenSize size = ScreenSize{80, 50}) : size_(size) {}

  // The script.
  HeadlessConsole& Press(int key);
  // Each byte as its key (code page 437 text).
  HeadlessConsole& Type(std::string_view text);
  HeadlessConsole& Click(int row, int col);
  HeadlessConsole& Release(int row, int col);
  // A press at one cell and the release at another.
  HeadlessConsole& Drag(int fromRow, int fromCol, int toRow, int toCol);
  HeadlessConsole& Idle(std::chrono::milliseconds time);
  // Keeps a dump of the screen as last presented (see captures()).
  HeadlessConsole& Capture();
  // Runs code at this point of the script, e.g. to check the screen as it is shown.
  HeadlessConsole& Then(std::function<void(const Screen& shown)> step);
  // The device takes another size at this point of the script (a window made larger).
  HeadlessConsole& Resize(ScreenSize size);

  // Console.
  void Present(const Screen& screen) override;
  std::optional<Event> WaitEvent(std::chrono::milliseconds timeout) override;
  void Beep() override { ++beeps_; }
  ScreenSize Size() const override { return size_; }
  // Plays the script until a Resize gives the room: events meanwhile are dropped, Esc or the
  // script's end give up.
  bool WaitForRoom(ScreenSize needed) override;
  void Suspend() override { ++suspensions_; }
  bool CanShowPictures() const override { return canShowPictures_; }
  void ShowPicture(const Picture& picture) override;
  void HidePicture() override { pictureShown_ = false; }

  void SetSize(ScreenSize size) { size_ = size; }
  // Whether the device shows pictures (it does unless told otherwise).
  void SetCanShowPictures(bool can) { canShowPictures_ = can; }
  void SetIdleHandler(std::function<void(std::chrono::milliseconds)> handler) {
    idleHandler_ = std::move(handler);
  }

  const std::vector<std::string>& captures() const { return captures_; }
  // The screen as last presented; a blank 25-line screen before the first Present.
  const Screen& shown() const { return shown_; }
  int presents() const { return presents_; }
  int beeps() const { return beeps_; }
  int suspensions() const { return suspensions_; }
  // The picture last shown, and whether it still covers the screen.
  const Picture& picture() const { return picture_; }
  bool pictureShown() const { return pictureShown_; }
  int picturesShown() const { return picturesShown_; }
  // Script steps not played yet.
  size_t pending() const { return script_.size(); }

 private:
  struct Step {
    std::optional<Event> event;
    std::chrono::milliseconds idle{0};
    std::function<void(const Screen&)> action;
  };

  ScreenSize size_;
  std::deque<Step> script_;
  std::function<void(std::chrono::milliseconds)> idleHandler_;
  std::vector<std::string> captures_;
  Screen shown_;
  int presents_ = 0;
  int beeps_ = 0;
  int suspensions_ = 0;
  bool canShowPictures_ = true;
  Picture picture_;
  bool pictureShown_ = false;
  int picturesShown_ = 0;
};

}  // namespace kestra::console
