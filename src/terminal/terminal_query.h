// What the terminal says of itself at start-up: whether it shows sixel pictures, and how many
// pixels a character cell has.
//
// Two requests go out together, before curses starts:
//
//   ESC [ 16 t   cell size in pixels      reply  ESC [ 6 ; height ; width t   (many ignore it)
//   ESC [ c      primary device attributes reply  ESC [ ? a ; b ; ... c
//
// Nearly every terminal answers the device attributes, and answers in order, so that reply ends
// the wait; attribute 4 means sixel graphics. A terminal that answers nothing costs the wait's
// limit once. Keys typed meanwhile are kept in `other` and handed to curses afterwards.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kestra::terminal {

struct CellPixels {
  int width = 0;
  int height = 0;
  friend bool operator==(const CellPixels&, const CellPixels&) = default;
};

struct TerminalReplies {
  bool answered = false;  // the device attributes came
  bool sixel = false;
  std::optional<CellPixels> cell;
  std::string other;  // everything that was no reply, in order
};

inline constexpr std::string_view kTerminalQuery = "\033[16t\033[c";

// Picks the replies out of what the terminal sent.
TerminalReplies ParseTerminalReplies(std::string_view input);

// Sends the requests on outputFd and reads inputFd (a terminal, put in raw mode for the while)
// until the device attributes come or the wait is over.
TerminalReplies QueryTerminal(int inputFd, int outputFd, std::chrono::milliseconds wait);

}  // namespace kestra::terminal
