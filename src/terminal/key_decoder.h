// Terminal input to the old key codes (console/keys.h) and mouse clicks. curses reads the
// terminal and reports either a character or one of its key codes (KEY_UP, KEY_F(1), ...);
// the decoder turns those into events, puts Alt+letter together from Esc followed quickly by
// the letter (the way terminals send Alt), and decodes itself the escape sequences the
// terminal's description did not name (so a terminal sending "ESC [ A" where its description
// says "ESC O A" still works):
//
//   idle --Esc--> esc --letter or digit (not O)--> Alt+that key
//                     --Esc--> Esc; esc again
//                     --"["--> csi --parameters--> csi --final byte--> the key or click
//                     --"O"--> ss3 --final byte--> the key; the delay passes: Alt+O
//                     --anything else--> Esc, then that input decoded
//                     --the delay passes--> Esc
//   csi "M" without parameters --three bytes--> an old-style mouse report
//
// Characters are Unicode; those code page 437 has become its byte, others the key kUnmappable,
// which the program refuses with a message.
// Enter arrives as CR or LF and is 13; Backspace as DEL, BS or KEY_BACKSPACE and is 8.
#pragma once

#include <string>
#include <vector>

#include "console/event.h"

namespace kestra::terminal {

// How long Esc waits for the rest of an Alt key or a sequence, in milliseconds.
inline constexpr int kAltDelayMs = 50;

struct TerminalInput {
  bool isKeyCode = false;  // a curses key code (get_wch returned KEY_CODE_YES), else a character
  int value = 0;
};

// One curses key code to the old key code; 0 for keys the program does not know.
int DecodeKeyCode(int cursesKey);
// One character to the old key code; kUnmappable when code page 437 has no such character.
int DecodeCharacter(int character);
// A complete control sequence after "ESC [" or "ESC O": parameter bytes and final byte.
// Nothing when the program has no use for it.
std::vector<console::Event> DecodeSequence(char introducer, const std::string& parameters,
                                           char final);

class KeyDecoder {
 public:
  // The events one input completes (none, one or two).
  std::vector<console::Event> Feed(TerminalInput input);
  // The delay has passed with nothing more: a pending Esc is Esc (after "ESC O", Alt+O).
  std::vector<console::Event> Timeout();
  // True while input is held back waiting for more (a timeout must follow).
  bool pending() const { return state_ != State::kIdle; }

 private:
  enum class State { kIdle, kEscape, kCsi, kSs3, kX10Mouse };
  State state_ = State::kIdle;
  std::string parameters_;
  std::vector<int> mouseBytes_;
};

}  // namespace kestra::terminal
