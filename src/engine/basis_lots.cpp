#include "engine/basis_lots.h"

#include <bit>

#include "engine/sort_table.h"

namespace kestra::engine {

int32_t HoldingThreshold(int32_t saleDate) {
  int32_t threshold = saleDate - 10000;
  if (threshold % 10000 == 229) threshold = threshold / 10000 * 10000 + 301;
  return threshold;
}

namespace {

bool CostOutOfOrder(const BasisLot& a, const BasisLot& b) {
  return a.cost < b.cost;
}
bool LongFirstOutOfOrder(const BasisLot& a, const BasisLot& b) {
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

uint64_t LotSortKey(LotOrder order, const BasisLot& lot) {
  if (order == LotOrder::kCostDescending) return std::bit_cast<uint64_t>(lot.cost);
  return (uint64_t{static_cast<uint16_t>(lot.category)} << 32) | static_cast<uint32_t>(lot.date);
}

void RememberLotOrder(const std::vector<BasisLot>& lots, LotOrder order, LotSortMemory& memory) {
  memory.order = order;
  memory.memory.keys.resize(lots.size());
  for (size_t i = 0; i < lots.size(); ++i) memory.memory.keys[i] = LotSortKey(order, lots[i]);
  memory.memory.changed.clear();
}

size_t SortChangedLots(std::vector<BasisLot>& lots, LotSortMemory& memory) {
  const LotOrder order = memory.order;
  auto key = [order](const BasisLot& lot) { return LotSortKey(order, lot); };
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
