// The chart surface on a pixel canvas: one dot a pixel, text in the 6 x 8 font (rows doubled
// on the tall-pixel screens), solid frame, short outward ticks, a grid of sparse dots.
#pragma once

#include "charts/canvas.h"
#include "charts/chart_surface.h"

namespace kestra::charts {

class CanvasSurface final : public ChartSurface {
 public:
  CanvasSurface(Canvas& canvas, int textScale) : canvas_(canvas), scale_(textScale) {}

  int width() const override { return canvas_.width(); }
  int height() const override { return canvas_.height(); }
  int charWidth() const override;
  int charHeight() const override;
  int colourCount() const override { return static_cast<int>(canvas_.palette().size()); }

  void Text(int x, int centreY, std::string_view text, int colour) override;
  void Frame(const Box& cells, int colour) override;
  Box PlotArea(const Box& cells) const override;
  void TickX(const Box& cells, int x, int colour) override;
  void TickY(const Box& cells, int y, int colour) override;
  void GridLine(int x0, int y0, int x1, int y1, int colour) override;
  void Line(int x0, int y0, int x1, int y1, const SeriesStyle& style) override;
  void Mark(int x, int y, const SeriesStyle& style) override;
  void LegendSample(int x, int centreY, int chars, const SeriesStyle& style) override;

 private:
  Canvas& canvas_;
  int scale_;
};

}  // namespace kestra::charts
