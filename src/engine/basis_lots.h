// The lot table of the basis worksheet: one lot per acquisition that has a price, the holding
// threshold that decides a lot's term at a sale, and the three orders the table is sorted into.
//
// The table is sorted with the program's diminishing-gap exchange sort. It never exchanges
// equal keys but is not stable, so which of two lots of the same price a sale takes first (and
// so the dates and terms printed) depends on that exact procedure; another sort may stand in
// only where it provably leaves the same table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sort_table.h"

namespace kestra::engine {

// Term categories, set only by the average methods.
inline constexpr int16_t kUnclassified = 0;
inline constexpr int16_t kLongTermLot = 1;
inline constexpr int16_t kShortTermLot = 2;

struct BasisLot {
  int16_t category = kUnclassified;
  int32_t date = 0;   // stored date YYYYMMDD of the acquisition
  double cost = 0;    // per share: the acquisition's price; 0 in the average methods marks a
                      // lot merged into its pool
  double shares = 0;  // shares not yet sold
};

// The stored date before which a lot is long term at a sale on `saleDate`: the same month and
// day one year earlier, and 1 March for 29 February. A lot bought on that day is short term.
int32_t HoldingThreshold(int32_t saleDate);

// The orders of the lot table (numbered as the table sort's modes).
enum class LotOrder {
  kCostDescending = 3,  // highest cost per share first
  kLongTermFirst = 4,   // term category ascending, then date ascending
  kShortTermFirst = 5,  // term category descending, then date ascending
};

// True when lot a must come after lot b in the order.
bool LotsOutOfOrder(LotOrder order, const BasisLot& a, const BasisLot& b);

void SortLots(std::vector<BasisLot>& lots, LotOrder order);

// A lot's key in the order, as a number that is equal for two lots whenever the order keeps them
// as they are (a cost's bits, or the category and date).
uint64_t LotSortKey(LotOrder order, const BasisLot& lot);

// SortLots by term for lots of which no two have the same date, so no two the same key: then
// every correct sort leaves the one order there is, and this one takes a pass over the lots
// (lots of a category mostly lie in date order already). `scratch` spares an allocation.
void SortLotsOfDistinctDates(std::vector<BasisLot>& lots, LotOrder order,
                             std::vector<BasisLot>& scratch);

// What sorting the lots again by the same order starts from (see ExchangeSortChanged).
struct LotSortMemory {
  LotOrder order = LotOrder::kCostDescending;
  SortMemory<uint64_t> memory;
};

// Remembers the lots' keys after SortLots(lots, order).
void RememberLotOrder(const std::vector<BasisLot>& lots, LotOrder order, LotSortMemory& memory);

// SortLots for a table that SortLots (or this) left in memory.order and that has changed since
// only at the places in memory.memory.changed and by lots appended: the same table, at the cost
// of the places changed and the exchanges made. Not for NaN costs. Gives the first place whose
// lot may have moved or changed.
size_t SortChangedLots(std::vector<BasisLot>& lots, LotSortMemory& memory);

}  // namespace kestra::engine
