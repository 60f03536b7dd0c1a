/*
 * Plays a queued script to the code under test. The builder methods add events, idle spans or
 * actions to the back of a deque, and WaitEvent and WaitForRoom take steps from its front. Actions
 * run on the screen as last presented, so Capture and Then see exactly what the user would have
 * seen. Present and ShowPicture record what they are given and count their calls for the test to
 * check.
 */
#include "console/headless_console.h"

#include <algorithm>

#include "console/keys.h"
#include "console/screen_dump.h"

namespace kestra::console {

HeadlessConsole& HeadlessConsole::Press(int key) {
  script_.push_back(Step{Event::Key(key), {}, {}});
  return *this;
}

HeadlessConsole& HeadlessConsole::Type(std::string_view text) {
  // The cast through uint8_t turns bytes 128-255 into keys 128-255 instead of negative codes.
  for (const char c : text) Press(static_cast<uint8_t>(c));
  return *this;
}

HeadlessConsole& HeadlessConsole::Click(int row, int col) {
  script_.push_back(Step{Event::Click(row, col), {}, {}});
  return *this;
}

HeadlessConsole& HeadlessConsole::Release(int row, int col) {
  script_.push_back(Step{Event::Release(row, col), {}, {}});
  return *this;
}

HeadlessConsole& HeadlessConsole::Drag(int fromRow, int fromCol, int toRow, int toCol) {
  return Click(fromRow, fromCol).Release(toRow, toCol);
}

HeadlessConsole& HeadlessConsole::Idle(std::chrono::milliseconds time) {
  script_.push_back(Step{std::nullopt, time, {}});
  return *this;
}

HeadlessConsole& HeadlessConsole::Capture() {
  // The dump is taken when the step plays, not when it is queued.
  return Then([this](const Screen& shown) { captures_.push_back(DumpScreen(shown)); });
}

HeadlessConsole& HeadlessConsole::Then(std::function<void(const Screen&)> step) {
  script_.push_back(Step{std::nullopt, {}, std::move(step)});
  return *this;
}

HeadlessConsole& HeadlessConsole::Resize(ScreenSize size) {
  return Then([this, size](const Screen&) { size_ = size; });
}

// Only an action step (Resize, or a Then that calls SetSize) can end this loop with true. Events
// other than Esc are dropped, idle steps are passed whole to the handler, and an empty script
// gives false.
bool HeadlessConsole::WaitForRoom(ScreenSize needed) {
  while (!HasRoom(size_, needed)) {
    if (script_.empty()) return false;
    Step step = std::move(script_.front());
    script_.pop_front();
    if (step.action) {
      step.action(shown_);
    } else if (step.event) {
      if (step.event->IsKey(kEscape)) return false;
    } else if (idleHandler_ && step.idle.count() > 0) {
      idleHandler_(step.idle);
    }
  }
  return true;
}

void HeadlessConsole::Present(const Screen& screen) {
  shown_ = screen;
  ++presents_;
}

void HeadlessConsole::ShowPicture(const Picture& picture) {
  if (!canShowPictures_) return;
  picture_ = picture;
  pictureShown_ = true;
  ++picturesShown_;
}

std::optional<Event> HeadlessConsole::WaitEvent(std::chrono::milliseconds timeout) {
  while (!script_.empty()) {
    Step& step = script_.front();
    if (step.action) {
      auto action = std::move(step.action);
      script_.pop_front();
      action(shown_);
      continue;
    }
    if (step.event) {
      const Event event = *step.event;
      script_.pop_front();
      return event;
    }
    // An idle step of zero or less is dropped without reaching the idle handler.
    if (step.idle.count() <= 0) {
      script_.pop_front();
      continue;
    }
    // Idle time: a wait that never times out lets it all pass.
    const auto passed =
        timeout < std::chrono::milliseconds(0) ? step.idle : std::min(step.idle, timeout);
    step.idle -= passed;
    if (step.idle.count() <= 0) script_.pop_front();
    if (idleHandler_) idleHandler_(passed);
    // A wait without a timeout keeps playing after idle time instead of returning.
    if (timeout >= std::chrono::milliseconds(0)) return std::nullopt;
  }
  // Once the script is used up, every call returns Closed.
  return Event::Closed();
}

}  // namespace kestra::console
