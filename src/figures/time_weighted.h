// The time-weighted return: the period cut into sub-periods at each day money was put in or
// taken out, the return of each sub-period measured on its own, and the returns chained, so that
// the figure does not depend on when or how much money moved.
//
// A sub-period runs from the end of one flow day to the end of the next (or to the period's end).
// The holding is valued at the end of each day at the last known price on or before that day, so
// on a day with both a flow and a price update the day's price values it. Money moves at the end
// of its day: with V0 the value at the start of the sub-period, V1 the value at its end and F the
// net money put in on its last day (dividends and sales negative),
//   r = (V1 - F) / V0 - 1,
// so a cash dividend counts as paid out at the end of its sub-period. A sub-period that starts
// with nothing held and ends holding what money put in that day bought measures that money from
// the start of its day:
//   r = V1 / F - 1.
// One that starts with nothing held and ends with nothing held, or with no money put in, has
// nothing to measure and is left out (a charge paid while nothing is held is no loss of a
// holding). The period's return is (1 + r1) x (1 + r2) x ... - 1.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace kestra::figures {

// The end of one day of the period: the value held then and the money that moved that day.
struct ValuedDay {
  int32_t day = 0;
  double value = 0;
  double flow = 0;
};

struct ChainedReturn {
  double cumulative = 0;
  int subPeriods = 0;  // the sub-periods measured
};

// The return chained from `openingValue` (held at the end of the period's first day) over
// `days`, each one later than the last, the period's end day last. Nothing when no sub-period
// could be measured.
std::optional<ChainedReturn> ChainTimeWeighted(double openingValue,
                                               std::span<const ValuedDay> days);

// A period's return expressed per year of 365.25 days: (1 + R) ^ (365.25 / days) - 1.
double PerYear(double cumulative, int32_t days);

}  // namespace kestra::figures
