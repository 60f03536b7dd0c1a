/*
 * Draws the chart as text cells. Each cell holds a 2 x 4 grid of braille dots, so surface
 * coordinates are dots: column x / 2, row y / 4. Each cell keeps separate layers for text,
 * symbols, the frame, series dots and grid dots, filled by the drawing calls in any order. Picture
 * then flattens them into one glyph and colour per cell by a fixed precedence.
 */
#include "charts/cell_surface.h"

#include <cstdlib>

#include "charts/line_steps.h"
#include "console/cp437.h"
#include "values/utf8.h"

namespace kestra::charts {

namespace {

// Braille bits follow the Unicode dot numbering: 0x01, 0x02, 0x04 down the left column, 0x08,
// 0x10, 0x20 down the right, 0x40 and 0x80 on the bottom row.
constexpr char32_t kBrailleBase = U'\u2800';
// The braille dot of each position in a cell: [row][column].
constexpr uint8_t kBrailleDot[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
constexpr uint16_t kGridPattern = 0x5555;  // every other dot

char32_t MarkerGlyph(Marker marker) {
  switch (marker) {
    case Marker::kSquare:
      return U'\u25A0';  // ■
    case Marker::kCross:
      return U'\u00D7';  // ×
    case Marker::kDiamond:
      return U'\u25C6';  // ◆
    case Marker::kTriangle:
      return U'\u25B2';  // ▲
    case Marker::kCircle:
      return U'\u25CB';  // ○
    case Marker::kNone:
      break;
  }
  return U'\u2022';  // •
}

}  // namespace

std::string CellPicture::Text() const {
  std::string text;
  for (int row = 0; row < lines; ++row) {
    for (int col = 0; col < columns; ++col) values::AppendUtf8(text, At(row, col).glyph);
    // Colours are dropped; every row, the last included, ends in a newline.
    text += '\n';
  }
  return text;
}

CellSurface::CellSurface(int columns, int lines, int colourCount)
    : columns_(columns),
      lines_(lines),
      colourCount_(colourCount),
      cells_(static_cast<size_t>(columns * lines)) {}

CellSurface::Layers* CellSurface::CellAt(int row, int col) {
  if (row < 0 || col < 0 || row >= lines_ || col >= columns_) return nullptr;
  return &cells_[static_cast<size_t>(row * columns_ + col)];
}

void CellSurface::Text(int x, int centreY, std::string_view text, int colour) {
  // centreY 21 falls in row 5 and x 14 in column 7; each character then takes one cell.
  const int row = centreY / 4;
  int col = x / 2;
  for (const char c : text) {
    if (Layers* cell = CellAt(row, col++)) {
      // Titles and labels are code page 437 text, shown as the screen shows it.
      cell->text = {console::Cp437ToUnicode(static_cast<uint8_t>(c)), static_cast<uint8_t>(colour)};
    }
  }
}

// The frame is on the box's edge cells, so the dots start one cell in: top 2 and bottom 10 give
// dots 12 to 39, rows 3 to 9.
Box CellSurface::PlotArea(const Box& cells) const {
  // The dots of the cells inside the frame.
  return Box{.top = (cells.top + 1) * 4,
             .left = (cells.left + 1) * 2,
             .bottom = cells.bottom * 4 - 1,
             .right = cells.right * 2 - 1};
}

// Here `b` is in cells, not dots; the corners are put after the edges.
void CellSurface::Frame(const Box& b, int colour) {
  const auto c = static_cast<uint8_t>(colour);
  auto put = [&](int row, int col, char32_t glyph) {
    if (Layers* cell = CellAt(row, col)) cell->frame = {glyph, c};
  };
  for (int col = b.left + 1; col < b.right; ++col) {
    put(b.top, col, U'\u2500');
    put(b.bottom, col, U'\u2500');
  }
  for (int row = b.top + 1; row < b.bottom; ++row) {
    put(row, b.left, U'\u2502');
    put(row, b.right, U'\u2502');
  }
  put(b.top, b.left, U'\u250C');
  put(b.top, b.right, U'\u2510');
  put(b.bottom, b.left, U'\u2514');
  put(b.bottom, b.right, U'\u2518');
}

void CellSurface::TickX(const Box& b, int x, int colour) {
  Layers* cell = CellAt(b.bottom, x / 2);
  // Only a plain horizontal piece takes a tick, so corners stay, and a second tick in a cell keeps
  // the first colour.
  if (cell != nullptr && cell->frame.glyph == U'\u2500') {
    cell->frame = {U'\u252C', static_cast<uint8_t>(colour)};  // ┬
  }
}

void CellSurface::TickY(const Box& b, int y, int colour) {
  Layers* cell = CellAt(y / 4, b.left);
  if (cell != nullptr && cell->frame.glyph == U'\u2502') {
    cell->frame = {U'\u2524', static_cast<uint8_t>(colour)};  // ┤
  }
}

void CellSurface::Dots(int x0, int y0, int x1, int y1, uint16_t pattern, bool grid, int colour) {
  ForEachLinePoint(x0, y0, x1, y1, pattern, [&](int x, int y) {
    Layers* cell = CellAt(y / 4, x / 2);
    // CellAt would accept x = -1, since -1 / 2 is 0 in C++, and -1 % 2 would index kBrailleDot
    // with -1.
    if (cell == nullptr || x < 0 || y < 0) return;
    const uint8_t dot = kBrailleDot[y % 4][x % 2];
    // Separate layers keep grid lines from recolouring series cells; within a layer the last call
    // sets the whole cell's colour.
    if (grid) {
      cell->gridDots |= dot;
      cell->gridColour = static_cast<uint8_t>(colour);
    } else {
      cell->lineDots |= dot;
      cell->lineColour = static_cast<uint8_t>(colour);
    }
  });
}

void CellSurface::GridLine(int x0, int y0, int x1, int y1, int colour) {
  Dots(x0, y0, x1, y1, kGridPattern, true, colour);
}

void CellSurface::Line(int x0, int y0, int x1, int y1, const SeriesStyle& style) {
  Dots(x0, y0, x1, y1, style.pattern, false, style.colour);
}

void CellSurface::Mark(int x, int y, const SeriesStyle& style) {
  if (Layers* cell = CellAt(y / 4, x / 2)) {
    cell->symbol = {MarkerGlyph(style.marker), static_cast<uint8_t>(style.colour)};
  }
}

void CellSurface::LegendSample(int x, int centreY, int chars, const SeriesStyle& style) {
  const int row = centreY / 4;
  const int col = x / 2;
  char32_t line = U'\u2500';                      // ─ solid
  // Any other pattern shows as a solid line.
  if (style.pattern == 0x0FFF) line = U'\u254C';  // ╌ dashed
  if (style.pattern == 0x3333) line = U'\u2508';  // ┈ dotted
  for (int i = 0; i < chars; ++i) {
    char32_t glyph = line;
    if (style.pattern == 0x18FF && i % 2 == 1) glyph = U'\u00B7';  // ─·─ dash and dot
    // The marker goes in the middle: 5 characters put it at index 2.
    if (style.marker != Marker::kNone && i == chars / 2) glyph = MarkerGlyph(style.marker);
    if (Layers* cell = CellAt(row, col + i)) {
      cell->symbol = {glyph, static_cast<uint8_t>(style.colour)};
    }
  }
}

CellPicture CellSurface::Picture() const {
  CellPicture picture;
  picture.columns = columns_;
  picture.lines = lines_;
  picture.cells.reserve(cells_.size());
  for (const Layers& cell : cells_) {
    // A blank or zero glyph counts as empty, so a space in the text layer does not hide what lies
    // beneath.
    if (cell.text.glyph != U' ' && cell.text.glyph != 0) {
      picture.cells.push_back(cell.text);
    } else if (cell.symbol.glyph != 0 && cell.symbol.glyph != U' ') {
      picture.cells.push_back(cell.symbol);
    } else if (cell.frame.glyph != 0 && cell.frame.glyph != U' ') {
      picture.cells.push_back(cell.frame);
    } else if (cell.lineDots != 0) {
      // Grid dots sharing a cell with a series take the series colour.
      picture.cells.push_back({kBrailleBase + (cell.lineDots | cell.gridDots), cell.lineColour});
    } else if (cell.gridDots != 0) {
      picture.cells.push_back({kBrailleBase + cell.gridDots, cell.gridColour});
    } else {
      picture.cells.push_back({U' ', 0});
    }
  }
  return picture;
}

}  // namespace kestra::charts
