#include "engine/rate_terms.h"

#include <limits>

#include "engine/single_precision.h"

namespace kestra::engine {

namespace {

using Extended = long double;

// x stored as a single; infinities and NaN pass through as such, so that the iteration sees them.
float Single(Extended x) {
  if (const std::optional<float> single = ToSingle(x)) return *single;
  if (std::isnan(x)) return std::numeric_limits<float>::quiet_NaN();
  return std::signbit(x) ? -std::numeric_limits<float>::infinity()
                         : std::numeric_limits<float>::infinity();
}

}  // namespace

float ExtendedTerm(double exponent, double amount) {
  return Single(std::exp(static_cast<Extended>(exponent)) * amount);
}

float ExtendedDerivativeSum(float d, float years, float term) {
  return Single(d + static_cast<Extended>(years) * term);
}

}  // namespace kestra::engine
