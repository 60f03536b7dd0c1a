/*
 * Builds an investment's holding day by day from its stored transactions and answers what it held
 * and what money moved on any day. ReadHoldingHistory posts each transaction up to today through a
 * listing ledger, merges one date's transactions into a single entry with the balance, last price
 * and summed cash flow after them, and notes the first date a sale or fee took more shares than
 * were held. On carries the last entry forward to later days, FlowOn reports money only on its own
 * day, and PriceToday puts today's price on the last entry, copying it to today first when needed.
 */
#include "performance/holding_history.h"

#include <algorithm>

#include "engine/cash_flows.h"
#include "engine/listing_ledger.h"
#include "engine/transaction_kind.h"
#include "values/dates.h"

namespace kestra::performance {

namespace {

// Shares are kept to three decimals: less than half the last one taken beyond the holding is
// the rounding of a sale that took everything.
constexpr double kOversoldTolerance = 0.0005;

}  // namespace

HoldingDay HoldingHistory::On(int32_t day) const {
  // The entry before the first one later than day is the last on or before it; its flow is
  // cleared, since money moved only on its own day.
  const auto after = std::upper_bound(days_.begin(), days_.end(), day,
                                      [](int32_t d, const HoldingDay& h) { return d < h.day; });
  if (after == days_.begin()) return HoldingDay{0, day, 0, 0, 0};
  HoldingDay held = *std::prev(after);
  held.day = day;
  held.flow = 0;
  return held;
}

double HoldingHistory::FlowOn(int32_t day) const {
  const auto found = std::lower_bound(days_.begin(), days_.end(), day,
                                      [](const HoldingDay& h, int32_t d) { return h.day < d; });
  return found != days_.end() && found->day == day ? found->flow : 0;
}

void HoldingHistory::PriceToday(int32_t today, int32_t todayDay, double price) {
  // An empty history, or one whose last entry is after today, is left alone; a transaction dated
  // today has its price replaced by today's.
  if (days_.empty() || days_.back().day > todayDay) return;
  if (days_.back().day < todayDay) {
    HoldingDay next = days_.back();
    next.date = today;
    next.day = todayDay;
    next.flow = 0;
    days_.push_back(next);
  }
  days_.back().price = price;
}

Result<HoldingHistory> ReadHoldingHistory(const engine::InvestmentReading& investment,
                                          int32_t today) {
  // The ledger over every date: nothing lies before its range, so each transaction's cash-flow
  // element receives exactly the money it moved.
  engine::ListingLedger ledger(engine::DateRange{});
  std::vector<HoldingDay> days;
  int32_t oversoldOn = 0;
  for (const engine::TransactionKey& key : investment.keys) {
    // A key with record number 0 ends the keys in use.
    if (key.recordNumber == 0) break;
    Result<records::TransactionRecord> read =
        engine::ReadTransaction(investment.file, key.recordNumber);
    if (!read) return Failure{read.error()};
    records::TransactionRecord& t = *read;
    // Reading stops at the first transaction dated after today, taking the keys in their order.
    if (t.date > today) break;
    const double held = ledger.accumulators().shareBalance;
    const engine::TransactionKind kind = engine::KindOf(t.description, t.amount, t.price, t.shares);
    const double taken = kind == engine::TransactionKind::kSale  ? t.shares
                         : kind == engine::TransactionKind::kFee ? -t.shares
                                                                 : 0;
    // held is the balance before this transaction: with 10.000 held, a sale of 10.0004 is
    // rounding, while 10.001 sets oversoldOn, and only the first such date is kept.
    if (oversoldOn == 0 && taken > held + kOversoldTolerance) oversoldOn = t.date;
    engine::CashFlow flow;
    (void)ledger.Post(t.date, t.description, t.amount, t.price, t.shares, flow);
    // Transactions sharing a date add up in one entry, which keeps the balance and price after the
    // last of them.
    if (days.empty() || days.back().date != t.date) {
      days.push_back(HoldingDay{t.date, values::DayNumber(t.date), 0, 0, 0});
    }
    HoldingDay& day = days.back();
    day.shares = ledger.accumulators().shareBalance;
    day.price = ledger.accumulators().lastPrice;
    day.flow += flow.amount;
  }
  HoldingHistory history(std::move(days));
  history.SetOversoldOn(oversoldOn);
  return history;
}

}  // namespace kestra::performance
