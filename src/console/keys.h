// The key codes the program works with, as the PC keyboard reported them: an ordinary key is its
// code page 437 character code; an extended key (cursor and function keys, Alt+letter) is its
// scan code × 256. Ctrl+letter is the control character (Ctrl+A 1 ... Ctrl+Z 26).
#pragma once

#include <optional>

namespace kestra::console {

inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;

inline constexpr int kShiftTab = 0x0F00;
inline constexpr int kHome = 0x4700;
inline constexpr int kUp = 0x4800;
inline constexpr int kPageUp = 0x4900;
inline constexpr int kLeft = 0x4B00;
inline constexpr int kRight = 0x4D00;
inline constexpr int kEnd = 0x4F00;
inline constexpr int kDown = 0x5000;
inline constexpr int kPageDown = 0x5100;
inline constexpr int kInsert = 0x5200;
inline constexpr int kDelete = 0x5300;
inline constexpr int kF1 = 0x3B00;  // F1-F10 are 0x3B00-0x4400
inline constexpr int kF10 = 0x4400;
inline constexpr int kF11 = 0x8500;
inline constexpr int kF12 = 0x8600;

// Alt pressed and released on its own, where a backend can tell (it opens the menu bar).
inline constexpr int kAltAlone = 0x3800;

// A character typed that code page 437 cannot hold (no PC key sends it): fields refuse it
// aloud rather than let it vanish.
inline constexpr int kUnmappable = 0xFF00;

constexpr int FunctionKey(int n) {
  return n <= 10 ? kF1 + (n - 1) * 0x100 : kF11 + (n - 11) * 0x100;
}
constexpr int CtrlKey(char letter) {
  return (letter | 0x20) - 'a' + 1;
}

// Alt+letter or Alt+digit; 0 for any other character.
int AltKey(char character);
// The letter (upper case) or digit of an Alt key code; nothing for other codes.
std::optional<char> AltKeyCharacter(int key);

// True for codes that stand for a character to type (code page 437, blank to 255, not 127).
constexpr bool IsCharacterKey(int key) {
  return key >= 32 && key <= 255 && key != 127;
}

}  // namespace kestra::console
