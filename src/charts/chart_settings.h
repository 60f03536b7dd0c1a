// The chart component's settings record: what an XY line chart shows besides its points. A
// caller starts from DefaultChartSettings() and changes the fields it cares about.
#pragma once

#include <string>

namespace kestra::charts {

enum class Justify { kLeft, kCenter, kRight };
enum class LegendPlace { kRight, kBottom };
enum class TickFormat { kExponential, kDecimal };

struct ChartTitle {
  std::string text;  // at most kTitleLength characters are shown
  Justify justify = Justify::kLeft;
};

inline constexpr size_t kTitleLength = 70;

struct AxisSettings {
  ChartTitle title;
  // With automatic scaling the axis spans the data in round steps; otherwise it spans
  // scaleMin to scaleMax with a tick every tickInterval.
  bool autoScale = true;
  double scaleMin = 0;
  double scaleMax = 0;
  double scaleFactor = 1;  // values are shown divided by it
  double tickInterval = 1;
  TickFormat tickFormat = TickFormat::kDecimal;
  bool grid = false;
};

struct ChartSettings {
  ChartTitle mainTitle;
  ChartTitle subTitle;
  bool legend = true;
  LegendPlace legendPlace = LegendPlace::kRight;
  AxisSettings xAxis;
  AxisSettings yAxis;
};

// The defaults for an XY chart whose points are joined by lines (the one kind the component
// draws): no titles, legend on the right, both axes scaled automatically, no grid.
inline ChartSettings DefaultChartSettings() {
  return ChartSettings{};
}

}  // namespace kestra::charts
