#include "engine/internal_rate.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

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

// How close (in units of the last place) a double may come to halfway between two singles
// before the double evaluation of a term is not trusted to round the way the extended one does.
// The double exponential and product are each within a unit or two of the exact value, and the
// extended ones within a small fraction of a double's unit, so outside this margin both lie on
// the same side of the halfway point and round to the same single.
constexpr uint64_t kHalfwayMargin = 64;

}  // namespace

namespace {

// The term amount * e^exponent from `growth`, the double e^exponent: the double product decides
// unless it lies near a rounding boundary of singles or outside their normal range, where the
// extended evaluation does. The result depends on the exponent and the amount alone.
float TermOfGrowth(double exponent, double growth, double amount) {
  if (growth >= 0x1p-1000 && growth <= DBL_MAX) {
    const double term = growth * amount;
    const double magnitude = std::fabs(term);
    if (magnitude < 0x1p-152) {
      // Under a quarter of the smallest single however it is evaluated: only its sign is left.
      return std::signbit(term) ? -0.0f : 0.0f;
    }
    if (magnitude >= FLT_MIN && magnitude <= FLT_MAX) {
      // The 29 significand bits a single drops; halfway between two singles they read 2^28.
      constexpr uint64_t kDropped = (uint64_t{1} << 29) - 1;
      constexpr uint64_t kHalfway = uint64_t{1} << 28;
      const uint64_t dropped = std::bit_cast<uint64_t>(term) & kDropped;
      const uint64_t distance = dropped > kHalfway ? dropped - kHalfway : kHalfway - dropped;
      if (distance > kHalfwayMargin) return static_cast<float>(term);
    }
  } else if (growth < 0x1p-1000 && std::fabs(amount) < 0x1p800) {
    // Below 2^-200 whichever way it is evaluated.
    return std::signbit(amount) ? -0.0f : 0.0f;
  }
  return Single(std::exp(static_cast<Extended>(exponent)) * amount);
}

// A table's flows fall on far fewer days than there are flows (a portfolio's investments trade
// on the same days), and a flow's years follow from its day alone: each round works out e^(years
// x c) once a day. The growth of a day is the very double CompoundedTerm computes for each of its
// flows, so every term, and so every sum in its order, is the same bit for bit.
class GrowthByDay {
 public:
  // Days spanning more than this many are not worth a table: each flow works out its own.
  static constexpr int64_t kMostDays = int64_t{1} << 22;

  explicit GrowthByDay(std::span<const CashFlow> flows) {
    bool any = false;
    size_t counted = 0;
    for (const CashFlow& flow : flows) {
      if (flow.amount == 0) continue;
      first_ = any ? std::min(first_, flow.day) : flow.day;
      last_ = any ? std::max(last_, flow.day) : flow.day;
      any = true;
      ++counted;
    }
    // A table spanning far more days than there are flows costs more than it saves.
    const int64_t span = static_cast<int64_t>(last_) - first_ + 1;
    if (!any || span > kMostDays || span > 4 * static_cast<int64_t>(counted)) return;
    years_.assign(static_cast<size_t>(span), 0);
    std::vector<bool> seen(years_.size(), false);
    for (const CashFlow& flow : flows) {
      if (flow.amount == 0) continue;
      const size_t i = Index(flow.day);
      years_[i] = flow.years;
      if (!seen[i]) days_.push_back(i);
      seen[i] = true;
    }
    growth_.resize(years_.size());
    exponent_.resize(years_.size());
  }

  bool usable() const { return !years_.empty(); }

  void Round(float c) {
    for (const size_t i : days_) {
      exponent_[i] = static_cast<double>(years_[i]) * c;
      growth_[i] = std::exp(exponent_[i]);
    }
  }

  float Term(const CashFlow& flow) const {
    const size_t i = Index(flow.day);
    return TermOfGrowth(exponent_[i], growth_[i], flow.amount);
  }

 private:
  size_t Index(int32_t day) const { return static_cast<size_t>(day - first_); }

  int32_t first_ = 0;
  int32_t last_ = 0;
  std::vector<float> years_;
  std::vector<size_t> days_;  // the days that have a flow
  std::vector<double> exponent_;
  std::vector<double> growth_;
};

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

  GrowthByDay byDay(flows);
  for (int round = 0; round < kInternalRateRounds; ++round) {
    float f = 0;
    float d = 0;
    if (byDay.usable()) byDay.Round(c);
    for (const CashFlow& flow : flows) {
      if (flow.amount == 0) continue;
      const float u =
          byDay.usable() ? byDay.Term(flow) : CompoundedTerm(flow.years, c, flow.amount);
      if (!std::isfinite(u)) return Failure{kOverflowError};
      f += u;
      d = Single(d + static_cast<Extended>(flow.years) * u);
    }
    // The sums themselves can still overflow.
    if (!std::isfinite(f) || !std::isfinite(d)) return Failure{kOverflowError};

    const float step = std::fabs(d) >= kSmallDerivative ? Single(static_cast<Extended>(f) / d)
                                                        : Sign(f) * Sign(d) * kFixedStep;
    c = Single(static_cast<Extended>(c) - step);
    const float rate = Single(std::exp(static_cast<Extended>(c)) - 1);
    if (!std::isfinite(step) || !std::isfinite(c) || !std::isfinite(rate)) {
      return Failure{kOverflowError};
    }
    if (std::fabs(step) < kTolerance && d != 0) return rate;
  }
  return kRateFailed;
}

int SafeInternalRate(float& guess, int32_t endDay, std::span<CashFlow> flows, float& rate) {
  const Result<float> result = InternalRate(guess, endDay, flows);
  rate = result.ok() ? *result : kRateFailed;
  return result.error();
}

}  // namespace kestra::engine
