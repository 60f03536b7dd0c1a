#include "engine/listing_ledger.h"

#include <algorithm>
#include <cmath>

#include "engine/extended_rounding.h"
#include "values/dates.h"
#include "values/text.h"

namespace kestra::engine {

namespace {

// A balance below the single-precision 0.001 is nothing left: rounding dust of sales.
constexpr double kSmallestBalance = 0.001f;

double Sign(double x) {
  return static_cast<double>((x > 0) - (x < 0));
}

}  // namespace

bool IsSplit(std::string_view description) {
  constexpr std::string_view kSplit = "SPLIT";
  if (description.size() < kSplit.size()) return false;
  for (size_t at = 0; at + kSplit.size() <= description.size(); ++at) {
    bool same = true;
    for (size_t i = 0; i < kSplit.size() && same; ++i) {
      const char c = description[at + i];
      same = values::UpperAscii(c) == kSplit[i];
    }
    if (same) return true;
  }
  return false;
}

ListingLedger::ListingLedger(const DateRange& range) : range_(range) {
  acc_.startDay = range.startDay;
}

void ListingLedger::OpenRange(CashFlow& flow) {
  // The holding carried into the range is bought at its value on the first day.
  acc_.periodDistributions = acc_.cashDistributions = 0;
  acc_.periodSales = acc_.salesTotal = 0;
  splitSeen_ = false;
  acc_.periodPurchases = 0;
  const double opening = acc_.shareBalance * acc_.lastPrice;
  acc_.outOfPocketCost = acc_.totalPurchases = acc_.periodBase = opening;
  acc_.sharesAcquired = acc_.shareBalance;
  acc_.sharesSold = 0;
  if (acc_.lastPrice != 0) buy_.low = buy_.high = acc_.lastPrice;
  sell_ = PriceRange{};
  flow.amount = opening;
}

void ListingLedger::TakeOpeningPosition(CashFlow& flow) {
  // On the begin date itself the day's transactions belong to the opening position.
  acc_.periodBase = 0;
  const double opening = acc_.shareBalance * acc_.lastPrice;
  acc_.periodPurchases = acc_.outOfPocketCost = acc_.totalPurchases = opening;
  acc_.sharesAcquired = acc_.shareBalance;
  if (acc_.lastPrice != 0) buy_.low = buy_.high = acc_.lastPrice;
  flow.amount = opening;
}

std::optional<ListingLine> ListingLedger::Post(int32_t storedDate, std::string_view description,
                                               double amount, double price, double& shares,
                                               CashFlow& flow) {
  const bool beforeRange = range_.IsBefore(storedDate);
  if (!beforeRange && !opened_) OpenRange(flow);
  lineDate_ = values::ShortDate(values::SwapDateForm(storedDate));
  const bool split = IsSplit(description);

  const double working = PostMoney(amount, price, shares, split, beforeRange, flow);
  PostPurchase(working, price, shares);
  PostShares(working, amount, price, shares);
  if (split) RestateForSplit(shares);
  PostDistribution(working, amount, price);

  if (beforeRange) return std::nullopt;
  return LineInRange(storedDate, description, working, price, shares, flow);
}

// The money the transaction moved: a purchase or service charge adds to the cost (a purchase's
// shares are its amount at its price); a reinvestment's working amount is its value, though no
// cash moved; anything else in range is a cash flow.
double ListingLedger::PostMoney(double amount, double price, double& shares, bool split,
                                bool beforeRange, CashFlow& flow) {
  double working = amount;
  if (working > 0) {  // a purchase or a service charge
    acc_.periodPurchases += amount;
    acc_.outOfPocketCost += amount;
    if (price != 0) shares = RoundExtended(Extended{amount} / price, 3);
  }
  if (working == 0) {
    if (shares != 0 && !split) working = price * shares;  // a reinvestment: no cash moved
  } else if (!beforeRange) {
    flow.amount += amount;
  }
  return working;
}

void ListingLedger::PostPurchase(double working, double price, double shares) {
  if (!(working > 0 && shares != 0)) return;  // written so that a NaN amount posts nothing
  acc_.totalPurchases += working;
  if (price != 0) {
    acc_.sharesAcquired += shares;
    buy_.low = std::min(buy_.low, price);
  }
  buy_.high = std::max(buy_.high, price);
}

void ListingLedger::PostShares(double working, double amount, double price, double shares) {
  if (shares == 0) return;
  if (shares < 0) {
    acc_.shareBalance += shares;
  } else if (working != 0) {
    acc_.shareBalance += Sign(working) * shares;
  }
  if (working < 0) {  // a sale
    // The proceeds are the record's own amount: a fee in shares typed with a price counts as
    // a sale of negative shares that brought nothing, so the shares it took stay a loss.
    acc_.periodSales += amount;
    acc_.salesTotal += amount;
    acc_.sharesSold += shares;
    sell_.low = std::min(sell_.low, price);
    sell_.high = std::max(sell_.high, price);
  }
}

// Counts and prices so far are restated in the new shares; the record holds the new balance.
void ListingLedger::RestateForSplit(double shares) {
  splitSeen_ = true;
  // Each restatement is worked out in extended precision before it is rounded.
  const Extended balance = acc_.shareBalance;
  if (balance != 0) {
    acc_.sharesAcquired = RoundExtended(acc_.sharesAcquired / balance * shares, 3);
    acc_.sharesSold = RoundExtended(acc_.sharesSold / balance * shares, 3);
  }
  if (shares != 0) {
    for (PriceRange* range : {&buy_, &sell_}) {
      if (range->low != kNoLowPrice) range->low = RoundExtended(range->low * balance / shares, 2);
      range->high = RoundExtended(range->high * balance / shares, 2);
    }
  }
  acc_.shareBalance = shares;
}

// A cash dividend; then a balance below the smallest one kept is none, and the last price is
// the transaction's when it has one.
void ListingLedger::PostDistribution(double working, double amount, double price) {
  if (working < 0 && price == 0) {  // a cash dividend
    acc_.periodDistributions += amount;
    acc_.cashDistributions += amount;
  }
  if (acc_.shareBalance < kSmallestBalance) acc_.shareBalance = 0;
  if (price != 0) acc_.lastPrice = price;
}

// A transaction in range: its day is its flow's, the first one opens the report, and its line
// carries the returns; at a valuation point a new period starts.
ListingLine ListingLedger::LineInRange(int32_t storedDate, std::string_view description,
                                       double working, double price, double shares,
                                       CashFlow& flow) {
  const int32_t day = values::DayNumber(storedDate);
  flow.day = day;
  if (acc_.startDay == 0) acc_.startDay = day;
  lastDay_ = day;
  if (!opened_ && storedDate == range_.firstDate) TakeOpeningPosition(flow);
  opened_ = true;

  const bool valuationPoint = IsValuationPoint(working, shares, acc_.shareBalance);
  ListingLine line;
  line.lineDate = lineDate_;
  line.description = std::string(description);
  line.amount = working;
  line.price = price;
  line.shares = shares;
  line.balance = acc_.shareBalance;
  line.value = acc_.shareBalance * acc_.lastPrice;
  line.figures = TransactionLineReturns(acc_, day, price, valuationPoint);

  if (acc_.periodBase == 0 || valuationPoint) {
    // A new period starts from the value known here.
    acc_.periodBase = acc_.shareBalance * acc_.lastPrice;
    acc_.periodPurchases = acc_.periodDistributions = acc_.periodSales = 0;
  }
  return line;
}

void ListingLedger::CloseRanges() {
  if (buy_.low == kNoLowPrice) buy_.low = 0;
  if (sell_.low == kNoLowPrice) sell_.low = 0;
}

void ListingLedger::EndOnLastDate() {
  if (acc_.outOfPocketCost == 0) return;
  endDay_ = values::DayNumber(range_.lastDate);
  lastDay_ = endDay_;
  (void)AnnualizeToEndDay(acc_, endDay_);
}

ListingLine ListingLedger::ValueToday(double price, int32_t today, int32_t todayDay) {
  acc_.lastPrice = price;
  if (lastDay_ < todayDay) lineDate_ = values::ShortDate(values::SwapDateForm(today));
  if (acc_.outOfPocketCost != 0) {
    endDay_ = std::max(lastDay_, todayDay);
    lastDay_ = endDay_;
  }
  ListingLine line;
  line.lineDate = lineDate_;
  line.price = price;
  line.balance = acc_.shareBalance;
  line.value = acc_.shareBalance * acc_.lastPrice;
  line.figures = ValueTodayReturns(acc_, endDay_);
  return line;
}

ListingSummary ListingLedger::Summary() const {
  ListingSummary s;
  s.outOfPocketCost = acc_.outOfPocketCost;
  s.totalPurchases = acc_.totalPurchases;
  s.cashDistributions = acc_.cashDistributions;
  s.salesTotal = acc_.salesTotal;
  s.gain = acc_.shareBalance * acc_.lastPrice - acc_.cashDistributions - acc_.salesTotal -
           acc_.outOfPocketCost;
  s.buy = buy_;
  s.sell = sell_;
  if (acc_.sharesAcquired != 0) s.averageBuy = acc_.totalPurchases / acc_.sharesAcquired;
  if (acc_.sharesSold != 0) s.averageSell = std::fabs(acc_.salesTotal) / acc_.sharesSold;
  s.splitSeen = splitSeen_;
  return s;
}

ListingResults ListingLedger::Results() const {
  ListingResults r;
  r.annualizedReturn = acc_.annualizedReturn;
  r.endDay = endDay_;
  r.lastDay = lastDay_;
  r.terminalValue = -(acc_.shareBalance * acc_.lastPrice);
  return r;
}

}  // namespace kestra::engine
