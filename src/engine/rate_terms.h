// The rate iteration's numbers, each the single-precision value its extended-precision
// evaluation rounds to, found the fast way in a double wherever the double decides it. Inline:
// a round evaluates them for every flow.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>

namespace kestra::engine {

// The extended evaluations, for the rare numbers a double does not decide.
float ExtendedTerm(double exponent, double amount);
float ExtendedDerivativeSum(float d, float years, float term);

// The single a double near the exact value rounds to, when the double decides it: in the range
// of singles and not near a point halfway between two of them. The double is within a unit or
// two of the exact value, and an extended one within a small fraction of a double's unit, so
// outside the margin both lie on the same side of the halfway point and round to the same
// single.
inline std::optional<float> DecidedSingle(double x) {
  const double magnitude = std::fabs(x);
  if (magnitude >= FLT_MIN && magnitude <= FLT_MAX) {
    // The 29 significand bits a single drops; halfway between two singles they read 2^28.
    constexpr uint64_t kDropped = (uint64_t{1} << 29) - 1;
    constexpr uint64_t kHalfway = uint64_t{1} << 28;
    constexpr uint64_t kHalfwayMargin = 64;  // units of the double's last place
    const uint64_t dropped = std::bit_cast<uint64_t>(x) & kDropped;
    const uint64_t distance = dropped > kHalfway ? dropped - kHalfway : kHalfway - dropped;
    if (distance <= kHalfwayMargin) return std::nullopt;
    return static_cast<float>(x);
  }
  if (magnitude >= 0x1p-152 && magnitude < FLT_MIN) {
    // Subnormal singles lie 2^-149 apart. Counted in those steps (exactly: a power of two), a
    // double's unit is below 2^-29 here, so the margin is well under 2^-20 of a step.
    const double steps = magnitude * 0x1p149;
    const double fraction = steps - std::floor(steps);
    if (std::fabs(fraction - 0.5) <= 0x1p-20) return std::nullopt;
    return static_cast<float>(x);
  }
  return std::nullopt;
}

// amount * e^exponent, from `growth`, the double e^exponent, rounded to single precision as the
// extended evaluation rounds it; infinite (or not a number) beyond single range.
inline float TermOfGrowth(double exponent, double growth, double amount) {
  if (growth >= 0x1p-1000 && growth <= DBL_MAX) {
    const double term = growth * amount;
    if (std::fabs(term) < 0x1p-152) {
      // Under a quarter of the smallest single however it is evaluated: only its sign is left.
      return std::signbit(term) ? -0.0f : 0.0f;
    }
    if (const std::optional<float> single = DecidedSingle(term)) return *single;
  } else if (growth < 0x1p-1000 && std::fabs(amount) < 0x1p800) {
    // Below 2^-200 whichever way it is evaluated.
    return std::signbit(amount) ? -0.0f : 0.0f;
  }
  return ExtendedTerm(exponent, amount);
}

// The derivative's running sum after one more term: d + years * term in extended precision,
// rounded to single precision (infinite beyond its range). Kept in extended precision: a
// double sum with its halfway check makes the round's longest chain of dependent steps longer.
inline float DerivativeSum(float d, float years, float term) {
  const long double sum = d + static_cast<long double>(years) * term;
  if (std::fabs(sum) < 0x1.ffffffp127L) return static_cast<float>(sum);
  return ExtendedDerivativeSum(d, years, term);
}

}  // namespace kestra::engine
