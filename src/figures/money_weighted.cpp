#include "figures/money_weighted.h"

#include <cmath>
#include <vector>

namespace kestra::figures {

namespace {

// The balance as a function of y = ln(1 + R): what the money in grew to less what came out,
//   h(y) = V0 e^y + sum F_i e^(y (1 - t_i)) - V1,
// and its derivative.
class Balance {
 public:
  Balance(double opening, std::vector<std::pair<double, double>> weightedFlows, double closing)
      : opening_(opening), flows_(std::move(weightedFlows)), closing_(closing) {}

  double At(double y) const {
    double sum = opening_ * std::exp(y) - closing_;
    for (const auto& [remaining, amount] : flows_) sum += amount * std::exp(y * remaining);
    return sum;
  }
  double Slope(double y) const {
    double sum = opening_ * std::exp(y);
    for (const auto& [remaining, amount] : flows_) {
      sum += amount * remaining * std::exp(y * remaining);
    }
    return sum;
  }

 private:
  double opening_;
  std::vector<std::pair<double, double>> flows_;  // (1 - t_i, F_i)
  double closing_;
};

// Newton's steps from `y`; nothing when they leave the range or do not settle.
std::optional<double> Newton(const Balance& balance, double y) {
  for (int step = 0; step < 60; ++step) {
    const double slope = balance.Slope(y);
    if (slope == 0 || !std::isfinite(slope)) return std::nullopt;
    const double next = y - balance.At(y) / slope;
    if (!std::isfinite(next) || std::fabs(next) > 40) return std::nullopt;
    if (std::fabs(next - y) < 1e-13) return next;
    y = next;
  }
  return std::nullopt;
}

// The root nearest `y` found by widening a bracket around it and halving it.
std::optional<double> Bracketed(const Balance& balance, double y) {
  const double atY = balance.At(y);
  if (atY == 0) return y;
  for (double width = 0.01; width <= 64; width *= 2) {
    for (const double other : {y - width, y + width}) {
      const double atOther = balance.At(other);
      if (!std::isfinite(atOther) || (atOther > 0) == (atY > 0)) continue;
      double low = std::min(y, other);
      double high = std::max(y, other);
      const bool lowPositive = balance.At(low) > 0;
      for (int halving = 0; halving < 200 && high - low > 1e-14; ++halving) {
        const double middle = (low + high) / 2;
        ((balance.At(middle) > 0) == lowPositive ? low : high) = middle;
      }
      return (low + high) / 2;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> MoneyWeighted(double openingValue, std::span<const DatedFlow> flows,
                                    double closingValue, int32_t beginDay, int32_t endDay) {
  const double days = endDay - beginDay;
  if (days <= 0 || !std::isfinite(openingValue) || !std::isfinite(closingValue)) {
    return std::nullopt;
  }
  std::vector<std::pair<double, double>> weighted;
  double moneyIn = openingValue;
  double movedIn = 0;
  double weightedIn = 0;  // for the first guess: each flow by the part of the period it was in
  for (const DatedFlow& flow : flows) {
    if (!std::isfinite(flow.amount)) return std::nullopt;
    if (flow.amount == 0 || flow.day <= beginDay || flow.day > endDay) continue;
    const double remaining = (endDay - flow.day) / days;
    weighted.emplace_back(remaining, flow.amount);
    if (flow.amount > 0) moneyIn += flow.amount;
    movedIn += flow.amount;
    weightedIn += flow.amount * remaining;
  }
  if (moneyIn <= 0) return std::nullopt;
  const Balance balance(openingValue, std::move(weighted), closingValue);
  // The modified Dietz return is the first guess: usually within a step or two of the rate.
  double y = 0;
  const double base = openingValue + weightedIn;
  if (base > 0) {
    const double dietz = (closingValue - openingValue - movedIn) / base;
    if (dietz > -1) y = std::log1p(dietz);
  }
  std::optional<double> root = Newton(balance, y);
  if (!root) root = Bracketed(balance, y);
  if (!root) return std::nullopt;
  const double cumulative = std::expm1(*root);
  if (!std::isfinite(cumulative)) return std::nullopt;
  return cumulative;
}

}  // namespace kestra::figures
