// Storing an extended-precision result into a single-precision variable, the way every return
// figure and every quantity of the rate iteration is kept.
#pragma once

#include <cmath>
#include <optional>

namespace kestra::engine {

// Halfway between the largest single and 2^128: from here on a single rounds to infinity.
inline constexpr long double kSingleOverflow = 0x1.ffffffp127L;

// x rounded to single precision; empty when x is not a number or too large for a single.
inline std::optional<float> ToSingle(long double x) {
  if (!(std::fabs(x) < kSingleOverflow)) return std::nullopt;
  return static_cast<float>(x);
}

}  // namespace kestra::engine
