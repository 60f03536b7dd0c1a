/*
 * Puts the chart surface on a Canvas. PlotArea turns the layout's cell boxes into pixel positions,
 * and Frame, TickX and TickY all derive their lines from it. The text scale set at construction
 * feeds charHeight, so text, the plot area and tick lengths grow together when rows are doubled.
 */
#include "charts/canvas_surface.h"

#include "charts/bitmap_font.h"

namespace kestra::charts {

namespace {

constexpr uint16_t kGridPattern = 0x1111;  // every fourth pixel

}  // namespace

int CanvasSurface::charWidth() const {
  return kCharWidth;
}

int CanvasSurface::charHeight() const {
  return kCharHeight * scale_;
}

void CanvasSurface::Text(int x, int centreY, std::string_view text, int colour) {
  // Centres the glyph on centreY: at scale 2 its top is 14 / 2 = 7 pixels above.
  canvas_.DrawText(x, centreY - kGlyphHeight * scale_ / 2, text, colour, scale_);
}

Box CanvasSurface::PlotArea(const Box& cells) const {
  // Each edge sits on its cell's centre pixel: left cell 2 gives 2 * 6 + 3 = 15; top row 1 at
  // scale 2 gives 16 + 8 = 24.
  return Box{.top = cells.top * charHeight() + charHeight() / 2,
             .left = cells.left * charWidth() + charWidth() / 2,
             .bottom = cells.bottom * charHeight() + charHeight() / 2,
             .right = cells.right * charWidth() + charWidth() / 2};
}

void CanvasSurface::Frame(const Box& cells, int colour) {
  const Box b = PlotArea(cells);
  canvas_.DrawLine(b.left, b.top, b.right, b.top, colour);
  canvas_.DrawLine(b.left, b.bottom, b.right, b.bottom, colour);
  canvas_.DrawLine(b.left, b.top, b.left, b.bottom, colour);
  canvas_.DrawLine(b.right, b.top, b.right, b.bottom, colour);
}

void CanvasSurface::TickX(const Box& cells, int x, int colour) {
  const Box b = PlotArea(cells);
  // A quarter text row below the frame: 2 pixels at scale 1, 4 at scale 2.
  canvas_.DrawLine(x, b.bottom, x, b.bottom + charHeight() / 4, colour);
}

void CanvasSurface::TickY(const Box& cells, int y, int colour) {
  const Box b = PlotArea(cells);
  // Half a character, 3 pixels, out to the left of the frame.
  canvas_.DrawLine(b.left - charWidth() / 2, y, b.left, y, colour);
}

void CanvasSurface::GridLine(int x0, int y0, int x1, int y1, int colour) {
  canvas_.DrawLine(x0, y0, x1, y1, colour, kGridPattern);
}

void CanvasSurface::Line(int x0, int y0, int x1, int y1, const SeriesStyle& style) {
  canvas_.DrawLine(x0, y0, x1, y1, style.colour, style.pattern);
}

void CanvasSurface::Mark(int x, int y, const SeriesStyle& style) {
  const int r = 2;
  const int c = style.colour;
  switch (style.marker) {
    case Marker::kNone:
    case Marker::kSquare:
      // A point without a marker still gets a 5 x 5 square, the same as kSquare.
      canvas_.FillRect(x - r, y - r, x + r, y + r, c);
      break;
    case Marker::kCross:
      canvas_.DrawLine(x - r, y - r, x + r, y + r, c);
      canvas_.DrawLine(x - r, y + r, x + r, y - r, c);
      break;
    case Marker::kDiamond:
      canvas_.DrawLine(x - r, y, x, y - r, c);
      canvas_.DrawLine(x, y - r, x + r, y, c);
      canvas_.DrawLine(x + r, y, x, y + r, c);
      canvas_.DrawLine(x, y + r, x - r, y, c);
      break;
    case Marker::kTriangle:
      canvas_.DrawLine(x - r, y + r, x + r, y + r, c);
      canvas_.DrawLine(x - r, y + r, x, y - r, c);
      canvas_.DrawLine(x + r, y + r, x, y - r, c);
      break;
    case Marker::kCircle:
      // Four 3-pixel strokes around the centre, corners left open.
      canvas_.DrawLine(x - 1, y - r, x + 1, y - r, c);
      canvas_.DrawLine(x - 1, y + r, x + 1, y + r, c);
      canvas_.DrawLine(x - r, y - 1, x - r, y + 1, c);
      canvas_.DrawLine(x + r, y - 1, x + r, y + 1, c);
      break;
  }
}

void CanvasSurface::LegendSample(int x, int centreY, int chars, const SeriesStyle& style) {
  // Two pixels short of the cells: 4 characters give a 22-pixel sample.
  const int right = x + chars * charWidth() - 2;
  canvas_.DrawLine(x, centreY, right, centreY, style.colour, style.pattern);
  if (style.marker != Marker::kNone) Mark((x + right) / 2, centreY, style);
}

}  // namespace kestra::charts
