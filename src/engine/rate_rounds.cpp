#include "engine/rate_rounds.h"

#include <algorithm>
#include <cmath>

#include "engine/rate_terms.h"

namespace kestra::engine {

namespace {

// Days spanning more than this many are placed through the sorted days, not a table of them all.
constexpr int64_t kMostDays = int64_t{1} << 22;

// The proven step's bound holds for at most this many flows, each below this amount.
constexpr size_t kMostBoundedFlows = size_t{1} << 22;
constexpr double kMostBoundedAmount = 0x1p64;

// The unit a single rounding of a sum may be off by, relative to the sum: half a single's last
// place, and a little more for the extended rounding the derivative's sum goes through first.
constexpr double kSumUnit = 0x1.000001p-24;

// What a term and the day sums may be off by, relative to the sum of magnitudes: the term's
// own rounding (2^-23 with the exponentials') and the double evaluation of the day sums
// (2^-30 for up to 2^22 flows and days), with room.
constexpr double kTermSlack = 0x1p-20;

// What each of n roundings to a subnormal single may be off by, with room.
constexpr double kSubnormalSlack = 0x1p-146;

// The most a long sum may be off by in each round: n roundings of the running sum, each within
// kSumUnit of it, move it at most gamma(n) = n u / (1 - n u) times the sum of magnitudes.
double Gamma(size_t n) {
  const double nu = static_cast<double>(n) * kSumUnit;
  return nu / (1 - nu) * (1 + 0x1p-20);
}

float SignOf(double x) {
  return static_cast<float>((x > 0) - (x < 0));
}

}  // namespace

RateRounds::RateRounds(std::span<const CashFlow> flows) : flows_(flows) {
  int32_t last = 0;
  for (const CashFlow& flow : flows) {
    if (flow.amount == 0) continue;
    first_ = counted_ == 0 ? flow.day : std::min(first_, flow.day);
    last = counted_ == 0 ? flow.day : std::max(last, flow.day);
    ++counted_;
  }
  if (counted_ == 0) return;
  // A flow's years follow from its day alone.
  const int64_t span = static_cast<int64_t>(last) - first_ + 1;
  if (span <= kMostDays && span <= 4 * static_cast<int64_t>(counted_)) {
    dayYears_.assign(static_cast<size_t>(span), 0);
    std::vector<bool> seen(dayYears_.size(), false);
    for (const CashFlow& flow : flows) {
      if (flow.amount == 0) continue;
      const auto i = static_cast<uint32_t>(flow.day - first_);
      dayYears_[i] = flow.years;
      if (!seen[i]) daysWithFlows_.push_back(i);
      seen[i] = true;
    }
  } else {
    std::vector<int32_t> days;
    days.reserve(counted_);
    for (const CashFlow& flow : flows) {
      if (flow.amount != 0) days.push_back(flow.day);
    }
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    dayYears_.resize(days.size());
    sparse_.assign(flows.size(), 0);
    for (size_t k = 0; k < flows.size(); ++k) {
      if (flows[k].amount == 0) continue;
      sparse_[k] = static_cast<uint32_t>(std::lower_bound(days.begin(), days.end(), flows[k].day) -
                                         days.begin());
      dayYears_[sparse_[k]] = flows[k].years;
    }
    for (uint32_t i = 0; i < days.size(); ++i) daysWithFlows_.push_back(i);
  }
  exponent_.resize(dayYears_.size());
  growth_.resize(dayYears_.size());
}

void RateRounds::Start(float c) {
  for (const uint32_t i : daysWithFlows_) {
    // years * c is exact in a double (two 24-bit significands).
    exponent_[i] = static_cast<double>(dayYears_[i]) * c;
    growth_[i] = std::exp(exponent_[i]);
  }
}

std::optional<float> RateRounds::ProvenFixedStepSign() const {
  if (dayAmount_.empty()) return std::nullopt;
  // Each day's flows valued together: the sums the rounded ones stay near, and the sums of
  // magnitudes their rounding is bounded by.
  double value = 0;
  double valueMagnitude = 0;
  double derivative = 0;
  double derivativeMagnitude = 0;
  for (const uint32_t i : daysWithFlows_) {
    const double years = dayYears_[i];
    value += growth_[i] * dayAmount_[i];
    valueMagnitude += growth_[i] * dayMagnitude_[i];
    derivative += years * growth_[i] * dayAmount_[i];
    derivativeMagnitude += std::fabs(years) * growth_[i] * dayMagnitude_[i];
  }
  // Far inside single range, so that no term, running sum or step overflows.
  constexpr double kFarInside = 0x1p120;
  if (!(valueMagnitude <= kFarInside && derivativeMagnitude <= kFarInside)) return std::nullopt;
  const auto n = static_cast<double>(counted_);
  const double relative = kTermSlack + Gamma(counted_) * (1 + kTermSlack);
  const double valueBound = relative * valueMagnitude * (1 + 0x1p-28) + n * kSubnormalSlack;
  const double derivativeBound =
      relative * derivativeMagnitude * (1 + 0x1p-28) + n * (mostYears_ + 1) * kSubnormalSlack;
  // The rounded D must be below the 0.1 that takes the fixed step, and neither sum may be 0.
  constexpr double kBelowSmallDerivative = 0.0999;
  if (!(std::fabs(value) > valueBound && std::fabs(derivative) > derivativeBound &&
        std::fabs(derivative) + derivativeBound < kBelowSmallDerivative)) {
    return std::nullopt;
  }
  return SignOf(value) * SignOf(derivative);
}

RoundSums RateRounds::Sums() {
  // A table that has not settled in a few rounds is likely to take many: it is surveyed then.
  if (++rounds_ == kRoundsBeforeSurvey) Survey();
  float f = 0;
  float d = 0;
  if (runs_.empty()) {
    for (size_t k = 0; k < flows_.size(); ++k) {
      if (!Add(k, f, d)) return RoundSums{f, d, false};
    }
    return RoundSums{f, d, true};
  }
  for (size_t r = 0; r < runs_.size(); ++r) {
    if (Unmoved(runs_[r], f, d)) continue;
    const size_t end = std::min(flows_.size(), (r + 1) * kRun);
    for (size_t k = r * kRun; k < end; ++k) {
      if (!Add(k, f, d)) return RoundSums{f, d, false};
    }
  }
  return RoundSums{f, d, true};
}

void RateRounds::Survey() {
  runs_.assign((flows_.size() + kRun - 1) / kRun, Run{});
  dayAmount_.assign(dayYears_.size(), 0);
  dayMagnitude_.assign(dayYears_.size(), 0);
  double mostAmount = 0;
  // Flows of one day come together: their sums are gathered before they are stored.
  uint32_t day = kNoPlace;
  double amount = 0;
  double magnitudes = 0;
  for (size_t r = 0; r < runs_.size(); ++r) {
    Run run;
    float nearest = 0;
    float furthest = 0;
    const size_t end = std::min(flows_.size(), (r + 1) * kRun);
    for (size_t k = r * kRun; k < end; ++k) {
      const CashFlow& flow = flows_[k];
      if (flow.amount == 0) continue;
      const uint32_t i = DayOf(k);
      const float years = dayYears_[i];
      const double magnitude = std::fabs(flow.amount);
      if (i != day) {
        if (day != kNoPlace) {
          dayAmount_[day] += amount;
          dayMagnitude_[day] += magnitudes;
        }
        day = i;
        amount = 0;
        magnitudes = 0;
      }
      amount += flow.amount;
      magnitudes += magnitude;
      if (run.nearest == kNoPlace || years < nearest) {
        run.nearest = i;
        nearest = years;
      }
      if (run.furthest == kNoPlace || years > furthest) {
        run.furthest = i;
        furthest = years;
      }
      run.mostAmount = std::max(run.mostAmount, magnitude);
    }
    if (run.nearest != kNoPlace) {
      run.mostYears = std::max(std::fabs(static_cast<double>(nearest)),
                               std::fabs(static_cast<double>(furthest)));
      mostYears_ = std::max(mostYears_, run.mostYears);
      mostAmount = std::max(mostAmount, run.mostAmount);
    }
    runs_[r] = run;
  }
  if (day != kNoPlace) {
    dayAmount_[day] += amount;
    dayMagnitude_[day] += magnitudes;
  }
  if (counted_ > kMostBoundedFlows || !(mostAmount < kMostBoundedAmount)) {
    dayAmount_.clear();
    dayMagnitude_.clear();
  }
}

bool RateRounds::Unmoved(const Run& run, float f, float d) const {
  if (run.nearest == kNoPlace) return true;  // no flow with an amount
  // e^(years x c) is monotone in the years, so a run's growths lie between those of its days
  // nearest and furthest (the doubles within a unit of it, covered by the slack). A term is
  // within 2^-23 of growth x amount, or tiny.
  const double growth = std::max(growth_[run.nearest], growth_[run.furthest]);
  const double term = (growth * (1 + kTermSlack) + 0x1p-1000) * run.mostAmount + 0x1p-149;
  // Below a quarter of the sum's last place, whichever way it rounds (a power of two's place
  // below is half the one above), an addition leaves the sum as it was: f + u in single
  // precision, and d + years x u rounded first to extended precision, then to single.
  return term < std::fabs(f) * 0x1p-26 && term * run.mostYears < std::fabs(d) * 0x1p-26;
}

}  // namespace kestra::engine
