// What the chart drawing draws on: a grid of dots laid out in character cells. A pixel canvas
// (one dot a pixel, 6 x 8 pixel characters) and a terminal picture (one character cell 2 x 4
// braille dots) both serve, each drawing frames, lines and text in its own way.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/screen.h"

namespace kestra::charts {

enum class Marker { kNone, kSquare, kCross, kDiamond, kTriangle, kCircle };

// How one series is told apart from the others: its colour, and where colours are few its line
// pattern (canvas.h) and a marker.
struct SeriesStyle {
  int colour = 1;
  uint16_t pattern = 0xFFFF;
  Marker marker = Marker::kNone;
};

// A rectangle of dots or of character cells, both corners included.
using Box = console::Rect;

class ChartSurface {
 public:
  virtual ~ChartSurface() = default;

  // Size in dots and the size of a character cell in dots.
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual int charWidth() const = 0;
  virtual int charHeight() const = 0;
  // Palette entries; 0 is the background.
  virtual int colourCount() const = 0;

  // Text starting at dot column x, centred on dot row centreY.
  virtual void Text(int x, int centreY, std::string_view text, int colour) = 0;
  // The frame round the plot, through the centres of the character cells `cells`.
  virtual void Frame(const Box& cells, int colour) = 0;
  // The dots the data is drawn in inside that frame.
  virtual Box PlotArea(const Box& cells) const = 0;
  // Tick marks on the frame at a plot dot column (bottom edge) or dot row (left edge).
  virtual void TickX(const Box& cells, int x, int colour) = 0;
  virtual void TickY(const Box& cells, int y, int colour) = 0;
  // A dotted grid line across the plot area.
  virtual void GridLine(int x0, int y0, int x1, int y1, int colour) = 0;
  // A piece of a series' line (both ends inside the plot area), and its marker.
  virtual void Line(int x0, int y0, int x1, int y1, const SeriesStyle& style) = 0;
  virtual void Mark(int x, int y, const SeriesStyle& style) = 0;
  // The sample of a series in the legend: `chars` character cells starting at dot column x.
  virtual void LegendSample(int x, int centreY, int chars, const SeriesStyle& style) = 0;
};

}  // namespace kestra::charts
