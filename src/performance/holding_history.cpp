#include "performance/holding_history.h"

#include <algorithm>

#include "engine/cash_flows.h"
#include "engine/listing_ledger.h"
#include "values/dates.h"

namespace kestra::performance {

HoldingDay HoldingHistory::On(int32_t day) const {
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
  for (const engine::TransactionKey& key : investment.keys) {
    if (key.recordNumber == 0) break;
    Result<records::TransactionRecord> read =
        engine::ReadTransaction(investment.file, key.recordNumber);
    if (!read) return Failure{read.error()};
    records::TransactionRecord& t = *read;
    if (t.date > today) break;
    engine::CashFlow flow;
    (void)ledger.Post(t.date, t.description, t.amount, t.price, t.shares, flow);
    if (days.empty() || days.back().date != t.date) {
      days.push_back(HoldingDay{t.date, values::DayNumber(t.date), 0, 0, 0});
    }
    HoldingDay& day = days.back();
    day.shares = ledger.accumulators().shareBalance;
    day.price = ledger.accumulators().lastPrice;
    day.flow += flow.amount;
  }
  return HoldingHistory(std::move(days));
}

}  // namespace kestra::performance
