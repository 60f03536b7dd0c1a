#include "engine/return_accumulators.h"

#include <cmath>

#include "engine/single_precision.h"

namespace kestra::engine {

namespace {

using Extended = long double;

// n / d stored as a single; empty when d is 0 (a guard the formulas do not always have).
std::optional<float> Ratio(Extended n, Extended d) {
  if (d == 0) return std::nullopt;
  return ToSingle(n / d);
}

// base ^ f - 1 stored as a single; empty for a negative base under a fractional power, for 0
// under a negative one, and for results beyond single range.
//
// The figure is the extended-precision power rounded to a single. Most of the time a power in
// double precision decides it as surely: the two powers differ from the true one by far less
// than 2^-40 of it (the base rounded to a double moves the power by at most |f| * 2^-53 of it,
// and |f| = 365.25 / days is at most 365.25; each library power is within a few units of its
// last place), so when everything within 2^-40 of the double's result rounds to one single, the
// extended power rounds to it too. Otherwise the extended power is worked out.
std::optional<float> Annualized(Extended base, float f) {
  const double shortBase = static_cast<double>(base);
  if (std::isnormal(shortBase) && shortBase > 0 && std::fabs(f) <= 365.25f) {
    const double power = std::pow(shortBase, static_cast<double>(f));
    if (std::isfinite(power)) {
      const Extended result = static_cast<Extended>(power) - 1;
      const Extended margin = static_cast<Extended>(power) * 0x1p-40L + 0x1p-70L;
      const Extended low = result - margin;
      const Extended high = result + margin;
      if (std::fabs(low) < kSingleOverflow && std::fabs(high) < kSingleOverflow &&
          static_cast<float>(low) == static_cast<float>(high)) {
        return static_cast<float>(low);
      }
    }
  }
  return ToSingle(std::pow(base, static_cast<Extended>(f)) - 1);
}

// Cumul = (V - DC - SC - CO) / (CO + DC), computed whenever CO is not 0.
std::optional<float> Cumulative(const ReturnAccumulators& acc, Extended value) {
  const Extended co = acc.outOfPocketCost;
  const Extended dc = acc.cashDistributions;
  const Extended sc = acc.salesTotal;
  if (co == 0) return std::nullopt;
  return Ratio(value - dc - sc - co, co + dc);
}

}  // namespace

float YearFactor(int32_t day, int32_t startDay) {
  if (day == startDay) return 0;
  const float days = static_cast<float>(static_cast<int64_t>(day) - startDay);
  return 365.25f / days;
}

bool IsValuationPoint(double workingAmount, double shares, double shareBalance) {
  return (workingAmount == 0 && shares == 0) || shareBalance == 0;
}

ReturnFigures TransactionLineReturns(ReturnAccumulators& acc, int32_t day, double price,
                                     bool valuationPoint) {
  ReturnFigures figures;
  if (!valuationPoint) return figures;

  const Extended value = static_cast<Extended>(acc.shareBalance) * price;
  const Extended p0 = acc.periodBase;
  const Extended cp = acc.periodPurchases;
  const Extended dp = acc.periodDistributions;
  const Extended sp = acc.periodSales;
  const Extended co = acc.outOfPocketCost;
  const Extended dc = acc.cashDistributions;
  const Extended sc = acc.salesTotal;

  if (cp + p0 != 0) figures.period = Ratio(value - dp - sp - p0 - cp, cp + p0);
  figures.cumul = Cumulative(acc, value);

  if (co + dc != 0) {
    const float f = YearFactor(day, acc.startDay);
    if (f == 0) {
      // The start day: the line shows what an earlier line annualized, if anything.
      figures.avgAnn = acc.annualizedReturn;
    } else if (const std::optional<float> annualized =
                   Annualized((value - dc - sc) / (co + dc), f)) {
      acc.annualizedReturn = *annualized;
      figures.avgAnn = *annualized;
    }
    // Otherwise the ratio had no real power: the line shows none, the earlier value is kept.
  }
  return figures;
}

std::optional<float> AnnualizeToEndDay(ReturnAccumulators& acc, int32_t endDay) {
  if (acc.outOfPocketCost == 0 || acc.startDay == 0) return std::nullopt;
  const float f = YearFactor(endDay, acc.startDay);
  if (f == 0) return std::nullopt;

  const Extended value = static_cast<Extended>(acc.shareBalance) * acc.lastPrice;
  const Extended co = acc.outOfPocketCost;
  const Extended dc = acc.cashDistributions;
  const Extended sc = acc.salesTotal;
  const std::optional<float> annualized = Annualized((value - dc - sc) / co, f);
  if (annualized) acc.annualizedReturn = *annualized;
  return annualized;
}

ReturnFigures ValueTodayReturns(ReturnAccumulators& acc, int32_t endDay) {
  ReturnFigures figures;
  const Extended value = static_cast<Extended>(acc.shareBalance) * acc.lastPrice;
  const Extended p0 = acc.periodBase;
  const Extended dp = acc.periodDistributions;
  const Extended sp = acc.periodSales;

  if (static_cast<Extended>(acc.periodPurchases) + p0 != 0) {
    // The period's purchases are netted against its distributions (into a double, as the running
    // total would hold it); the guard above was taken before the netting, so the divisor may
    // still come out 0. The accumulators themselves are left as they were.
    double cp = acc.periodPurchases;
    if (cp != 0) cp = static_cast<double>(static_cast<Extended>(cp) + dp);
    figures.period = Ratio(value - dp - sp - p0 - cp, cp + p0);
  }
  figures.cumul = Cumulative(acc, value);
  figures.avgAnn = AnnualizeToEndDay(acc, endDay);
  return figures;
}

}  // namespace kestra::engine
