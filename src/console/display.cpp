/*
 * Tests a line count against the device's size before changing the screen, and presents the screen
 * before every wait so the user sees it.
 */
#include "console/display.h"

namespace kestra::console {

bool Display::Fits(int lines) const {
  return HasRoom(console_.Size(), {kColumns, lines});
}

Status Display::SetLines(int lines) {
  if (!IsTextLineCount(lines) || !Fits(lines)) return Failure{kIllegalFunctionCall};
  screen_.SetLines(lines);
  return {};
}

std::optional<Event> Display::WaitEvent(std::chrono::milliseconds timeout) {
  console_.Present(screen_);
  return console_.WaitEvent(timeout);
}

}  // namespace kestra::console
