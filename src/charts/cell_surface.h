// The chart surface on a terminal: a grid of character cells, each one glyph in one colour.
// Lines are braille dots (2 x 4 to a cell), the frame and ticks box-drawing characters,
// markers and legend samples symbols, and text plain characters. Where several want a cell,
// text wins over symbols, symbols over the frame, the frame over lines, lines over the grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "charts/chart_surface.h"

namespace kestra::charts {

struct PictureGlyph {
  char32_t glyph = U' ';
  uint8_t colour = 0;  // palette index
  friend bool operator==(const PictureGlyph&, const PictureGlyph&) = default;
};

// A chart as character cells, row by row.
struct CellPicture {
  int columns = 0;
  int lines = 0;
  std::vector<PictureGlyph> cells;

  const PictureGlyph& At(int row, int col) const {
    return cells[static_cast<size_t>(row * columns + col)];
  }
  // The glyphs of each row as UTF-8, one line each.
  std::string Text() const;
};

class CellSurface final : public ChartSurface {
 public:
  CellSurface(int columns, int lines, int colourCount);

  int width() const override { return columns_ * 2; }
  int height() const override { return lines_ * 4; }
  int charWidth() const override { return 2; }
  int charHeight() const override { return 4; }
  int colourCount() const override { return colourCount_; }

  void Text(int x, int centreY, std::string_view text, int colour) override;
  void Frame(const Box& cells, int colour) override;
  Box PlotArea(const Box& cells) const override;
  void TickX(const Box& cells, int x, int colour) override;
  void TickY(const Box& cells, int y, int colour) override;
  void GridLine(int x0, int y0, int x1, int y1, int colour) override;
  void Line(int x0, int y0, int x1, int y1, const SeriesStyle& style) override;
  void Mark(int x, int y, const SeriesStyle& style) override;
  void LegendSample(int x, int centreY, int chars, const SeriesStyle& style) override;

  CellPicture Picture() const;

 private:
  struct Layers {
    PictureGlyph text;
    PictureGlyph symbol;
    PictureGlyph frame;
    uint8_t lineDots = 0;
    uint8_t lineColour = 0;
    uint8_t gridDots = 0;
    uint8_t gridColour = 0;
  };
  Layers* CellAt(int row, int col);
  void Dots(int x0, int y0, int x1, int y1, uint16_t pattern, bool grid, int colour);

  int columns_;
  int lines_;
  int colourCount_;
  std::vector<Layers> cells_;
};

}  // namespace kestra::charts
