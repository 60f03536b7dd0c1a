/*
 * Asks the terminal about itself and picks its answers out of the bytes it sends back.
 * QueryTerminal takes the input terminal out of canonical, echoing mode and writes kTerminalQuery.
 * It then polls and reads until the device-attributes reply arrives or the deadline passes,
 * parsing the whole collected input again after each read. The saved settings are restored before
 * the final parse. ParseTerminalReplies scans the bytes once, hands each ESC [ to ReadSequence for
 * the two reply shapes, and copies every byte that matches neither into `other`.
 */
#include "terminal/terminal_query.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

namespace kestra::terminal {

namespace {

using Clock = std::chrono::steady_clock;

// The numbers of "ESC [ <prefix> n ; n ; ... <final>" starting at `at`, and where it ends; no
// value when the bytes there are not such a sequence (yet).
struct Sequence {
  std::vector<int> numbers;
  size_t end = 0;
};

std::optional<Sequence> ReadSequence(std::string_view input, size_t at, char prefix, char final) {
  size_t i = at + 2;  // after ESC [
  if (prefix != 0) {
    if (i >= input.size() || input[i] != prefix) return std::nullopt;
    ++i;
  }
  Sequence sequence;
  int number = 0;
  bool digits = false;
  for (; i < input.size(); ++i) {
    const char c = input[i];
    if (c >= '0' && c <= '9') {
      // Stops growing at six digits, so a long run of digits cannot overflow int: "1234567" reads
      // as 123456.
      if (number < 100000) number = number * 10 + (c - '0');
      digits = true;
    } else if (c == ';' || c == final) {
      // An empty field, as in ";;", counts as 0.
      sequence.numbers.push_back(digits ? number : 0);
      number = 0;
      digits = false;
      if (c == final) {
        sequence.end = i + 1;
        return sequence;
      }
    } else {
      return std::nullopt;
    }
  }
  // Input ran out before the final byte, so the reply is unfinished; it is tried again once more
  // bytes have been read.
  return std::nullopt;
}

}  // namespace

TerminalReplies ParseTerminalReplies(std::string_view input) {
  TerminalReplies replies;
  size_t i = 0;
  while (i < input.size()) {
    if (input[i] == '\033' && i + 1 < input.size() && input[i + 1] == '[') {
      // For "\033[?62;4c" the numbers are {62, 4}: class 62, and attribute 4 sets sixel.
      if (auto attributes = ReadSequence(input, i, '?', 'c')) {
        replies.answered = true;
        // The first number is the terminal's class; the rest are its attributes.
        for (size_t n = 1; n < attributes->numbers.size(); ++n) {
          if (attributes->numbers[n] == 4) replies.sixel = true;
        }
        i = attributes->end;
        continue;
      }
      if (auto size = ReadSequence(input, i, 0, 't')) {
        if (size->numbers.size() == 3 && size->numbers[0] == 6 && size->numbers[1] > 0 &&
            size->numbers[2] > 0) {
          // The reply is 6;height;width, so numbers[2] is the width: "\033[6;16;8t" gives width 8
          // and height 16.
          replies.cell = CellPixels{size->numbers[2], size->numbers[1]};
          i = size->end;
          continue;
        }
      }
    }
    // An ESC [ that starts neither reply, or starts an unfinished one, is kept byte by byte, and
    // scanning resumes at the very next byte.
    replies.other += input[i];
    ++i;
  }
  return replies;
}

TerminalReplies QueryTerminal(int inputFd, int outputFd, std::chrono::milliseconds wait) {
  struct termios saved {};
  // If the settings cannot be read or changed, no query is sent and the result says nothing was
  // answered.
  if (::tcgetattr(inputFd, &saved) != 0) return {};
  struct termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // VMIN and VTIME of 0 make read return whatever is waiting instead of blocking; poll does the
  // waiting.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(inputFd, TCSANOW, &raw) != 0) return {};

  std::string input;
  TerminalReplies replies;
  size_t sent = 0;
  while (sent < kTerminalQuery.size()) {
    const ssize_t n = ::write(outputFd, kTerminalQuery.data() + sent, kTerminalQuery.size() - sent);
    // A failed write leaves sent short of the query's length, which skips the reading loop
    // entirely.
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  const Clock::time_point deadline = Clock::now() + wait;
  while (sent == kTerminalQuery.size()) {
    // Rounded up, so a remainder under a millisecond still polls for 1 ms instead of counting as
    // no time left.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    struct pollfd fd {
      inputFd, POLLIN, 0
    };
    // A timeout or error ends the wait; whatever was already read stays in `input`.
    if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
    if ((fd.revents & POLLIN) == 0) break;
    char buffer[256];
    const ssize_t n = ::read(inputFd, buffer, sizeof buffer);
    if (n <= 0) break;
    input.append(buffer, static_cast<size_t>(n));
    // The whole input is parsed again each time, so a reply split across reads is found once its
    // last byte arrives.
    replies = ParseTerminalReplies(input);
    if (replies.answered) break;
  }
  ::tcsetattr(inputFd, TCSANOW, &saved);
  replies = ParseTerminalReplies(input);
  return replies;
}

}  // namespace kestra::terminal
