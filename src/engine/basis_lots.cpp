#include "engine/basis_lots.h"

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

}  // namespace kestra::engine
