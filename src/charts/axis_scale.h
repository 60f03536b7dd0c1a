// Scales and ticks of chart axes.
#pragma once

#include <string>
#include <vector>

namespace kestra::charts {

// The x-axis tick interval of a chart spanning whole years minimum to maximum: 1, 2, 3 ...,
// the first for which (maximum - minimum + 1) \ interval is at most the mode's tick limit
// (both operands rounded to whole numbers first). 1993 to 1996 give 1; 1980 to 1996 give 2
// under a limit of 14 and 3 under a limit of 7.
double TickInterval(double minimum, double maximum, int tickLimit);

struct AxisScale {
  double minimum = 0;
  double maximum = 1;
  double step = 1;
};

// An automatic scale for values from low to high: steps of 1, 2 or 5 times a power of ten,
// at most maxSteps of them, the ends on whole steps. Equal values get a range around them.
AxisScale AutoScale(double low, double high, int maxSteps);

// The tick values of an axis from minimum to maximum, one every step (at most 1000 of them).
std::vector<double> TickValues(double minimum, double maximum, double step);

// A tick label in plain decimal notation with as many decimals as the step needs, thousands
// separated by commas: 1995, 12,500, 0.25, -3.5.
std::string TickLabel(double value, double step, bool thousands = true);
// The same in exponential notation: 1.5E+03.
std::string ExponentialTickLabel(double value);

}  // namespace kestra::charts
