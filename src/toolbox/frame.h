// The single-line box characters of code page 437, and drawing a frame with them.
#pragma once

#include <cstdint>

#include "console/screen.h"

namespace kestra::toolbox {

inline constexpr uint8_t kHorizontal = 0xC4;   // ─
inline constexpr uint8_t kVertical = 0xB3;     // │
inline constexpr uint8_t kTopLeft = 0xDA;      // ┌
inline constexpr uint8_t kTopRight = 0xBF;     // ┐
inline constexpr uint8_t kBottomLeft = 0xC0;   // └
inline constexpr uint8_t kBottomRight = 0xD9;  // ┘
inline constexpr uint8_t kTeeRight = 0xC3;     // ├ (a rule leaving the left side)
inline constexpr uint8_t kTeeLeft = 0xB4;      // ┤
inline constexpr uint8_t kCheckMark = 0xFB;    // √
inline constexpr uint8_t kOptionDot = 0x07;    // •

// A frame on the rectangle's outline (the rectangle includes the frame).
void DrawFrame(console::Screen& screen, const console::Rect& outline, console::Attribute attribute);

}  // namespace kestra::toolbox
