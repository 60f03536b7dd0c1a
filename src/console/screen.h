// The virtual text screen: 80 columns by 25, 43 or 50 lines, eight display pages, a cursor, and
// the old PRINT-style text output into a text window. It is plain data: no I/O; a backend shows
// its visible page (see console.h).
//
// Coordinates are 1-based (row 1 is the top line, column 1 the left edge), as the program's
// layouts give them. Every write clips silently at the screen's edges; reads outside give a
// blank.
//
// Pages: drawing goes to the active page, the backend shows the visible page; each page keeps
// its own cursor position, as the PC did. The text window (the old VIEW PRINT) is a band of rows
// that Print, NewLine and ClearTextWindow work in; text scrolls up at its bottom.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/attribute.h"

namespace kestra::console {

inline constexpr int kColumns = 80;
inline constexpr int kPageCount = 8;

struct Cell {
  uint8_t glyph = ' ';
  Attribute attribute = kPlainAttribute;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Rect {
  int top = 1;
  int left = 1;
  int bottom = 1;
  int right = 1;
};

// The cells of a rectangle, saved to be put back later.
struct CellBlock {
  int page = 0;
  Rect rect;
  std::vector<Cell> cells;  // row by row
};

class Screen {
 public:
  explicit Screen(int lines = 25);

  int lines() const { return lines_; }
  int columns() const { return kColumns; }
  // A new line count clears every page, homes the cursors and resets the text window, as a
  // change of text mode did.
  void SetLines(int lines);

  int activePage() const { return active_; }
  int visiblePage() const { return visible_; }
  // Pages 0-7; other numbers are refused (false).
  bool SetActivePage(int page);
  bool SetVisiblePage(int page);
  void CopyPage(int from, int to);

  // Cells of the active page, or of a given page.
  Cell At(int row, int col) const { return At(active_, row, col); }
  Cell At(int page, int row, int col) const;
  void Put(int row, int col, Cell cell);
  void PutText(int row, int col, std::string_view text, Attribute attribute);
  void Fill(const Rect& rect, Cell cell);
  // The glyphs of one row of a page as bytes (80 of them).
  std::string RowText(int page, int row) const;

  CellBlock Save(const Rect& rect) const;
  void Restore(const CellBlock& block);

  // The cursor of the active page; column 81 stands for "past the last column" after Print
  // filled a row (it wraps on the next character).
  int cursorRow() const { return cursors_[active_].row; }
  int cursorColumn() const { return cursors_[active_].col; }
  int CursorRowOf(int page) const { return cursors_[page].row; }
  int CursorColumnOf(int page) const { return cursors_[page].col; }
  void Locate(int row, int col);
  bool cursorVisible() const { return cursorVisible_; }
  void ShowCursor(bool visible) { cursorVisible_ = visible; }

  // Colours of text output, by the old numbers (see attribute.h).
  void SetColor(int foreground, int background);
  Attribute textAttribute() const { return textAttribute_; }
  // The border colour: kept for the program, shown by no backend.
  void SetBorder(int colour) { border_ = colour; }
  int border() const { return border_; }

  // The text window: rows top to bottom (clamped to the screen); the cursor goes to its top row.
  void SetTextWindow(int top, int bottom);
  void ResetTextWindow() { SetTextWindow(1, lines_); }
  int textWindowTop() const { return windowTop_; }
  int textWindowBottom() const { return windowBottom_; }

  // Text output at the cursor in the text colour: wraps at column 80 and scrolls the text window
  // up at its bottom. Every byte is shown as its glyph; lines end only through NewLine.
  void Print(std::string_view text);
  // Ends the line: column 1 of the next row, scrolling at the window's bottom.
  void NewLine();
  // Moves to a column as the old TAB did: a cursor already past it goes to the next line first.
  void Tab(int column);
  // Blanks the text window in the text colour and puts the cursor at its top.
  void ClearTextWindow();
  // Blanks the whole active page in the text colour, cursor home.
  void ClearScreen();

 private:
  struct Position {
    int row = 1;
    int col = 1;
  };
  std::vector<Cell>& page(int p) { return pages_[p]; }
  void ScrollWindowUp();
  void WrapIfPending();

  int lines_ = 25;
  std::array<std::vector<Cell>, kPageCount> pages_;
  std::array<Position, kPageCount> cursors_{};
  int active_ = 0;
  int visible_ = 0;
  bool cursorVisible_ = false;
  Attribute textAttribute_ = kPlainAttribute;
  int border_ = 0;
  int windowTop_ = 1;
  int windowBottom_ = 25;
};

}  // namespace kestra::console
