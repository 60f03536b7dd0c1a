#include "values/rounding.h"

#include <array>
#include <cmath>
#include <limits>

namespace kestra::values {

namespace {

// The step of n decimals, worked out in extended precision but kept as a double.
double Step(int n) {
  return static_cast<double>(1.0L / std::pow(10.0L, n));
}

// The steps reports use, worked out once by the same expression (so with the same bits).
constexpr int kTabledSteps = 19;
double TabledStep(int n) {
  static const std::array<double, kTabledSteps> steps = [] {
    std::array<double, kTabledSteps> made{};
    for (int i = 0; i < kTabledSteps; ++i) made[static_cast<size_t>(i)] = Step(i);
    return made;
  }();
  return steps[static_cast<size_t>(n)];
}

}  // namespace

double RoundTo(double x, int n) {
  // The step is worked out in extended precision but kept as a double, and x is divided by it
  // (not multiplied by 10^n) in extended precision. Each of these steps changes which side of a
  // half some amounts fall on (1.15 to one decimal gives 1.1 here, 1.2 with x * 10 in doubles),
  // so all of them stay as they are for amounts to round the same way in every report.
  const double step = n >= 0 && n < kTabledSteps ? TabledStep(n) : Step(n);
  const long double scaled = std::floor(static_cast<long double>(x) / step + 0.5L);
  return static_cast<double>(scaled * step);
}

double RoundToWhole(double x) {
  // nearbyint follows the current rounding mode, which the program never changes from the
  // default round-to-nearest-even.
  return std::nearbyint(x);
}

namespace {

template <class Int>
std::optional<Int> ToInt(double x) {
  const double whole = RoundToWhole(x);
  // NaN fails both comparisons' complements, so it is refused here too.
  if (!(whole >= static_cast<double>(std::numeric_limits<Int>::min()) &&
        whole <= static_cast<double>(std::numeric_limits<Int>::max()))) {
    return std::nullopt;
  }
  return static_cast<Int>(whole);
}

}  // namespace

std::optional<int16_t> ToInt16(double x) {
  return ToInt<int16_t>(x);
}
std::optional<int32_t> ToInt32(double x) {
  return ToInt<int32_t>(x);
}

}  // namespace kestra::values
