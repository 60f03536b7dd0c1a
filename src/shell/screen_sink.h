// Progress texts of the lower layers ("Reading Kestra.dat", "Rebuilding ...") written on the
// screen at the cursor, in the current text colour. The screen is sent to the terminal at most
// every 40 ms: a progress dot per record would otherwise cost a redraw each (the next key wait
// shows whatever came after the last one).
#pragma once

#include <chrono>

#include "console/display.h"
#include "platform/message_sink.h"

namespace kestra::shell {

class ScreenSink final : public platform::MessageSink {
 public:
  explicit ScreenSink(console::Display& display) : display_(display) {}
  void Write(std::string_view text) override;

 private:
  console::Display& display_;
  std::chrono::steady_clock::time_point lastShown_{};
};

}  // namespace kestra::shell
