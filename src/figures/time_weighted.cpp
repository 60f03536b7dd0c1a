/*
 * Chains the growth of each day's sub-period from an opening value into one cumulative return, and
 * turns a cumulative return into a per-year rate.
 */
#include "figures/time_weighted.h"

#include <cmath>

namespace kestra::figures {

std::optional<ChainedReturn> ChainTimeWeighted(double openingValue,
                                               std::span<const ValuedDay> days) {
  ChainedReturn chained;
  double growth = 1;
  double start = openingValue;
  for (const ValuedDay& end : days) {
    // With nothing held at the start, the day's money is the base: a flow of 100 ending at a value
    // of 110 multiplies growth by 1.1, while a day with no such flow adds nothing.
    if (start != 0) {
      growth *= (end.value - end.flow) / start;
      ++chained.subPeriods;
    } else if (end.flow > 0 && end.value > 0) {
      growth *= end.value / end.flow;
      ++chained.subPeriods;
    }
    start = end.value;
  }
  if (chained.subPeriods == 0 || !std::isfinite(growth)) return std::nullopt;
  chained.cumulative = growth - 1;
  return chained;
}

double PerYear(double cumulative, int32_t days) {
  return std::pow(1 + cumulative, 365.25 / static_cast<double>(days)) - 1;
}

}  // namespace kestra::figures
