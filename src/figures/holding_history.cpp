/*
 * Answers day queries by binary search over the date-ordered days. It builds those days from one
 * walk of the investment, folding steps of the same date into one day: the day keeps the last
 * step's balance and price and sums the flows. The date of the first step that takes more than is
 * held is also recorded.
 */
#include "figures/holding_history.h"

#include <algorithm>

#include "engine/history_walk.h"
#include "values/dates.h"

namespace kestra::figures {

HoldingDay HoldingHistory::On(int32_t day) const {
  const auto after = std::upper_bound(days_.begin(), days_.end(), day,
                                      [](int32_t d, const HoldingDay& h) { return d < h.day; });
  // Before the first transaction day nothing is held, so the shares, price and flow are all 0.
  if (after == days_.begin()) return HoldingDay{0, day, 0, 0, 0};
  HoldingDay held = *std::prev(after);
  held.day = day;
  // A carried-forward day moved no money itself, since only its transaction day keeps the flow.
  held.flow = 0;
  return held;
}

double HoldingHistory::FlowOn(int32_t day) const {
  const auto found = std::lower_bound(days_.begin(), days_.end(), day,
                                      [](const HoldingDay& h, int32_t d) { return h.day < d; });
  return found != days_.end() && found->day == day ? found->flow : 0;
}

void HoldingHistory::PriceToday(int32_t today, int32_t todayDay, double price) {
  // Does nothing when the history is empty or ends after todayDay. Otherwise the price replaces
  // the last day's, adding a copy of that day dated today when needed.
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
  std::vector<HoldingDay> days;
  int32_t oversoldOn = 0;
  const Result<engine::HistoryEnd> walked =
      engine::WalkHistory(investment, today, [&](const engine::HistoryStep& step) {
        if (oversoldOn == 0 && engine::TakesMoreThanHeld(step)) oversoldOn = step.date;
        if (days.empty() || days.back().date != step.date) {
          days.push_back(HoldingDay{step.date, values::DayNumber(step.date), 0, 0, 0});
        }
        HoldingDay& day = days.back();
        day.shares = step.balance;
        day.price = step.lastPrice;
        day.flow += step.flow;
      });
  if (!walked) return Failure{walked.error()};
  HoldingHistory history(std::move(days));
  history.SetOversoldOn(oversoldOn);
  return history;
}

}  // namespace kestra::figures
