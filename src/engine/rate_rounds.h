// One round of the rate iteration over a cash-flow table: the value of every flow at the end
// day and its derivative, each term rounded to single precision and summed in single precision
// in the table's order, exactly as a term-at-a-time evaluation in extended precision gives them.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/cash_flows.h"
#include "engine/rate_terms.h"

namespace kestra::engine {

struct RoundSums {
  float value = 0;       // F(c): the sum of amount * e^(years * c)
  float derivative = 0;  // D(c): the sum of years * amount * e^(years * c)
  bool finite = true;    // false when a term overflowed (the sums are then meaningless)
};

class RateRounds {
 public:
  // The flows, their years already set; they must outlive this object.
  explicit RateRounds(std::span<const CashFlow> flows);

  // Works out the round at c: each day's exponential, shared by the day's flows.
  void Start(float c);

  // The sign of the fixed step (F's sign times D's) when the round is proven, from the sums of
  // each day's flows and the bound on the rounding of a long sum, to have |D| < 0.1, D and F
  // both finite and neither 0: the step is then decided without visiting the flows.
  std::optional<float> ProvenFixedStepSign() const;

  // The sums of the round, a flow at a time; after a few rounds, a run of flows whose
  // terms are too small to move either running sum is passed over whole.
  RoundSums Sums();

 private:
  // The flows in runs of kRun, each with what bounds its terms: the days nearest and furthest
  // from the end day, its largest amount and its largest years.
  static constexpr uint32_t kNoPlace = UINT32_MAX;
  struct Run {
    uint32_t nearest = kNoPlace;  // kNoPlace: the run has no flow with an amount
    uint32_t furthest = kNoPlace;
    double mostAmount = 0;
    double mostYears = 0;
  };
  static constexpr size_t kRun = 32;

  static constexpr int kRoundsBeforeSurvey = 2;

  // Takes the k-th flow's term into the running sums; false when it overflows.
  bool Add(size_t k, float& f, float& d) const {
    const CashFlow& flow = flows_[k];
    if (flow.amount == 0) return true;
    const uint32_t i = DayOf(k);
    const float u = TermOfGrowth(exponent_[i], growth_[i], flow.amount);
    if (!std::isfinite(u)) return false;
    f += u;
    d = DerivativeSum(d, dayYears_[i], u);
    return true;
  }
  // The runs and the days' sums.
  void Survey();
  // Whether no term of the run can move the running sums f and d.
  bool Unmoved(const Run& run, float f, float d) const;
  // The place in the day tables of the k-th flow.
  uint32_t DayOf(size_t k) const {
    return sparse_.empty() ? static_cast<uint32_t>(flows_[k].day - first_) : sparse_[k];
  }

  std::span<const CashFlow> flows_;
  size_t counted_ = 0;  // the flows with an amount

  // The day tables: where the flows' days lie close (a portfolio's investments trade on the same
  // days), one place for each day of their span; else one for each day a flow falls on, each
  // flow's place in sparse_.
  int32_t first_ = 0;
  std::vector<uint32_t> sparse_;
  std::vector<uint32_t> daysWithFlows_;
  // Each day's years, exponent and growth e^exponent: a round works out e^(years x c) once a
  // day, the very double each of the day's flows would work out for itself.
  std::vector<float> dayYears_;
  std::vector<double> exponent_;
  std::vector<double> growth_;

  // After a few rounds: each day's sum of amounts and of their magnitudes, for the proven
  // step (left empty when the flows are too many or an amount too large for its bound), and the
  // runs.
  int rounds_ = 0;
  std::vector<double> dayAmount_;
  std::vector<double> dayMagnitude_;
  double mostYears_ = 0;
  std::vector<Run> runs_;
};

}  // namespace kestra::engine
