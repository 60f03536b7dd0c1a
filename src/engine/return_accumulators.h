// Returns on investment of one holding: the running totals a transaction listing keeps, and the
// three figures it prints where the value of the holding is known.
//
//   Period  - return since the previous valuation point
//   Cumul   - return since the start of the report's date range
//   Avg Ann - the cumulative result expressed per year, from the range's start day
//
// Returns are fractions (0.105 is 10.5 %). Each figure is evaluated in extended precision and
// stored as a single; a figure is "not computed" (empty) where its formula has no real value
// (a division by zero, a negative number raised to a fractional power, a result beyond single
// range), and the program carries on. A figure of exactly 0 prints blank like one not computed.
#pragma once

#include <cstdint>
#include <optional>

namespace kestra::engine {

// Money put in is positive, money taken out (distributions, sales) negative. All are reset to 0
// when a listing starts; the listing changes them as it reads the transactions.
struct ReturnAccumulators {
  double shareBalance = 0;         // shares held after the transactions read so far
  double sharesAcquired = 0;       // balance at the range start + shares bought or reinvested
  double sharesSold = 0;           // shares given up by sales since the range start
  double outOfPocketCost = 0;      // value at the range start + every purchase amount since
  double totalPurchases = 0;       // value at the range start + purchases and reinvestments
  double cashDistributions = 0;    // cash dividends since the range start (<= 0)
  double salesTotal = 0;           // sale amounts since the range start (<= 0)
  double periodBase = 0;           // value at the last valuation point, 0 before the first
  double periodPurchases = 0;      // purchase amounts since the last valuation point
  double periodDistributions = 0;  // cash dividends since the last valuation point (<= 0)
  double periodSales = 0;          // sale amounts since the last valuation point (<= 0)
  double lastPrice = 0;            // the most recent non-zero share price
  int32_t startDay = 0;            // day number from which returns are annualized
  float annualizedReturn = 0;      // the last Avg Ann computed, kept between lines
};

struct ReturnFigures {
  std::optional<float> period;
  std::optional<float> cumul;
  std::optional<float> avgAnn;
};

// True when the figure is printed: computed and not exactly 0.
inline bool FigureShown(std::optional<float> figure) {
  return figure.has_value() && *figure != 0;
}

// 365.25 / (day - startDay) in single precision; 0 on the start day itself.
float YearFactor(int32_t day, int32_t startDay);

// A transaction after which the value of the holding is known: nothing bought, sold or paid
// (a share-price update), or nothing left held. `workingAmount` is the amount after a
// reinvestment has been given its value; `shareBalance` is the balance after the transaction.
bool IsValuationPoint(double workingAmount, double shares, double shareBalance);

// The figures of a transaction line, valued at the transaction's own share price. Away from a
// valuation point all three are empty. At one, the annualized return is first brought up to
// `day` (unless `day` is the start day, where nothing is annualized) and Avg Ann shows it.
// A listing calls this once per line, after the opening position is taken on the begin date:
// that opening always falls on the start day, so nothing it changes feeds the annualizing.
ReturnFigures TransactionLineReturns(ReturnAccumulators& acc, int32_t day, double price,
                                     bool valuationPoint);

// Annualizes the whole holding up to `endDay`, valued at the last price, over the out-of-pocket
// cost alone. This is the closing rule both of a listing valued today and of one whose end date
// mask lies in the past. Nothing happens without an out-of-pocket cost, with no start day, or
// when `endDay` is the start day. Returns the new annualized return, or empty when none was
// computed (the accumulators' annualized return then keeps its earlier value).
std::optional<float> AnnualizeToEndDay(ReturnAccumulators& acc, int32_t endDay);

// The figures of the final "Value Today" line: the holding valued at the last price (the price
// the user typed), annualized to `endDay` (the later of today and the last transaction's day;
// only read when there is an out-of-pocket cost). Period counts the cash distributions of the
// period against its purchases when there were any.
ReturnFigures ValueTodayReturns(ReturnAccumulators& acc, int32_t endDay);

}  // namespace kestra::engine
