// The screen as a device a report stream can be opened on (the old "SCRN:"): what is sent to it
// is printed at the cursor in the current text colour, inside the text window, scrolling at its
// bottom. CR LF, or a CR or an LF alone, ends a line. As the old screen device did, a piece of
// text that does not fit on the rest of the line, and would fit on a line of its own, starts on
// the next line.
#pragma once

#include <cstdint>
#include <span>

#include "console/screen.h"
#include "platform/write_only_device.h"

namespace kestra::report_commands {

class ScreenDevice final : public platform::WriteOnlyDevice {
 public:
  explicit ScreenDevice(console::Screen& screen) : screen_(screen) {}

  Status WriteAt(uint64_t offset, std::span<const char> data) override;
  Status Sync() override { return {}; }

 private:
  void PrintPiece(std::span<const char> piece);

  console::Screen& screen_;
  bool afterCarriageReturn_ = false;  // an LF right after a CR ends the same line
};

}  // namespace kestra::report_commands
