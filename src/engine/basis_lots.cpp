/*
 * The lot table's term dates and sorts: HoldingThreshold gives the date a year before a sale, and
 * three out-of-order tests define the cost and term orders that SortLots hands to the exchange
 * sort. SortLotsOfDistinctDates reaches the same table another way when every key is distinct.
 * LotSortKey, RememberLotOrder and SortChangedLots let a later sort by the same order start from
 * the keys saved after the last one, so RememberLotOrder has to follow the sort that
 * SortChangedLots later builds on.
 */
#include "engine/basis_lots.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#include "engine/sort_table.h"

namespace kestra::engine {

int32_t HoldingThreshold(int32_t saleDate) {
  // A damaged date so low that a year before it is no int32_t: no lot is bought before it.
  constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
  // Below this, subtracting a year would overflow int32_t.
  if (saleDate < kLowest + 10000) return kLowest;
  // A year back in YYYYMMDD is minus 10000: a sale on 20240315 gives 20230315.
  int32_t threshold = saleDate - 10000;
  // A sale on 20240229 gives 20230229, which is restated as 20230301.
  if (threshold % 10000 == 229) threshold = threshold / 10000 * 10000 + 301;
  return threshold;
}

namespace {

bool CostOutOfOrder(const BasisLot& a, const BasisLot& b) {
  // A NaN cost compares false both ways, so a NaN lot is never out of order against any lot.
  return a.cost < b.cost;
}
bool LongFirstOutOfOrder(const BasisLot& a, const BasisLot& b) {
  // Equal category and date give false, so lots of equal keys are never exchanged.
  return b.category < a.category || (a.category == b.category && a.date > b.date);
}
bool ShortFirstOutOfOrder(const BasisLot& a, const BasisLot& b) {
  return b.category > a.category || (a.category == b.category && a.date > b.date);
}

}  // namespace

bool LotsOutOfOrder(LotOrder order, const BasisLot& a, const BasisLot& b) {
  switch (order) {
    case LotOrder::kCostDescending:
      return CostOutOfOrder(a, b);
    case LotOrder::kLongTermFirst:
      return LongFirstOutOfOrder(a, b);
    case LotOrder::kShortTermFirst:
      return ShortFirstOutOfOrder(a, b);
  }
  // Reached only for a value outside the enum: nothing is out of order.
  return false;
}

void SortLots(std::vector<BasisLot>& lots, LotOrder order) {
  // A lambda per order gives each its own instantiation, with the test inlined.
  switch (order) {
    case LotOrder::kCostDescending:
      ExchangeSort(lots, [](const BasisLot& a, const BasisLot& b) { return CostOutOfOrder(a, b); });
      break;
    case LotOrder::kLongTermFirst:
      ExchangeSort(lots,
                   [](const BasisLot& a, const BasisLot& b) { return LongFirstOutOfOrder(a, b); });
      break;
    case LotOrder::kShortTermFirst:
      ExchangeSort(lots,
                   [](const BasisLot& a, const BasisLot& b) { return ShortFirstOutOfOrder(a, b); });
      break;
  }
}

// Sorts a range that is mostly a few ascending runs (lots that changed category come in as a run
// of their own) by merging them, and any other range by sorting it.
template <class It, class Before>
void SortRuns(It first, It last, Before before) {
  constexpr int kMostRuns = 8;
  int runs = 1;
  // Counts ascending runs, stopping once there are more than eight.
  for (It at = first; at != last && runs <= kMostRuns; ++runs) {
    at = std::is_sorted_until(at, last, before);
    if (at == last) break;
  }
  // With that many runs, std::sort is used; the caller's distinct keys make any correct sort give
  // the one order.
  if (runs > kMostRuns) {
    std::sort(first, last, before);
    return;
  }
  // Merges the first run with the run after it until the whole range is one run.
  for (;;) {
    const It firstRunEnd = std::is_sorted_until(first, last, before);
    if (firstRunEnd == last) return;
    std::inplace_merge(first, firstRunEnd, std::is_sorted_until(firstRunEnd, last, before), before);
  }
}

void SortLotsOfDistinctDates(std::vector<BasisLot>& lots, LotOrder order,
                             std::vector<BasisLot>& scratch) {
  auto before = [order](const BasisLot& a, const BasisLot& b) {
    // `before` is true when a belongs ahead of b, the strict order the standard algorithms expect.
    return LotsOutOfOrder(order, b, a);
  };
  // The categories in the order's sequence; any other category: sort it all.
  const std::array<int16_t, 3> categories =
      order == LotOrder::kShortTermFirst
          ? std::array<int16_t, 3>{kShortTermLot, kLongTermLot, kUnclassified}
          : std::array<int16_t, 3>{kUnclassified, kLongTermLot, kShortTermLot};
  // The cost order, or any category outside 0 to 2, falls back to sorting the whole table.
  const bool known = order != LotOrder::kCostDescending &&
                     std::all_of(lots.begin(), lots.end(), [](const BasisLot& lot) {
                       return lot.category >= kUnclassified && lot.category <= kShortTermLot;
                     });
  if (!known) {
    std::sort(lots.begin(), lots.end(), before);
    return;
  }
  scratch.clear();
  scratch.reserve(lots.size());
  // Copies each category as a block in the order's sequence; within a block only dates differ, so
  // each is sorted by date.
  for (int16_t category : categories) {
    const size_t start = scratch.size();
    for (const BasisLot& lot : lots) {
      if (lot.category == category) scratch.push_back(lot);
    }
    SortRuns(scratch.begin() + static_cast<std::ptrdiff_t>(start), scratch.end(), before);
  }
  // The old table stays in `scratch` for the next call.
  lots.swap(scratch);
}

uint64_t LotSortKey(LotOrder order, const BasisLot& lot) {
  if (order == LotOrder::kCostDescending) return std::bit_cast<uint64_t>(lot.cost);
  // The category sits above the 32-bit date; the cast through uint16_t keeps a negative category
  // from filling the high bits.
  return (uint64_t{static_cast<uint16_t>(lot.category)} << 32) | static_cast<uint32_t>(lot.date);
}

void RememberLotOrder(const std::vector<BasisLot>& lots, LotOrder order, LotSortMemory& memory) {
  memory.order = order;
  memory.memory.keys.resize(lots.size());
  for (size_t i = 0; i < lots.size(); ++i) memory.memory.keys[i] = LotSortKey(order, lots[i]);
  // Clears the changed places, so only changes after this sort are recorded.
  memory.memory.changed.clear();
}

size_t SortChangedLots(std::vector<BasisLot>& lots, LotSortMemory& memory) {
  const LotOrder order = memory.order;
  auto key = [order](const BasisLot& lot) { return LotSortKey(order, lot); };
  // Uses the same tests as SortLots, so the table it leaves matches a full exchange sort by that
  // order.
  switch (order) {
    case LotOrder::kCostDescending:
      return ExchangeSortChanged(
          lots, [](const BasisLot& a, const BasisLot& b) { return CostOutOfOrder(a, b); }, key,
          memory.memory);
    case LotOrder::kLongTermFirst:
      return ExchangeSortChanged(
          lots, [](const BasisLot& a, const BasisLot& b) { return LongFirstOutOfOrder(a, b); }, key,
          memory.memory);
    case LotOrder::kShortTermFirst:
      return ExchangeSortChanged(
          lots, [](const BasisLot& a, const BasisLot& b) { return ShortFirstOutOfOrder(a, b); },
          key, memory.memory);
  }
  return 0;
}

}  // namespace kestra::engine
