// The money-weighted return of a period: the one rate at which the holding's value at the start,
// the money put in or taken out during the period and the value at its end balance out, so it
// weighs each stretch of the period by the money that was in it.
//
// With V0 the value held at the end of the period's first day, F_i the net money put in (+) or
// taken out (-) at the end of day d_i inside the period, V1 the value at its end, D the days of
// the period and t_i = (d_i - d0) / D, the cumulative return R over the whole period solves
//
//   V0 (1 + R) + sum F_i (1 + R)^(1 - t_i) = V1.
//
// With no money moved in the period, R = V1 / V0 - 1: the value's change, as the time-weighted
// return gives it. R is the period's own figure; per year it is (1 + R)^(365.25 / D) - 1, as for
// the time-weighted return (time_weighted.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace kestra::figures {

// Money put in (+) or taken out (-) at the end of a day.
struct DatedFlow {
  int32_t day = 0;
  double amount = 0;
};

// The cumulative money-weighted return from the end of `beginDay` to the end of `endDay`, with
// `flows` on days after `beginDay` up to `endDay` (several on one day add up). Nothing when there
// is nothing to measure (no value at the start and no money put in, a period of no days) or no
// rate balances the money (every flow of one sign, or figures that are not finite).
std::optional<double> MoneyWeighted(double openingValue, std::span<const DatedFlow> flows,
                                    double closingValue, int32_t beginDay, int32_t endDay);

}  // namespace kestra::figures
