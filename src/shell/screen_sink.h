// Progress texts of the lower layers ("Reading Kestra.dat", "Rebuilding ...") written on the
// screen at the cursor, in the current text colour.
#pragma once

#include "console/display.h"
#include "platform/message_sink.h"

namespace kestra::shell {

class ScreenSink final : public platform::MessageSink {
 public:
  explicit ScreenSink(console::Display& display) : display_(display) {}
  void Write(std::string_view text) override;

 private:
  console::Display& display_;
};

}  // namespace kestra::shell
