/*
 * Computes chart axes. RoundValueAxis starts at the power of ten just below range/maxSteps and
 * tries steps of 1, 2 and 5 times rising powers, taking the first step whose whole-step ends span
 * at most maxSteps steps. DateTicks tries yearly ticks thinned by 1, 2, 5, 10 and so on, then
 * monthly intervals, and finally just the two end dates. MonthTicks produces both the yearly and
 * the monthly candidates from a grid counted from January.
 */
#include "forms/chart_axes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "forms/plain_cells.h"
#include "values/dates.h"

namespace kestra::forms {

namespace {

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The first days of every `months`-th month (counted from January) from the first day on or
// after `firstDay` to `lastDay`.
std::vector<DateTick> MonthTicks(int32_t firstDay, int32_t lastDay, int months, bool yearsOnly) {
  std::vector<DateTick> ticks;
  const int32_t first = values::StoredDateOfDay(firstDay);
  // Starting from January of the first date's year keeps every interval aligned to January; months
  // before firstDay are stepped over without a tick.
  int year = first / 10000;
  int month = 1;
  for (;;) {
    const int32_t day = values::DayNumber(values::StoredDate(year, month, 1));
    if (day > lastDay) break;
    if (day >= firstDay) {
      ticks.push_back({day, yearsOnly
                                ? std::to_string(year)
                                : std::string(kMonths[month - 1]) + " " + std::to_string(year)});
    }
    // Example with months 3 and month 11: month becomes 14, year gains (14 - 1) / 12 = 1, and
    // month becomes 13 % 12 + 1 = 2.
    month += months;
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
  }
  return ticks;
}

}  // namespace

ValueAxis RoundValueAxis(double low, double high, int maxSteps) {
  ValueAxis axis;
  if (!std::isfinite(low) || !std::isfinite(high)) low = high = 0;
  if (low > high) std::swap(low, high);
  maxSteps = std::max(maxSteps, 2);  // values on both sides of 0 take two steps at least
  // The difference is judged relative to the values' size, so 1e6 and 1e6 + 1e-7 count as one
  // value.
  if (high - low <= std::max(std::abs(high), std::abs(low)) * 1e-12) {
    // One value: a range around it.
    if (low == 0) {
      high = 1;
    } else {
      const double spread = std::abs(low) * 0.1;
      low -= spread;
      high += spread;
    }
  }
  // Example: low 0, high 95 and 5 steps give log10(19), so the power is 1. A step of 10 needs 10
  // steps and is skipped; a step of 20 gives 0 to 100 in 5 steps.
  const int exponent = static_cast<int>(std::floor(std::log10((high - low) / maxSteps)));
  for (int power = exponent;; ++power) {
    for (const int factor : {1, 2, 5}) {
      const double step = factor * std::pow(10.0, power);
      // A value a rounding error off a whole step counts as on it.
      const double minimum = std::floor(low / step + 1e-9) * step;
      const double maximum = std::ceil(high / step - 1e-9) * step;
      const double steps = std::round((maximum - minimum) / step);
      if (steps > maxSteps) continue;
      axis.minimum = minimum;
      axis.maximum = maximum;
      axis.step = step;
      // A step of 0.05 has power -2 and so two decimals; steps of 1 or more need none.
      axis.decimals = std::max(0, -power);
      for (int i = 0; i <= steps; ++i) {
        const double tick = minimum + i * step;
        // A tick within rounding of zero becomes exactly 0 rather than a tiny nonzero value.
        axis.ticks.push_back(std::abs(tick) < step * 1e-9 ? 0.0 : tick);
      }
      return axis;
    }
  }
}

std::string ValueTickLabel(const ValueAxis& axis, double value) {
  return Grouped(value, axis.decimals);
}

std::vector<DateTick> DateTicks(int32_t firstDay, int32_t lastDay, int maxTicks) {
  if (lastDay < firstDay) std::swap(firstDay, lastDay);
  maxTicks = std::max(maxTicks, 2);
  // Every N years, N from 1, 2, 5, 10, 20, 50 ...: 1 January of the years N divides.
  std::vector<DateTick> years = MonthTicks(firstDay, lastDay, 12, true);
  // Year labels are digits only, so stoi reads the year back. A divisor large enough always keeps
  // at most maxTicks ticks, so the loop ends.
  if (years.size() >= 3) {
    for (int every = 1;; every *= 10) {
      for (const int n : {every, 2 * every, 5 * every}) {
        std::vector<DateTick> kept;
        for (const DateTick& tick : years) {
          if (std::stoi(tick.label) % n == 0) kept.push_back(tick);
        }
        if (static_cast<int>(kept.size()) <= maxTicks) return kept;
      }
    }
  }
  for (const int months : {1, 2, 3, 6, 12}) {
    std::vector<DateTick> ticks = MonthTicks(firstDay, lastDay, months, false);
    // Longer intervals give fewer ticks, so once one gives fewer than two, the rest will too.
    if (ticks.size() < 2) break;
    if (static_cast<int>(ticks.size()) <= maxTicks) return ticks;
  }
  // The final fallback marks the ends as dates, and a single-day span gets just one tick.
  std::vector<DateTick> ends = {{firstDay, values::IsoDateText(values::StoredDateOfDay(firstDay))}};
  if (lastDay != firstDay) {
    ends.push_back({lastDay, values::IsoDateText(values::StoredDateOfDay(lastDay))});
  }
  return ends;
}

}  // namespace kestra::forms
