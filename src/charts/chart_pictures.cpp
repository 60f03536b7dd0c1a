/*
 * Draws one chart twice through the same DrawXYChart routine: once onto a pixel canvas of the
 * mode, and once onto terminal cells whose colour count is the size of that mode's palette, so
 * both show the same layout.
 */
#include "charts/chart_pictures.h"

#include "charts/canvas_surface.h"

namespace kestra::charts {

Canvas DrawChartCanvas(const GraphicsMode& mode, const ChartSettings& settings,
                       std::span<const PlotSeries> series) {
  Canvas canvas(mode);
  CanvasSurface surface(canvas, mode.textScale);
  DrawXYChart(surface, settings, series);
  return canvas;
}

CellPicture DrawChartCells(int columns, int lines, const GraphicsMode& mode,
                           const ChartSettings& settings, std::span<const PlotSeries> series) {
  // The cell surface takes its colour count from the mode's palette, so the cells use no more
  // colours than the canvas.
  CellSurface surface(columns, lines, static_cast<int>(ModePalette(mode).size()));
  DrawXYChart(surface, settings, series);
  return surface.Picture();
}

}  // namespace kestra::charts
