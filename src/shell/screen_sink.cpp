#include "shell/screen_sink.h"

namespace kestra::shell {

void ScreenSink::Write(std::string_view text) {
  console::Screen& screen = display_.screen();
  while (!text.empty()) {
    const size_t end = text.find('\n');
    screen.Print(text.substr(0, end));
    if (end == std::string_view::npos) break;
    screen.NewLine();
    text.remove_prefix(end + 1);
  }
  // Progress must show while the work goes on, but not at the price of the work.
  const auto now = std::chrono::steady_clock::now();
  if (now - lastShown_ >= std::chrono::milliseconds(40)) {
    display_.Present();
    lastShown_ = now;
  }
}

}  // namespace kestra::shell
