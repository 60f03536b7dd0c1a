// The axes of the HTML page's charts: a value axis on round steps (1, 2 or 5 times a power of
// ten) whose labels group thousands, and a time axis marked at the first day of each year, or of
// each month for a span too short to hold three new years.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestra::forms {

struct ValueAxis {
  double minimum = 0;  // the axis' ends, whole steps that hold every value
  double maximum = 1;
  double step = 1;
  int decimals = 0;           // what a label needs to tell two ticks apart
  std::vector<double> ticks;  // minimum, minimum + step, ..., maximum
};

// The axis of values from `low` to `high` with at most `maxSteps` steps (2 at least). Equal values
// get a range around them (0 gets 0 to 1); values that are not finite give the axis 0 to 1.
ValueAxis RoundValueAxis(double low, double high, int maxSteps);

// A tick's label: its value with the axis' decimals and a comma between every three digits.
std::string ValueTickLabel(const ValueAxis& axis, double value);

struct DateTick {
  int32_t day = 0;  // day number
  std::string label;
};

// The ticks of a time axis from `firstDay` to `lastDay` (day numbers), at most `maxTicks`:
// 1 January of every year, or every second, fifth, tenth ... (labelled "2024") when at least
// three fall in the span; otherwise the first of every month, or every second, third, sixth or
// twelfth month from January ("Mar 2024") when two fall in it; otherwise the first and the last
// day as dates ("2024-03-05").
std::vector<DateTick> DateTicks(int32_t firstDay, int32_t lastDay, int maxTicks);

}  // namespace kestra::forms
