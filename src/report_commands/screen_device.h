// The screen as a device a report stream can be opened on (the old "SCRN:"): what is sent to it
// is printed at the cursor in the current text colour, inside the text window, scrolling at its
// bottom. CR LF, or a CR or an LF alone, ends a line. As the old screen device did, a piece of
// text that does not fit on the rest of the line, and would fit on a line of its own, starts on
// the next line.
#pragma once

#include <cstdint>
#include <span>

#include "console/screen.h"
#include "platform/file_services.h"

namespace kestra::report_commands {

class ScreenDevice final : public platform::File {
 public:
  explicit ScreenDevice(console::Screen& screen) : screen_(screen) {}

  // The screen cannot be read, measured or cut; writes ignore the offset.
  Result<size_t> ReadAt(uint64_t offset, std::span<char> buffer) override;
  Status WriteAt(uint64_t offset, std::span<const char> data) override;
  Result<uint64_t> Length() override { return uint64_t{0}; }
  Status Truncate(uint64_t length) override;
  Status Sync() override { return {}; }

 private:
  void PrintPiece(std::span<const char> piece);

  console::Screen& screen_;
  bool afterCarriageReturn_ = false;  // an LF right after a CR ends the same line
};

}  // namespace kestra::report_commands
