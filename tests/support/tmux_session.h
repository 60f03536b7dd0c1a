// Running the real programs the way a person does: in a terminal (a tmux session of its own,
// on a private socket) or from a shell pipe.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kestra::testing {

// Text quoted for the shell.
std::string Quoted(const std::string& text);

// Runs a shell command and returns what it printed on standard output.
std::string ShellOutput(const std::string& command);

// Text as a terminal shows it: no blanks at line ends, no empty lines at the end.
std::string AsShown(const std::string& text);

// How long a wait for the screen or a file lasts before it gives up: sanitized builds on a busy
// machine are slow, and a wait that succeeds costs only the time the program takes.
inline constexpr int kWaitSeconds = 60;

// Waits (up to kWaitSeconds) for the line that a program in the terminal writes to the file
// `name` in `dir` when it ends, and returns the file's text (what came by then).
std::string ReadWhenWritten(const TempDir& dir, const std::string& name);

class TmuxSession {
 public:
  // The session's socket lives in `dir`; the server goes away with the object.
  TmuxSession(const TempDir& dir, std::string name);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts `command` (run by sh) in a new window of the given size; false when tmux fails.
  bool Start(const std::string& command, int columns, int lines);
  // tmux's own arguments after "tmux"; returns what it printed.
  std::string Run(const std::string& arguments);
  // Keys as tmux names them ("M-f", "Escape", "C-x"), or literal text with `literal`.
  void Send(const std::string& keys, bool literal = false);
  // The screen as shown now.
  std::string Screen();
  // Waits (up to kWaitSeconds) until `done` holds for the screen; returns the last screen seen.
  // A test waits for the very text it then asserts: a screen is drawn in pieces, so one text
  // shown says nothing of another.
  std::string WaitUntil(const std::function<bool(const std::string&)>& done);
  // Waits until the screen shows `text`; returns the screen.
  std::string WaitFor(const std::string& text);
  // Waits until the screen shows every one of `texts`; returns the screen.
  std::string WaitForAll(const std::vector<std::string>& texts);
  // Waits until the screen no longer shows `text`; returns the screen.
  std::string WaitUntilGone(const std::string& text);

 private:
  std::string command_;
  std::string name_;
};

}  // namespace kestra::testing
