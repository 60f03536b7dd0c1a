/*
 * Draws modal windows on a shared screen and keeps track of them. Each Window saves the cells
 * under its outline before drawing its frame, title and blank inside, and puts them back in
 * RestoreBeneath. WindowStack owns the windows in opening order and closes them from the top down,
 * so each restore lands on the cells that window covered. Drawing calls take positions inside the
 * window and drop cells outside it.
 */
#include "toolbox/window.h"

#include <algorithm>

#include "toolbox/frame.h"

namespace kestra::toolbox {

Window::Window(console::Screen& screen, int id, const WindowSpec& spec, const Palette& palette)
    : screen_(screen), id_(id), spec_(spec), palette_(palette) {
  // Saving must come before any drawing; otherwise the window would save its own frame.
  beneath_ = screen_.Save(Outline());
  DrawFrameAndTitle();
  Clear();
}

console::Rect Window::Outline() const {
  // A framed outline is one cell larger on each side: an inside of rows 5 to 10 gives an outline
  // of rows 4 to 11.
  const int f = spec_.framed ? 1 : 0;
  return {spec_.top - f, spec_.left - f, spec_.bottom + f, spec_.right + f};
}

bool Window::Contains(int screenRow, int screenCol) const {
  const console::Rect r = Outline();
  return screenRow >= r.top && screenRow <= r.bottom && screenCol >= r.left && screenCol <= r.right;
}

void Window::DrawFrameAndTitle() {
  if (!spec_.framed) return;
  DrawFrame(screen_, Outline(), palette_.Text());
  if (spec_.title.empty()) return;
  // " Title " centred on the top frame line, cut to the inside's width.
  std::string title = " " + spec_.title + " ";
  // With a width of 6, " Prices " (8 characters) becomes " Price" and starts at left + (6 - 6) /
  // 2, the left edge.
  if (static_cast<int>(title.size()) > width()) title.resize(std::max(0, width()));
  const int col = spec_.left + (width() - static_cast<int>(title.size())) / 2;
  screen_.PutText(spec_.top - 1, col, title, palette_.Text());
}

void Window::Put(int row, int col, std::string_view text, console::Attribute attribute) {
  if (row < 1 || row > height()) return;
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    // Each character is clipped on its own, so text that starts left of column 1 still shows its
    // visible part.
    if (c < 1 || c > width()) continue;
    screen_.Put(ScreenRow(row), ScreenColumn(c), {static_cast<uint8_t>(text[i]), attribute});
  }
}

void Window::Clear() {
  screen_.Fill(Inside(), {' ', palette_.Text()});
}

void Window::DrawRule(int row) {
  if (row < 1 || row > height()) return;
  const console::Attribute a = palette_.Text();
  for (int col = 1; col <= width(); ++col)
    screen_.Put(ScreenRow(row), ScreenColumn(col), {kHorizontal, a});
  if (spec_.framed) {
    screen_.Put(ScreenRow(row), spec_.left - 1, {kTeeRight, a});
    screen_.Put(ScreenRow(row), spec_.right + 1, {kTeeLeft, a});
  }
}

void Window::DrawBox(int top, int left, int bottom, int right) {
  const console::Attribute a = palette_.Text();
  const auto put = [&](int row, int col, uint8_t glyph) {
    if (row >= 1 && row <= height() && col >= 1 && col <= width()) {
      screen_.Put(ScreenRow(row), ScreenColumn(col), {glyph, a});
    }
  };
  for (int col = left + 1; col < right; ++col) {
    put(top, col, kHorizontal);
    put(bottom, col, kHorizontal);
  }
  for (int row = top + 1; row < bottom; ++row) {
    put(row, left, kVertical);
    put(row, right, kVertical);
  }
  put(top, left, kTopLeft);
  put(top, right, kTopRight);
  put(bottom, left, kBottomLeft);
  put(bottom, right, kBottomRight);
}

void Window::Locate(int row, int col) {
  screen_.Locate(ScreenRow(row), ScreenColumn(col));
}

void Window::MoveBy(int rows, int cols) {
  const console::Rect from = Outline();
  // The drawn cells are copied before the restore overwrites them, then placed over the newly
  // saved area.
  const console::CellBlock drawn = screen_.Save(from);
  screen_.Restore(beneath_);
  spec_.top += rows;
  spec_.bottom += rows;
  spec_.left += cols;
  spec_.right += cols;
  const console::Rect to = Outline();
  beneath_ = screen_.Save(to);
  console::CellBlock moved = drawn;
  moved.rect = to;
  screen_.Restore(moved);
}

void Window::RestoreBeneath() {
  screen_.Restore(beneath_);
}

Window& WindowStack::Open(const WindowSpec& spec, const Palette& palette) {
  // Ids come from a counter that only increases, so the id of a closed window never matches again.
  windows_.push_back(std::make_unique<Window>(screen_, nextId_++, spec, palette));
  return *windows_.back();
}

Window* WindowStack::Find(int id) const {
  for (const auto& w : windows_) {
    if (w->id() == id) return w.get();
  }
  return nullptr;
}

void WindowStack::Close(int id) {
  // An unknown id does nothing; otherwise the top window closes repeatedly until the one with this
  // id has closed.
  if (!IsOpen(id)) return;
  while (!windows_.empty()) {
    const int top = windows_.back()->id();
    CloseTop();
    if (top == id) return;
  }
}

void WindowStack::CloseTop() {
  if (windows_.empty()) return;
  // Restoring comes before pop_back, because the pop destroys the window that holds the saved
  // cells.
  windows_.back()->RestoreBeneath();
  windows_.pop_back();
}

void WindowStack::CloseAll() {
  while (!windows_.empty()) CloseTop();
}

}  // namespace kestra::toolbox
