// One walk of an investment's history for the figures beyond the old program (holdings, gains,
// returns, exports): each live record in key order with its kind, the shares and the money the
// listing counts for it, the share balance after it, and the price on its day so far.
//
// Everything follows the listing's own rules (listing_ledger.h), so every figure agrees with the
// listing: a purchase's shares are its amount at its price to three decimals, a reinvestment's
// money is its price x shares, a split sets the balance, a fee in shares takes shares away, and
// a balance below 0.001 share is none.
//
// The price on a day D is the last price recorded on or before D, from price updates and from
// trades (any record with a price), and within one day the last entered: records of one day come
// in the order they were entered, so after the last record dated D, `lastPrice` is D's price.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/date_range.h"
#include "engine/investment_reading.h"
#include "engine/listing_ledger.h"
#include "engine/transaction_kind.h"
#include "records/record_layouts.h"
#include "values/result.h"

namespace kestra::engine {

struct HistoryStep {
  int32_t date = 0;  // stored date YYYYMMDD
  int16_t sequence = 0;
  std::string description;  // the record's 9 characters
  double amount = 0;        // as stored
  double price = 0;         // as stored
  double shares = 0;        // as stored
  TransactionKind kind = TransactionKind::kOther;
  double listingShares = 0;   // the shares the listing counts: a purchase's amount / price
  double money = 0;           // the listing's amount: a reinvestment's is price x shares
  double flow = 0;            // money put in (+) or taken out (-), as the listing's rate counts it
  double balanceBefore = 0;   // the share balance before the record
  double balance = 0;         // and after it
  double lastPrice = 0;       // the price on the record's day so far, its own included (0: none)
  int32_t lastPriceDate = 0;  // the date of that price (0: none)
};

// The walk one record at a time, for callers that hold the records themselves.
class HistoryWalker {
 public:
  HistoryWalker() : ledger_(DateRange{}) {}

  HistoryStep Step(const records::TransactionRecord& record);

  double balance() const { return ledger_.accumulators().shareBalance; }
  double lastPrice() const { return lastPrice_; }
  int32_t lastPriceDate() const { return lastPriceDate_; }

 private:
  ListingLedger ledger_;
  double lastPrice_ = 0;
  int32_t lastPriceDate_ = 0;
};

// The shares a record takes from the holding by the listing's rules: its negative shares, or its
// shares when it brought money (a sale); 0 for a record that takes none.
double SharesTaken(const HistoryStep& step);

// True when a record takes more shares than were held before it, beyond half a thousandth of a
// share (the rounding of a sale that took everything): every newer figure of such a holding is
// unsound, and each command names it the same way.
bool TakesMoreThanHeld(const HistoryStep& step);

// Where a walk ended: the balance and the price after its last record.
struct HistoryEnd {
  double balance = 0;
  double lastPrice = 0;
  int32_t lastPriceDate = 0;
  int32_t lastDate = 0;  // of the last record walked; 0 when none was
};

// Walks the live records of `investment` dated up to `through` (a stored date; kNoEndMask for
// all), `visit` seeing each step; fails with the error of a record that cannot be read.
Result<HistoryEnd> WalkHistory(const InvestmentReading& investment, int32_t through,
                               const std::function<void(const HistoryStep&)>& visit);

}  // namespace kestra::engine
