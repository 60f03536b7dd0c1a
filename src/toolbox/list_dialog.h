// The list dialog: a title, an optional subtitle and column header, an optional "File:" field in
// which a name can be typed, a scrolling list of lines with one highlighted, and OK and Cancel.
//
// Layout (inside the window, top to bottom): the subtitle centred; "File:" and an 8-character
// field; the column header (from the window's first column); the list in a box; a rule; the
// buttons. The list is 14 to 64 columns wide and shows the screen's lines - 14 rows (11 on a
// 25-line screen); the window is centred on the screen.
//
// Keys: Up, Down, PgUp, PgDn, Home, End move the highlight (from the File: field too, except
// Home and End, which edit the field); a letter, with the list focused, jumps to the next line
// starting with it, or, where there is a File: field, begins a name there (a character code page
// 437 cannot hold is refused with an alert, and the highlighted line is not chosen by the Enter
// after it); Tab and Shift+Tab go round field, list, OK, Cancel; Enter confirms (Cancel when
// Cancel has the focus); Esc cancels; a click on a line highlights it, a click on the
// highlighted line confirms it.
//
// Results: the number of the chosen line (from 1), 0 for Cancel, -1 when a name was typed in the
// File: field and confirmed (typedName() gives it).
//
// The object keeps its window and its position between runs: the next run continues in the same
// window (while it is open) with the same scroll position and highlighted line, back to the
// first line when the list has become shorter than that position. The window stays open after a
// run; the caller closes it with its other windows.
#pragma once

#include <string>
#include <vector>

#include "toolbox/ui.h"

namespace kestra::toolbox {

struct ListRequest {
  std::string title;
  std::string subtitle;
  std::string header;
  std::vector<std::string> lines;
  int width = 61;
  bool nameField = true;
};

inline constexpr int kListTypedName = -1;

class ListDialog {
 public:
  int Run(Ui& ui, const ListRequest& request);

  const std::string& typedName() const { return typed_; }
  int line() const { return line_; }
  int top() const { return top_; }
  int windowId() const { return windowId_; }

 private:
  // The window of the last run while it is open, cleared; else a new one.
  Window& ReuseOrOpen(Ui& ui, const WindowSpec& spec);

  int windowId_ = 0;
  int line_ = 1;
  int top_ = 1;
  std::string typed_;
};

}  // namespace kestra::toolbox
