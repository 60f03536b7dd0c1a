// One holding's history day by day: after each day's transactions, the shares held, the last
// known share price and the money put in or taken out that day, from the one walk of the history
// the newer figures share (engine/history_walk.h). The shares follow the listing's own rules, so a
// purchase's shares are its amount at its price to three decimals, a split sets the balance, a
// reinvestment adds shares, a fee in shares takes them away, and a balance below 0.001 is none.
//
// The money of a day (its flow) is what the listing counts as a cash flow: purchases and service
// charges put money in (positive), sales and cash dividends take it out (negative); a
// reinvestment, a split, a fee in shares and a price update move no money.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/investment_reading.h"
#include "values/result.h"

namespace kestra::figures {

struct HoldingDay {
  int32_t date = 0;   // stored date YYYYMMDD
  int32_t day = 0;    // day number
  double shares = 0;  // at the end of the day
  double price = 0;   // the last non-zero price on or before the day (0: none yet)
  double flow = 0;    // money put in (+) or taken out (-) that day

  double value() const { return shares * price; }
};

class HoldingHistory {
 public:
  HoldingHistory() = default;
  explicit HoldingHistory(std::vector<HoldingDay> days) : days_(std::move(days)) {}

  // The days with a transaction, in date order.
  const std::vector<HoldingDay>& days() const { return days_; }
  bool empty() const { return days_.empty(); }
  int32_t firstDate() const { return days_.empty() ? 0 : days_.front().date; }

  // The holding at the end of `day`: the last transaction day on or before it, with no money
  // moved; shares 0 before the first one.
  HoldingDay On(int32_t day) const;

  // The money put in (+) or taken out (-) on `day`.
  double FlowOn(int32_t day) const;

  // Today's price given for the holding: from the end of `todayDay` on, it values the shares.
  void PriceToday(int32_t today, int32_t todayDay, double price);

  // The stored date of the first sale or fee in shares that took more shares than were held
  // (beyond half a thousandth of a share); 0 when none did. Such a history has no sound figures.
  int32_t oversoldOn() const { return oversoldOn_; }
  void SetOversoldOn(int32_t date) { oversoldOn_ = date; }

 private:
  std::vector<HoldingDay> days_;
  int32_t oversoldOn_ = 0;
};

// The history of an investment's transactions dated up to `today` (a stored date).
Result<HoldingHistory> ReadHoldingHistory(const engine::InvestmentReading& investment,
                                          int32_t today);

}  // namespace kestra::figures
