/*
 * Runs tmux through the shell to drive a program in a terminal. Each TmuxSession call sends the
 * command_ prefix plus tmux arguments through ShellOutput; the prefix uses a private socket in a
 * TempDir and no user config. The screen is polled with capture-pane until a condition holds or
 * kWaitSeconds pass. Quoted makes each piece one shell word, and AsShown and ReadWhenWritten shape
 * what the tests compare.
 */
#include "support/tmux_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace kestra::testing {

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // A single quote cannot appear inside single quotes, so each one closes the quoting, adds an
  // escaped quote and reopens it: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ShellOutput(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  // When the pipe cannot be opened the result is empty, the same as for a command that prints
  // nothing.
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

std::string AsShown(const std::string& text) {
  std::string shown, line;
  for (char c : text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    // On an all-blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    shown += line + "\n";
    line.clear();
  }
  // The last line may have no newline, so it is trimmed after the loop.
  line.erase(line.find_last_not_of(' ') + 1);
  shown += line;
  shown.erase(shown.find_last_not_of('\n') + 1);
  return shown;
}

std::string ReadWhenWritten(const TempDir& dir, const std::string& name) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
  std::string text;
  // The shell creates the file before it writes the line: wait for the line's end too.
  while ((text = dir.Has(name) ? dir.Read(name) : std::string()).empty() || text.back() != '\n') {
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return text;
}

TmuxSession::TmuxSession(const TempDir& dir, std::string name)
    : command_("env -u TMUX tmux -f /dev/null -S " + Quoted(dir / "tmux.socket") + " "),
      name_(std::move(name)) {}

TmuxSession::~TmuxSession() {
  (void)ShellOutput(command_ + "kill-server 2>/dev/null");
}

bool TmuxSession::Start(const std::string& command, int columns, int lines) {
  // The command is quoted twice, once for sh -c and once for the shell popen starts, so tmux gets
  // it as one argument. Run adds 2>&1, so any message from tmux makes the result false.
  return Run("new-session -d -s " + name_ + " -x " + std::to_string(columns) + " -y " +
             std::to_string(lines) + " " + Quoted("sh -c " + Quoted(command))) == "";
}

std::string TmuxSession::Run(const std::string& arguments) {
  return ShellOutput(command_ + arguments + " 2>&1");
}

void TmuxSession::Send(const std::string& keys, bool literal) {
  (void)Run("send-keys -t " + name_ + (literal ? " -l " + Quoted(keys) : " " + keys));
}

std::string TmuxSession::Screen() {
  return Run("capture-pane -p -t " + name_);
}

std::string TmuxSession::WaitUntil(const std::function<bool(const std::string&)>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
  // The screen is checked once before any sleep, so a condition already met costs no wait.
  std::string screen = Screen();
  while (!done(screen) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    screen = Screen();
  }
  // On timeout this is simply the last screen seen; the caller's assertion on it is what fails.
  return screen;
}

std::string TmuxSession::WaitFor(const std::string& text) {
  return WaitUntil(
      [&text](const std::string& screen) { return screen.find(text) != std::string::npos; });
}

std::string TmuxSession::WaitForAll(const std::vector<std::string>& texts) {
  return WaitUntil([&texts](const std::string& screen) {
    return std::all_of(texts.begin(), texts.end(), [&screen](const std::string& text) {
      return screen.find(text) != std::string::npos;
    });
  });
}

std::string TmuxSession::WaitUntilGone(const std::string& text) {
  return WaitUntil(
      [&text](const std::string& screen) { return screen.find(text) == std::string::npos; });
}

}  // namespace kestra::testing
