#include "engine/internal_rate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/rate_rounds.h"
#include "engine/rate_terms.h"
#include "engine/single_precision.h"

namespace kestra::engine {

namespace {

using Extended = long double;

constexpr double kDaysPerYear = 365.25;
constexpr float kSmallDerivative = 0.1f;
constexpr float kFixedStep = 0.03f;
constexpr float kTolerance = 0.00005f;

// x stored as a single; infinities and NaN pass through as such, so that the iteration sees them.
float Single(Extended x) {
  if (const std::optional<float> single = ToSingle(x)) return *single;
  if (std::isnan(x)) return std::numeric_limits<float>::quiet_NaN();
  return std::signbit(x) ? -std::numeric_limits<float>::infinity()
                         : std::numeric_limits<float>::infinity();
}

float Sign(float x) {
  return static_cast<float>((x > 0) - (x < 0));
}

}  // namespace

float CompoundedTerm(float years, float c, double amount) {
  // years * c is exact in a double (two 24-bit significands), so both evaluations start from the
  // same exponent. The double one is about ten times as fast.
  const double exponent = static_cast<double>(years) * c;
  return TermOfGrowth(exponent, std::exp(exponent), amount);
}

Result<float> InternalRate(float& guess, int32_t endDay, std::span<CashFlow> flows) {
  for (CashFlow& flow : flows) {
    if (flow.amount == 0) continue;
    const int64_t days = static_cast<int64_t>(endDay) - flow.day;
    flow.years = static_cast<float>(static_cast<Extended>(days) / kDaysPerYear);
  }

  if (!(guess > -1.0f)) guess = kLowestGuess;
  float c = Single(std::log(1 + static_cast<Extended>(guess)));
  if (!std::isfinite(c)) return Failure{kOverflowError};

  RateRounds rounds(flows);
  std::array<uint32_t, kInternalRateRounds> tried{};
  for (int round = 0; round < kInternalRateRounds; ++round) {
    // Each round follows from c alone: a c met before starts the same rounds again, none of
    // which settled, to the last.
    const auto bits = std::bit_cast<uint32_t>(c);
    if (std::find(tried.begin(), tried.begin() + round, bits) != tried.begin() + round) {
      return kRateFailed;
    }
    tried[static_cast<size_t>(round)] = bits;
    rounds.Start(c);
    float step = 0;
    bool settles = false;
    // A round that must take the fixed step (a slowly settling table takes many) needs only
    // the signs of its sums, when they are certain; otherwise the sums themselves.
    if (const std::optional<float> sign = rounds.ProvenFixedStepSign()) {
      step = *sign * kFixedStep;
    } else {
      const RoundSums sums = rounds.Sums();
      const float f = sums.value;
      const float d = sums.derivative;
      // The sums themselves can still overflow.
      if (!sums.finite || !std::isfinite(f) || !std::isfinite(d)) {
        return Failure{kOverflowError};
      }
      step = std::fabs(d) >= kSmallDerivative ? Single(static_cast<Extended>(f) / d)
                                              : Sign(f) * Sign(d) * kFixedStep;
      settles = std::fabs(step) < kTolerance && d != 0;
    }
    c = Single(static_cast<Extended>(c) - step);
    const float rate = Single(std::exp(static_cast<Extended>(c)) - 1);
    if (!std::isfinite(step) || !std::isfinite(c) || !std::isfinite(rate)) {
      return Failure{kOverflowError};
    }
    if (settles) return rate;
  }
  return kRateFailed;
}

int SafeInternalRate(float& guess, int32_t endDay, std::span<CashFlow> flows, float& rate) {
  const Result<float> result = InternalRate(guess, endDay, flows);
  rate = result.ok() ? *result : kRateFailed;
  return result.error();
}

}  // namespace kestra::engine
