#include "convert/console_keys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace kestra::convert {
namespace {

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~Pipe() {
    CloseWrite();
    ::close(fds_[0]);
  }
  int read() const { return fds_[0]; }
  void Send(const std::string& bytes) {
    EXPECT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void CloseWrite() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

bool Readable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN);
}

TEST(ConsoleKeysTest, FromAPipeTheFirstCharacterIsTheKey) {
  Pipe pipe;
  pipe.Send("yes\n");
  ConsoleKeys keys(pipe.read());
  keys.DiscardTypedAhead();  // a pipe holds the answer itself: nothing is dropped
  EXPECT_EQ(keys.ReadKey(), 'y');
}

TEST(ConsoleKeysTest, AnEndedInputGivesNoKey) {
  Pipe pipe;
  pipe.CloseWrite();
  ConsoleKeys keys(pipe.read());
  keys.DiscardTypedAhead();
  EXPECT_EQ(keys.ReadKey(), std::nullopt);
}

// A pseudo-terminal: what is written to the master side is typed on the terminal.
class Terminal {
 public:
  Terminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    terminal_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~Terminal() {
    if (terminal_ >= 0) ::close(terminal_);
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return terminal_ >= 0; }
  int fd() const { return terminal_; }
  void Type(const std::string& keys) {
    EXPECT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // What the terminal showed (echoes) since the last call.
  std::string Shown(int waitMs = 100) {
    std::string shown;
    char buffer[256];
    while (Readable(master_, waitMs)) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      shown.append(buffer, static_cast<size_t>(n));
    }
    return shown;
  }
  termios Settings() const {
    termios t{};
    ::tcgetattr(terminal_, &t);
    return t;
  }

 private:
  int master_ = -1;
  int terminal_ = -1;
};

// Reads one key on another thread; `whileWaiting` runs once the terminal is in key mode.
template <class F>
std::optional<char> ReadKeyWhile(ConsoleKeys& keys, Terminal& terminal, F whileWaiting) {
  std::optional<char> key;
  std::thread reader([&] { key = keys.ReadKey(); });
  // The wait is for every flag asserted below, and long: a busy machine may be slow to start
  // the thread.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((terminal.Settings().c_lflag & (ICANON | ECHO | ISIG)) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const termios during = terminal.Settings();
  EXPECT_FALSE(during.c_lflag & ICANON);
  EXPECT_FALSE(during.c_lflag & ECHO);
  EXPECT_FALSE(during.c_lflag & ISIG);  // Ctrl-C is a key like any other
  whileWaiting();
  reader.join();
  return key;
}

TEST(ConsoleKeysTest, OnATerminalKeysTypedAheadAreDroppedAndTheKeyIsNotEchoed) {
  Terminal terminal;
  ASSERT_TRUE(terminal.ok());
  const termios before = terminal.Settings();
  terminal.Type("n\n");
  ASSERT_TRUE(Readable(terminal.fd(), 2000));
  ConsoleKeys keys(terminal.fd());
  keys.DiscardTypedAhead();
  EXPECT_FALSE(Readable(terminal.fd(), 0));
  (void)terminal.Shown();  // the echo of the keys typed ahead

  EXPECT_EQ(ReadKeyWhile(keys, terminal, [&] { terminal.Type("y"); }), 'y');
  EXPECT_EQ(terminal.Shown(), "");
  const termios after = terminal.Settings();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST(ConsoleKeysTest, TheRestOfAnEscapeSequenceIsDropped) {
  Terminal terminal;
  ASSERT_TRUE(terminal.ok());
  ConsoleKeys keys(terminal.fd());
  keys.DiscardTypedAhead();
  EXPECT_EQ(ReadKeyWhile(keys, terminal, [&] { terminal.Type("\x1b[A"); }), '\x1b');
  EXPECT_FALSE(Readable(terminal.fd(), 50));
}

}  // namespace
}  // namespace kestra::convert
