// Modal windows: a framed rectangle with a centred title, drawn over what was on the screen and
// putting those cells back when it closes.
//
// Positions: a window is given by its inside (screen rows and columns, 1-based); the frame lies
// one cell outside. Everything drawn into a window is placed relative to its inside: row 1,
// column 1 is the inside's top-left cell.
//
// Invariant: windows close in the reverse order of opening. Closing a window first closes every
// window opened after it (they were drawn over its cells), so the cells each one puts back are
// exactly those that were there before it opened. "Close all windows" closes them all, topmost
// first. A window's number is never reused, so a stale number is simply not open any more.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "toolbox/palette.h"

namespace kestra::toolbox {

struct WindowSpec {
  int top = 1;  // the inside, in screen rows and columns
  int left = 1;
  int bottom = 1;
  int right = 1;
  std::string title;
  bool framed = true;
  // Movable windows can be dragged by their top frame line with the mouse.
  bool movable = false;
};

class Window {
 public:
  Window(console::Screen& screen, int id, const WindowSpec& spec, const Palette& palette);

  int id() const { return id_; }
  const WindowSpec& spec() const { return spec_; }
  const Palette& palette() const { return palette_; }
  int height() const { return spec_.bottom - spec_.top + 1; }
  int width() const { return spec_.right - spec_.left + 1; }
  // The inside and the outline (the inside with its frame) in screen coordinates.
  console::Rect Inside() const { return {spec_.top, spec_.left, spec_.bottom, spec_.right}; }
  console::Rect Outline() const;
  // Screen row and column of a position inside the window, and back.
  int ScreenRow(int row) const { return spec_.top + row - 1; }
  int ScreenColumn(int col) const { return spec_.left + col - 1; }
  bool Contains(int screenRow, int screenCol) const;

  // Text inside the window, clipped at its inside.
  void Put(int row, int col, std::string_view text, console::Attribute attribute);
  void Put(int row, int col, std::string_view text) { Put(row, col, text, palette_.Text()); }
  void Clear();
  // A horizontal line across the inside at a row, joined to the frame at both ends.
  void DrawRule(int row);
  // A single-line box inside the window, corners at (top, left) and (bottom, right).
  void DrawBox(int top, int left, int bottom, int right);
  // Puts the cursor at a position inside the window.
  void Locate(int row, int col);
  void DrawFrameAndTitle();

  // Moves the window with its contents by whole cells; what it covered comes back and what it
  // now covers is saved. Only the topmost window may move.
  void MoveBy(int rows, int cols);

  // Puts back the cells the window covered.
  void RestoreBeneath();

 private:
  console::Screen& screen_;
  int id_;
  WindowSpec spec_;
  Palette palette_;
  console::CellBlock beneath_;
};

class WindowStack {
 public:
  explicit WindowStack(console::Screen& screen) : screen_(screen) {}
  WindowStack(const WindowStack&) = delete;
  WindowStack& operator=(const WindowStack&) = delete;

  // Opens a window in the given colours: saves what it covers, draws the frame and title and
  // blanks the inside.
  Window& Open(const WindowSpec& spec, const Palette& palette);
  bool IsOpen(int id) const { return Find(id) != nullptr; }
  Window* Find(int id) const;
  Window* Top() const { return windows_.empty() ? nullptr : windows_.back().get(); }
  size_t count() const { return windows_.size(); }
  // Closes the window and every window opened after it.
  void Close(int id);
  void CloseTop();
  void CloseAll();

 private:
  console::Screen& screen_;
  std::vector<std::unique_ptr<Window>> windows_;
  int nextId_ = 1;
};

}  // namespace kestra::toolbox
