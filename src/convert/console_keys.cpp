#include "convert/console_keys.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace kestra::convert {
namespace {

// The settings to put back if a signal ends the program while the terminal is in key mode.
// Only async-signal-safe calls touch them in the handler.
int gRestoreFd = -1;
termios gRestoreSettings;

constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RestoreAndEnd(int signalNumber) {
  if (gRestoreFd >= 0) ::tcsetattr(gRestoreFd, TCSANOW, &gRestoreSettings);
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

std::optional<char> ReadOneByte(int fd) {
  char c = 0;
  for (;;) {
    const ssize_t n = ::read(fd, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    return std::nullopt;
  }
}

// Puts the terminal into single-key mode for its lifetime and restores it afterwards.
class KeyMode {
 public:
  explicit KeyMode(int fd) : fd_(fd) {
    if (::tcgetattr(fd_, &saved_) != 0) return;
    // The handlers go in first, so that no moment exists where a signal leaves the terminal
    // without echo.
    gRestoreSettings = saved_;
    gRestoreFd = fd_;
    struct sigaction action {};
    action.sa_handler = RestoreAndEnd;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
      ::sigaction(kEndingSignals[i], &action, &previous_[i]);
    }
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active_ = ::tcsetattr(fd_, TCSANOW, &raw) == 0;
    if (!active_) RemoveHandlers();
  }
  ~KeyMode() {
    if (!active_) return;
    // The rest of a key's escape sequence (an arrow, a function key) must not reach the shell.
    ::tcflush(fd_, TCIFLUSH);
    ::tcsetattr(fd_, TCSANOW, &saved_);
    RemoveHandlers();
  }
  KeyMode(const KeyMode&) = delete;
  KeyMode& operator=(const KeyMode&) = delete;

 private:
  void RemoveHandlers() {
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
      ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
    }
    gRestoreFd = -1;
  }

  int fd_;
  termios saved_{};
  std::array<struct sigaction, kEndingSignals.size()> previous_{};
  bool active_ = false;
};

}  // namespace

ConsoleKeys::ConsoleKeys(int fd) : fd_(fd) {}

void ConsoleKeys::DiscardTypedAhead() {
  // On a pipe the first character is the answer, so nothing is dropped there.
  if (::isatty(fd_)) ::tcflush(fd_, TCIFLUSH);
}

std::optional<char> ConsoleKeys::ReadKey() {
  if (!::isatty(fd_)) return ReadOneByte(fd_);
  const KeyMode mode(fd_);
  return ReadOneByte(fd_);
}

}  // namespace kestra::convert
