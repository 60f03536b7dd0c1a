/*
 * Prints report text at the screen cursor, cutting each write at CR and LF. Because
 * afterCarriageReturn_ outlives a call, a CR ending one write and an LF starting the next still
 * make one new line. Empty pieces print nothing.
 */
#include "report_commands/screen_device.h"

#include <string_view>

namespace kestra::report_commands {

void ScreenDevice::PrintPiece(std::span<const char> piece) {
  if (piece.empty()) return;
  const int length = static_cast<int>(piece.size());
  const int column = screen_.cursorColumn();
  // Wraps only a piece that starts past column 1, fits on a line and would run over. If kColumns
  // were 80, a 15-character piece at column 70 would end at 84, so it moves down.
  if (column > 1 && length <= console::kColumns && column + length - 1 > console::kColumns) {
    screen_.NewLine();
  }
  screen_.Print(std::string_view(piece.data(), piece.size()));
}

Status ScreenDevice::WriteAt(uint64_t /*offset*/, std::span<const char> data) {
  size_t start = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c != '\r' && c != '\n') {
      afterCarriageReturn_ = false;
      continue;
    }
    PrintPiece(data.subspan(start, i - start));
    start = i + 1;
    const bool endsCrLf = c == '\n' && afterCarriageReturn_;
    afterCarriageReturn_ = c == '\r';
    if (!endsCrLf) screen_.NewLine();
  }
  PrintPiece(data.subspan(start));
  return {};
}

}  // namespace kestra::report_commands
