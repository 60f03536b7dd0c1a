#include "charts/axis_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "values/rounding.h"

namespace kestra::charts {

double TickInterval(double minimum, double maximum, int tickLimit) {
  const double positions = values::RoundToWhole(maximum - minimum + 1);
  double interval = 0;
  for (;;) {
    interval += 1.0;
    // The integer division of the old BASIC: both sides whole, the quotient cut toward zero.
    const double count = std::trunc(positions / values::RoundToWhole(interval));
    if (count <= tickLimit) return interval;
  }
}

AxisScale AutoScale(double low, double high, int maxSteps) {
  if (!std::isfinite(low) || !std::isfinite(high)) return {};
  if (low > high) std::swap(low, high);
  maxSteps = std::max(maxSteps, 1);
  if (high - low <= std::abs(high) * 1e-12) {
    // One value: a range around it, with the value in the middle.
    const double spread = low == 0 ? 1 : std::abs(low) * 0.1;
    low -= spread;
    high += spread;
  }
  const double rough = (high - low) / maxSteps;
  double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (;;) {
    for (const double factor : {1.0, 2.0, 5.0}) {
      const double step = factor * power;
      // A value a rounding error off a whole step is taken as on it (and as the end itself).
      const double minimum = std::min(std::floor(low / step + 1e-9) * step, low);
      const double maximum = std::max(std::ceil(high / step - 1e-9) * step, high);
      if ((maximum - minimum) / step <= maxSteps + 1e-9) return {minimum, maximum, step};
    }
    power *= 10;
  }
}

std::vector<double> TickValues(double minimum, double maximum, double step) {
  std::vector<double> ticks;
  if (!(step > 0) || !(maximum >= minimum)) return ticks;
  if ((maximum - minimum) / step > 1000) step = (maximum - minimum) / 1000;
  for (int i = 0;; ++i) {
    const double value = minimum + i * step;
    if (value > maximum + step * 1e-9) break;
    ticks.push_back(std::abs(value) < step * 1e-9 ? 0.0 : value);
  }
  return ticks;
}

std::string TickLabel(double value, double step, bool thousands) {
  int decimals = 0;
  if (step > 0 && step < 1)
    decimals = std::min(9, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
  // 0.25 needs two decimals where its power of ten says one.
  while (decimals < 9) {
    const double scaled = step * std::pow(10.0, decimals);
    if (std::abs(scaled - std::round(scaled)) < 1e-6) break;
    ++decimals;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  if (text == "-0" ||
      (text.size() > 1 && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)) {
    text.erase(0, 1);
  }
  if (!thousands) return text;
  const size_t digitsStart = text[0] == '-' ? 1 : 0;
  size_t digitsEnd = text.find('.');
  if (digitsEnd == std::string::npos) digitsEnd = text.size();
  for (size_t at = digitsEnd; at > digitsStart + 3; at -= 3) text.insert(at - 3, ",");
  return text;
}

std::string ExponentialTickLabel(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1E", value);
  return buffer;
}

}  // namespace kestra::charts
