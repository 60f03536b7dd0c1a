// The lot table of the basis worksheet: one lot per acquisition that has a price, the holding
// threshold that decides a lot's term at a sale, and the three orders the table is sorted into.
//
// The table is sorted with the program's diminishing-gap exchange sort. It never exchanges
// equal keys but is not stable, so which of two lots of the same price a sale takes first (and
// so the dates and terms printed) depends on that exact procedure; no other sort may stand in.
#pragma once

#include <cstdint>
#include <vector>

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

}  // namespace kestra::engine
