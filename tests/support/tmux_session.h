// Running the real programs the way a person does: in a terminal (a tmux session of its own,
// on a private socket) or from a shell pipe.
#pragma once

#include <functional>
#include <string>

#include "support/temp_dir.h"

namespace kestra::testing {

// Text quoted for the shell.
std::string Quoted(const std::string& text);

// Runs a shell command and returns what it printed on standard output.
std::string ShellOutput(const std::string& command);

// Text as a terminal shows it: no blanks at line ends, no empty lines at the end.
std::string AsShown(const std::string& text);

// Waits (up to thirty seconds) for the line that a program in the terminal writes to the file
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
  // Waits (up to thirty seconds: sanitized builds on a busy machine are slow) until `done`
  // holds for the screen; returns the last screen seen.
  std::string WaitUntil(const std::function<bool(const std::string&)>& done);
  // Waits until the screen shows `text`; returns the screen.
  std::string WaitFor(const std::string& text);
  // Waits until the screen no longer shows `text`; returns the screen.
  std::string WaitUntilGone(const std::string& text);

 private:
  std::string command_;
  std::string name_;
};

}  // namespace kestra::testing
