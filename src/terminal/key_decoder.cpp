/*
 * Turns curses input into the program's key and mouse events. Single curses key codes and
 * characters map directly. Escape sequences are built up by KeyDecoder's state machine, which
 * collects the parameter bytes after ESC [ or ESC O and passes the finished sequence to
 * DecodeSequence. The caller must call Timeout once the Alt delay passes while pending() is true,
 * because a lone Esc or ESC O produces its event only then.
 */
#include "terminal/key_decoder.h"

#include <curses.h>

#include <utility>

#include "console/cp437.h"
#include "console/keys.h"

namespace kestra::terminal {

using namespace kestra::console;

int DecodeKeyCode(int key) {
  // F1 to F12 map by their offset from KEY_F0, so KEY_F(5) becomes FunctionKey(5).
  if (key >= KEY_F(1) && key <= KEY_F(12)) return FunctionKey(key - KEY_F0);
  // Shift+F1 to Shift+F10, which terminals send as F13 to F22.
  if (key >= KEY_F(13) && key <= KEY_F(22)) return (0x54 + key - KEY_F(13)) << 8;
  switch (key) {
    case KEY_UP:
      return kUp;
    case KEY_DOWN:
      return kDown;
    case KEY_LEFT:
      return kLeft;
    case KEY_RIGHT:
      return kRight;
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
      return kHome;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return kEnd;
    case KEY_PPAGE:
    case KEY_A3:
      return kPageUp;
    case KEY_NPAGE:
    case KEY_C3:
      return kPageDown;
    case KEY_IC:
      return kInsert;
    case KEY_DC:
      return kDelete;
    case KEY_BTAB:
      return kShiftTab;
    case KEY_ENTER:
      return kEnter;
    case KEY_BACKSPACE:
      return kBackspace;
    default:
      return 0;
  }
}

int DecodeCharacter(int c) {
  switch (c) {
    case '\r':
    case '\n':
      return kEnter;
    case 127:
    case 8:
      return kBackspace;
    default:
      break;
  }
  if (c >= 0 && c < 32) return c;  // Tab, Esc and the Ctrl+letters keep their codes
  const auto byte = UnicodeToCp437(static_cast<char32_t>(c));
  return byte ? *byte : kUnmappable;
}

namespace {

// The numbers of a sequence's parameters, separated by ";" (an empty one is 0; a leading "<" or
// "?" is no number).
std::vector<int> SequenceNumbers(const std::string& parameters) {
  std::vector<int> numbers;
  // value -1 means no digit yet, so an empty parameter between ';' pushes 0 and a trailing ';'
  // adds nothing. For example, "<0;10;4" gives {0, 10, 4} because '<' is skipped, and "5;" gives
  // {5}.
  int value = -1;
  for (const char c : parameters) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    } else if (c == ';') {
      numbers.push_back(value < 0 ? 0 : value);
      value = -1;
    }
  }
  if (value >= 0) numbers.push_back(value);
  return numbers;
}

// No key: a sequence this decoder passes over.
constexpr int kNoKey = -1;

// The key of "ESC [ number ~": the editing keys and F5 to F12.
int TildeKey(int number) {
  // The numbers skip 16 and 22, so 11-15 are F1-F5, 17-21 are F6-F10 and 23-24 are F11-F12;
  // anything unlisted is kNoKey.
  switch (number) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kInsert;
    case 3:
      return kDelete;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPageUp;
    case 6:
      return kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return FunctionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return FunctionKey(number - 11);
    case 23:
    case 24:
      return FunctionKey(number - 12);
    default:
      return kNoKey;
  }
}

}  // namespace

std::vector<Event> DecodeSequence(char introducer, const std::string& parameters, char final) {
  const bool sgrMouse = !parameters.empty() && parameters[0] == '<';
  const std::vector<int> numbers = SequenceNumbers(parameters);
  if (sgrMouse) {
    // "ESC [ < button ; column ; row M" for a press, "m" at the end for the release.
    if ((final != 'M' && final != 'm') || numbers.size() != 3) return {};
    const int button = numbers[0];
    // Only a press or release with low bits 0 is kept, and reports with bit 32 or 64 set are
    // dropped. Events take the row first, so numbers[2] comes before numbers[1].
    if ((button & 3) != 0 || (button & (32 | 64)) != 0) return {};
    if (final == 'm') return {Event::Release(numbers[2], numbers[1])};
    return {Event::Click(numbers[2], numbers[1])};
  }
  const auto key = [](int code) { return std::vector<Event>{Event::Key(code)}; };
  // The cursor keys, Home and End by their final letter alone.
  static constexpr std::pair<char, int> kLetterKeys[] = {{'A', kUp},   {'B', kDown}, {'C', kRight},
                                                         {'D', kLeft}, {'H', kHome}, {'F', kEnd}};
  // A letter final matches whatever the introducer and parameters, so "ESC [ 1;5 A" is plain Up
  // and its modifier is lost.
  for (const auto& [letter, code] : kLetterKeys) {
    if (final == letter) return key(code);
  }
  switch (final) {
    case 'Z':
      return introducer == '[' ? key(kShiftTab) : std::vector<Event>{};
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return key(FunctionKey(final - 'P' + 1));
    case '~':
      break;
    default:
      return {};
  }
  // Only the first number counts, so "ESC [ 15;2 ~" is still F5.
  const int tildeKey = numbers.empty() ? kNoKey : TildeKey(numbers[0]);
  if (tildeKey == kNoKey) return {};
  return key(tildeKey);
}

std::vector<Event> KeyDecoder::Feed(TerminalInput input) {
  const int c = input.value;
  const bool character = !input.isKeyCode;
  switch (state_) {
    case State::kIdle:
      break;
    case State::kEscape:
      // The state is reset first, so that the re-feed below starts from idle.
      state_ = State::kIdle;
      if (character && c == '[') {
        state_ = State::kCsi;
        parameters_.clear();
        return {};
      }
      if (character && c == 'O') {
        state_ = State::kSs3;
        parameters_.clear();
        return {};
      }
      // 'O' is caught above, so Alt+O comes only from Timeout.
      if (character &&
          ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
        return {Event::Key(AltKey(static_cast<char>(c)))};
      }
      {
        std::vector<Event> events = {Event::Key(kEscape)};
        // The input is re-fed from idle, so a second Esc enters the esc state again and any other
        // input becomes its own event after the Esc.
        for (const Event& e : Feed(input)) events.push_back(e);
        return events;
      }
    case State::kCsi:
    case State::kSs3: {
      if (character && c >= 0x20 && c <= 0x3F) {
        parameters_ += static_cast<char>(c);
        return {};
      }
      const char introducer = state_ == State::kCsi ? '[' : 'O';
      state_ = State::kIdle;
      if (character && c >= 0x40 && c <= 0x7E) {
        // "ESC [ M" with no parameters starts an old-style report whose next three bytes are raw,
        // so they bypass escape handling.
        if (introducer == '[' && c == 'M' && parameters_.empty()) {
          state_ = State::kX10Mouse;
          mouseBytes_.clear();
          return {};
        }
        return DecodeSequence(introducer, parameters_, static_cast<char>(c));
      }
      return Feed(input);  // a broken sequence is dropped; what follows it counts
    }
    case State::kX10Mouse:
      mouseBytes_.push_back(c);
      if (mouseBytes_.size() < 3) return {};
      state_ = State::kIdle;
      // Button, column and row, each + 32; a press of button 1 has low bits 0, a release 3.
      {
        // For example, the bytes 32, 43, 37 give button 0, which is a click at row 5, column 11.
        const int button = mouseBytes_[0] - 32;
        const int row = mouseBytes_[2] - 32;
        const int col = mouseBytes_[1] - 32;
        if ((button & (32 | 64)) != 0) return {};
        if ((button & 3) == 0) return {Event::Click(row, col)};
        if ((button & 3) == 3) return {Event::Release(row, col)};
      }
      return {};
  }
  // Esc is held back: nothing is reported until the next input or Timeout decides between Esc, Alt
  // and a sequence.
  if (character && c == kEscape) {
    state_ = State::kEscape;
    return {};
  }
  const int key = input.isKeyCode ? DecodeKeyCode(c) : DecodeCharacter(c);
  if (key == 0) return {};
  return {Event::Key(key)};
}

std::vector<Event> KeyDecoder::Timeout() {
  const State was = state_;
  // Timeout always returns to idle, so an unfinished CSI sequence or a partial mouse report is
  // dropped.
  state_ = State::kIdle;
  switch (was) {
    case State::kEscape:
      return {Event::Key(kEscape)};
    case State::kSs3:
      return parameters_.empty() ? std::vector<Event>{Event::Key(AltKey('O'))}
                                 : std::vector<Event>{};
    default:
      return {};
  }
}

}  // namespace kestra::terminal
