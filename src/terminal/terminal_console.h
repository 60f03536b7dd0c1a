// The console on a real terminal, through ncursesw. The only code of the program that talks to
// curses.
//
// Design:
//  - Raw mode: every key reaches the program (Ctrl-C is an ordinary key); keys are decoded by
//    KeyDecoder, mouse presses become clicks on cells.
//  - Present sends only the cells that changed since the last one, colours through StyleOf and
//    glyphs through the code page 437 table.
//  - WaitEvent sleeps in poll() on the terminal until input arrives or the timeout passes.
//  - A terminal smaller than 80 columns by the screen's lines gets a notice asking for the size
//    back; keys are dropped meanwhile, and the screen is drawn again when the size returns.
//  - WaitForRoom (start-up on a window too small) shows what size is needed and follows the
//    size through SIGWINCH (curses' KEY_RESIZE) until it is enough, or until Esc.
//  - Every way out restores the terminal: the destructor; SIGTERM, SIGHUP and SIGINT (the
//    program then ends by that signal); SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT. The signal
//    handlers only write bytes prepared beforehand and reset the terminal modes, both safe in a
//    handler.
//  - A picture (a chart) covers the screen from ShowPicture to HidePicture: its cells are drawn
//    instead of the screen's, which Present keeps meanwhile and HidePicture draws again whole.
//  - At start-up the terminal is asked whether it shows sixel pictures and how large its cells
//    are (terminal_query.h). Where it does, a picture with pixels is shown as a sixel image
//    instead of cells: curses clears the screen, then the image is written past curses at the
//    top left, stretched over all columns and all lines but the last (an image reaching the
//    bottom line would scroll the screen), with cells of 10 x 20 pixels where the terminal did
//    not tell. Curses draws nothing meanwhile, and HidePicture clears the terminal and redraws
//    the screen whole, which takes the image away.
//  - The last screen stays readable: after leaving the terminal's alternate screen, its text is
//    printed on the normal one (also on SIGTERM, SIGHUP and SIGINT).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "terminal/colour_map.h"
#include "values/result.h"

namespace kestra::terminal {

struct TerminalOptions {
  int inputFd = 0;
  int outputFd = 1;
  std::string term;  // empty: $TERM
  // Restore the terminal on the signals above. One console at a time may do so.
  bool handleSignals = true;
  // How long to wait for the terminal to say what it can show; zero asks nothing (cells only).
  std::chrono::milliseconds graphicsQueryWait{250};
};

// A notice naming the size needed and the size there is, for a terminal that became too small.
std::string TerminalSizeLine(console::ScreenSize needed, console::ScreenSize has);

// The notice while start-up waits for a window of the size it needs, one sentence a line.
std::vector<std::string> RoomNotice(console::ScreenSize needed, console::ScreenSize has);

// Sentences in lines of at most `width` characters: each sentence starts a line, words wrap,
// a word longer than a line is cut.
std::vector<std::string> NoticeLines(const std::vector<std::string>& sentences, int width);

class TerminalConsole final : public console::Console {
 public:
  // Fails (device I/O error) when the input or output is not a terminal or curses cannot start.
  static Result<std::unique_ptr<TerminalConsole>> Open(const TerminalOptions& options = {});
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Present(const console::Screen& screen) override;
  std::optional<console::Event> WaitEvent(std::chrono::milliseconds timeout) override;
  void Beep() override;
  console::ScreenSize Size() const override;
  bool WaitForRoom(console::ScreenSize needed) override;
  void Suspend() override;
  void Resume() override;
  // Pictures are shown as sixel images where the terminal has them, as Unicode cells elsewhere
  // (on a terminal without Unicode, their nearest ASCII).
  bool CanShowPictures() const override { return true; }
  void ShowPicture(const console::Picture& picture) override;
  void HidePicture() override;

  ColourDepth depth() const;
  bool showsSixel() const;

  struct State;

 private:
  explicit TerminalConsole(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace kestra::terminal
