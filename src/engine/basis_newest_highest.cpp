// The two cost methods beyond the dialog's five: last in, first out (the newest lot first) and
// highest cost first (the lot of the highest cost per share first, the older of two of the
// same cost). Neither reorders the lot table, so the remaining lots stay in date order.
//
// Each sale takes the next lot from a queue of the lots that may still have shares: a stack for
// LIFO (lots are appended in date order, so the newest is on top) and a heap by cost for HIFO.
// A lot joins at the first sale after it was made; a lot found without shares leaves for good,
// since nothing but a split gives a lot shares again, and a split empties the queue so that
// every lot joins again at its restated cost. Visiting every lot instead (Scan::kEveryLot)
// gives the same lots in the same order, which the tests check.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/basis_ledger.h"

namespace kestra::engine {

namespace {

// A NaN cost counts as the lowest, so that the heap's order stays strict.
double CostKey(const BasisLot& lot) {
  return std::isnan(lot.cost) ? -std::numeric_limits<double>::infinity() : lot.cost;
}

// True when lot a is taken after lot b: a lower cost, or the same cost and made later.
bool TakenLater(const std::vector<BasisLot>& lots, size_t a, size_t b) {
  const double costA = CostKey(lots[a]);
  const double costB = CostKey(lots[b]);
  return costA < costB || (costA == costB && a > b);
}

}  // namespace

void BasisLedger::QueueNewLots() {
  const bool highest = method_ == BasisMethod::kCostHighest;
  const auto later = [this](size_t a, size_t b) { return TakenLater(lots_, a, b); };
  for (; queuedLots_ < lots_.size(); ++queuedLots_) {
    queue_.push_back(queuedLots_);
    if (highest) std::push_heap(queue_.begin(), queue_.end(), later);
  }
}

std::optional<size_t> BasisLedger::NextLotInMethodOrder() {
  const bool highest = method_ == BasisMethod::kCostHighest;
  if (scan_ == Scan::kEveryLot) {
    std::optional<size_t> next;
    for (size_t i = 0; i < lots_.size(); ++i) {
      if (!(lots_[i].shares > 0)) continue;
      if (!next || (highest ? TakenLater(lots_, *next, i) : i > *next)) next = i;
    }
    return next;
  }
  QueueNewLots();
  const auto later = [this](size_t a, size_t b) { return TakenLater(lots_, a, b); };
  while (!queue_.empty()) {
    const size_t top = highest ? queue_.front() : queue_.back();
    if (lots_[top].shares > 0) return top;
    if (highest) std::pop_heap(queue_.begin(), queue_.end(), later);
    queue_.pop_back();
  }
  return std::nullopt;
}

void BasisLedger::MatchInMethodOrder() {
  while (toSell_ > 0) {
    const std::optional<size_t> next = NextLotInMethodOrder();
    if (!next) return;  // no lot has shares left
    Consume(*next);
  }
}

}  // namespace kestra::engine
