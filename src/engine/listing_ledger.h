// The running state of one transaction listing: how each transaction changes the holding, the
// return accumulators, the price ranges and the cash-flow table, and what the listing prints from
// them (the transaction lines, the "Value Today" line, the summary).
//
// Kinds are never stored; they follow from the fields:
//   purchase            amount > 0, price > 0     shares become amount / price (3 decimals)
//   service charge      amount > 0, price 0, shares 0
//   reinvestment        amount 0, price > 0, shares > 0, no "SPLIT" in the description: its amount
//                       is price x shares; it is not a cash flow
//   sale                amount < 0, price > 0, shares > 0
//   cash dividend       amount < 0, price 0, shares 0
//   share-price update  amount 0, price > 0, shares 0
//   split               "SPLIT" in the description (any case): price after the split, shares =
//                       the balance after it
//   fee in shares       amount 0, price 0, shares < 0
// The rules are written on the fields, not on the kinds, so a record that mixes the conventions
// goes through the same rules (a fee entered with a price counts as a sale of negative shares).
//
// The range: transactions before its first date only build up the holding. The first one in range
// opens the report at the value held before it, which becomes the first cash flow and the starting
// cost; one dated on the begin date itself is taken into that opening position. Every transaction
// up to the end of the range takes one cash-flow element (those before the range keep 0).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/cash_flows.h"
#include "engine/date_range.h"
#include "engine/return_accumulators.h"

namespace kestra::engine {

// The low end of a price range before any price was seen.
inline constexpr double kNoLowPrice = 9999999;

struct PriceRange {
  double low = kNoLowPrice;
  double high = 0;
};

// One line of the listing, as both layouts print it.
struct ListingLine {
  int32_t lineDate = 0;     // short date MMDDYY
  std::string description;  // the record's 9 characters
  double amount = 0;        // the working amount: a reinvestment shows its value
  double price = 0;         // the transaction's share price (the typed price on "Value Today")
  double shares = 0;        // the transaction's shares, recomputed for a purchase
  double balance = 0;       // share balance after the transaction
  double value = 0;         // balance x last price
  ReturnFigures figures;
};

struct ListingSummary {
  double outOfPocketCost = 0;
  double totalPurchases = 0;
  double cashDistributions = 0;
  double salesTotal = 0;
  // Realized + unrealized: value - distributions - sales - out-of-pocket cost.
  double gain = 0;
  PriceRange buy;
  PriceRange sell;
  std::optional<double> averageBuy;   // total purchases / shares acquired, when any were
  std::optional<double> averageSell;  // |sales| / shares sold, when any were
  bool splitSeen = false;
};

// What the report driver needs for the internal rate of return.
struct ListingResults {
  float annualizedReturn = 0;  // the last Avg Ann computed: the rate's first guess
  int32_t endDay = 0;          // day of the terminal value; 0 when never set
  int32_t lastDay = 0;         // day the rate is computed to; 0 when nothing was in range
  double terminalValue = 0;    // -(share balance x last price)
};

class ListingLedger {
 public:
  explicit ListingLedger(const DateRange& range);

  const DateRange& range() const { return range_; }
  const ReturnAccumulators& accumulators() const { return acc_; }
  // True once a transaction in range has been posted.
  bool opened() const { return opened_; }

  // Posts one transaction; they come in date order and none after the range. `shares` is the
  // record's own and is recomputed in place for a purchase; `flow` is the transaction's cash-flow
  // element. Gives the transaction's line when it lies in range.
  std::optional<ListingLine> Post(int32_t storedDate, std::string_view description, double amount,
                                  double price, double& shares, CashFlow& flow);

  // --- the end of the listing ---
  // A price range that saw no price shows 0 as its low end.
  void CloseRanges();
  bool HoldsShares() const { return acc_.shareBalance != 0; }
  // A range that ends before today values the holding at the last price on its last date.
  void EndOnLastDate();
  // The holding valued today at the typed price (stored date and day number of today): the
  // "Value Today" line.
  ListingLine ValueToday(double price, int32_t today, int32_t todayDay);

  ListingSummary Summary() const;
  ListingResults Results() const;

 private:
  void OpenRange(CashFlow& flow);
  void TakeOpeningPosition(CashFlow& flow);
  // The steps of Post, in the order they must run.
  double PostMoney(double amount, double price, double& shares, bool split, bool beforeRange,
                   CashFlow& flow);
  void PostPurchase(double working, double price, double shares);
  void PostShares(double working, double amount, double price, double shares);
  void RestateForSplit(double shares);
  void PostDistribution(double working, double amount, double price);
  ListingLine LineInRange(int32_t storedDate, std::string_view description, double working,
                          double price, double shares, CashFlow& flow);

  DateRange range_;
  ReturnAccumulators acc_;
  PriceRange buy_;
  PriceRange sell_;
  bool splitSeen_ = false;
  bool opened_ = false;
  int32_t lineDate_ = 0;
  int32_t endDay_ = 0;
  int32_t lastDay_ = 0;
};

// True when a description marks a split: "SPLIT" in it, in any case.
bool IsSplit(std::string_view description);

}  // namespace kestra::engine
