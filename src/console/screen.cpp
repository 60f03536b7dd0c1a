/*
 * Keeps eight pages of 80-column cells, a cursor for each page, and one text window, all addressed
 * from 1. Every write goes through Put, which clips, and At returns a blank cell outside the
 * screen. Print, NewLine, Tab and the clears move only the active page's cursor, and scroll only
 * inside the text window. A cursor column of 81 marks a wrap that Print takes before the next
 * character.
 */
#include "console/screen.h"

#include <algorithm>

namespace kestra::console {

Screen::Screen(int lines) {
  SetLines(lines);
}

void Screen::SetLines(int lines) {
  // Zero or a negative count gives one line, which keeps the clamps below valid. Whether the count
  // is 25, 43 or 50 is checked by Display::SetLines, not here.
  lines_ = std::max(1, lines);
  for (auto& p : pages_) p.assign(static_cast<size_t>(lines_) * kColumns, Cell{});
  cursors_.fill(Position{});
  windowTop_ = 1;
  windowBottom_ = lines_;
}

bool Screen::SetActivePage(int p) {
  if (p < 0 || p >= kPageCount) return false;
  active_ = p;
  return true;
}

bool Screen::SetVisiblePage(int p) {
  if (p < 0 || p >= kPageCount) return false;
  visible_ = p;
  return true;
}

void Screen::CopyPage(int from, int to) {
  if (from < 0 || from >= kPageCount || to < 0 || to >= kPageCount) return;
  pages_[to] = pages_[from];
}

Cell Screen::At(int p, int row, int col) const {
  // An out-of-range page or position gives a default cell: a blank in the plain attribute.
  if (p < 0 || p >= kPageCount || row < 1 || row > lines_ || col < 1 || col > kColumns) {
    return Cell{};
  }
  return pages_[p][(row - 1) * kColumns + (col - 1)];
}

void Screen::Put(int row, int col, Cell cell) {
  if (row < 1 || row > lines_ || col < 1 || col > kColumns) return;
  page(active_)[(row - 1) * kColumns + (col - 1)] = cell;
}

void Screen::PutText(int row, int col, std::string_view text, Attribute attribute) {
  for (const char c : text) Put(row, col++, Cell{static_cast<uint8_t>(c), attribute});
}

void Screen::Fill(const Rect& r, Cell cell) {
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) Put(row, col, cell);
  }
}

std::string Screen::RowText(int p, int row) const {
  std::string text(kColumns, ' ');
  for (int col = 1; col <= kColumns; ++col)
    text[col - 1] = static_cast<char>(At(p, row, col).glyph);
  return text;
}

CellBlock Screen::Save(const Rect& rect) const {
  // The block remembers the page that was active when it was saved, and Restore writes it back
  // there even if another page is active by then.
  CellBlock block{active_, rect, {}};
  for (int row = rect.top; row <= rect.bottom; ++row) {
    for (int col = rect.left; col <= rect.right; ++col) block.cells.push_back(At(row, col));
  }
  return block;
}

void Screen::Restore(const CellBlock& block) {
  // The active page is switched for the writes because Put only draws on the active page; it is
  // put back afterwards.
  const int keep = active_;
  active_ = block.page;
  size_t i = 0;
  for (int row = block.rect.top; row <= block.rect.bottom; ++row) {
    for (int col = block.rect.left; col <= block.rect.right; ++col) {
      // If the block holds fewer cells than its rectangle, the cells left over are not changed.
      if (i < block.cells.size()) Put(row, col, block.cells[i++]);
    }
  }
  active_ = keep;
}

void Screen::Locate(int row, int col) {
  // Locate never yields column 81; only Print leaves the cursor there.
  cursors_[active_].row = std::clamp(row, 1, lines_);
  cursors_[active_].col = std::clamp(col, 1, kColumns);
}

void Screen::SetColor(int foreground, int background) {
  textAttribute_ = MakeAttribute(foreground, background);
}

void Screen::SetTextWindow(int top, int bottom) {
  windowTop_ = std::clamp(top, 1, lines_);
  // The bottom is raised to at least the top, so SetTextWindow(10, 5) gives a window that is row
  // 10 alone.
  windowBottom_ = std::clamp(bottom, windowTop_, lines_);
  cursors_[active_] = Position{windowTop_, 1};
}

void Screen::ScrollWindowUp() {
  auto& cells = page(active_);
  // The index row * kColumns is the start of 1-based row + 1. For a window of rows 3-5, row 4 is
  // copied into row 3, row 5 into row 4, and then row 5 is blanked. Only the active page scrolls.
  for (int row = windowTop_; row < windowBottom_; ++row) {
    std::copy_n(cells.begin() + row * kColumns, kColumns, cells.begin() + (row - 1) * kColumns);
  }
  Fill(Rect{windowBottom_, 1, windowBottom_, kColumns}, Cell{' ', textAttribute_});
}

void Screen::NewLine() {
  Position& at = cursors_[active_];
  at.col = 1;
  // A cursor placed below the window by Locate is also pulled to its bottom row before the scroll.
  if (at.row >= windowBottom_) {
    at.row = windowBottom_;
    ScrollWindowUp();
  } else {
    ++at.row;
  }
}

void Screen::WrapIfPending() {
  if (cursors_[active_].col > kColumns) NewLine();
}

void Screen::Print(std::string_view text) {
  for (const char c : text) {
    // The wrap happens before a character, not after it. Filling column 80 leaves the cursor at 81
    // with no scroll until another character is printed.
    WrapIfPending();
    Position& at = cursors_[active_];
    Put(at.row, at.col, Cell{static_cast<uint8_t>(c), textAttribute_});
    ++at.col;
  }
}

void Screen::Tab(int column) {
  column = std::clamp(column, 1, kColumns);
  // A pending-wrap column of 81 is past every column, so it always takes a new line here; an equal
  // column does not.
  if (cursors_[active_].col > column) NewLine();
  cursors_[active_].col = column;
}

void Screen::ClearTextWindow() {
  Fill(Rect{windowTop_, 1, windowBottom_, kColumns}, Cell{' ', textAttribute_});
  cursors_[active_] = Position{windowTop_, 1};
}

void Screen::ClearScreen() {
  Fill(Rect{1, 1, lines_, kColumns}, Cell{' ', textAttribute_});
  cursors_[active_] = Position{1, 1};
}

}  // namespace kestra::console
