#include "engine/basis_lots.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace kestra::engine {
namespace {

TEST(HoldingThreshold, IsTheSameDayAYearEarlierAndFirstMarchForTwentyNinthFebruary) {
  constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
  const struct {
    int32_t sale;
    int32_t threshold;
  } cases[] = {
      {19960315, 19950315},
      {19960229, 19950301},
      {20000229, 19990301},
      {19950101, 19940101},
      {19960301, 19950301},
      {19951231, 19941231},
      // A damaged date a year before which no int32_t is: nothing is before the threshold.
      {kLowest + 1, kLowest},
      {kLowest + 10000, kLowest},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HoldingThreshold(c.sale), c.threshold) << c.sale;
  }
}

// The lots named by one letter each, in table order.
std::string Names(const std::vector<BasisLot>& lots) {
  std::string names;
  for (const BasisLot& lot : lots) names += static_cast<char>('a' + static_cast<int>(lot.shares));
  return names;
}

// Lots a, b, c, ... (told apart by their shares 0, 1, 2, ...) of the given categories, dates and
// costs.
std::vector<BasisLot> Lots(const std::vector<BasisLot>& keys) {
  std::vector<BasisLot> lots = keys;
  for (size_t i = 0; i < lots.size(); ++i) lots[i].shares = static_cast<double>(i);
  return lots;
}

TEST(SortLots, LeavesLotsOfEqualKeysInTheOrderTheExchangesGiveThem) {
  // Where keys repeat the exchange sort differs from a stable sort (given after each case): a
  // sale then takes a different lot, with its own date and term.
  const struct {
    LotOrder order;
    std::vector<BasisLot> keys;
    std::string sorted;
    std::string stable;
  } cases[] = {
      {LotOrder::kCostDescending,
       {{0, 19940101, 10, 0},
        {0, 19940201, 10, 0},
        {0, 19940301, 12, 0},
        {0, 19940401, 10, 0},
        {0, 19940501, 12, 0},
        {0, 19940601, 8, 0}},
       "ecadbf",
       "ceabdf"},
      {LotOrder::kLongTermFirst,
       {{2, 19950105, 1, 0},
        {1, 19950103, 1, 0},
        {2, 19950104, 1, 0},
        {1, 19950103, 2, 0},
        {2, 19950104, 2, 0},
        {1, 19950103, 3, 0}},
       "dbfeca",
       "bdfcea"},
      {LotOrder::kShortTermFirst,
       {{2, 19950105, 1, 0},
        {1, 19950103, 1, 0},
        {1, 19950103, 2, 0},
        {2, 19950104, 1, 0},
        {1, 19950103, 3, 0},
        {2, 19950104, 2, 0}},
       "dfabec",
       "dfabce"},
  };
  for (const auto& c : cases) {
    std::vector<BasisLot> lots = Lots(c.keys);
    SortLots(lots, c.order);
    EXPECT_EQ(Names(lots), c.sorted) << "order " << static_cast<int>(c.order);
    EXPECT_NE(Names(lots), c.stable);
    // Sorted again by the same key, the table stays as it is.
    SortLots(lots, c.order);
    EXPECT_EQ(Names(lots), c.sorted) << "order " << static_cast<int>(c.order);
  }
}

TEST(SortLots, OrdersByCostDescendingOrByTermThenDate) {
  const BasisLot cheap{0, 19950101, 5, 0};
  const BasisLot dear{0, 19940101, 9, 0};
  EXPECT_TRUE(LotsOutOfOrder(LotOrder::kCostDescending, cheap, dear));
  EXPECT_FALSE(LotsOutOfOrder(LotOrder::kCostDescending, dear, cheap));
  EXPECT_FALSE(LotsOutOfOrder(LotOrder::kCostDescending, cheap, cheap));

  const BasisLot longOld{1, 19900101, 1, 0};
  const BasisLot longNew{1, 19930101, 1, 0};
  const BasisLot shortOld{2, 19940101, 1, 0};
  EXPECT_TRUE(LotsOutOfOrder(LotOrder::kLongTermFirst, shortOld, longOld));
  EXPECT_TRUE(LotsOutOfOrder(LotOrder::kLongTermFirst, longNew, longOld));
  EXPECT_FALSE(LotsOutOfOrder(LotOrder::kLongTermFirst, longOld, shortOld));
  EXPECT_TRUE(LotsOutOfOrder(LotOrder::kShortTermFirst, longOld, shortOld));
  EXPECT_TRUE(LotsOutOfOrder(LotOrder::kShortTermFirst, longNew, longOld));
  EXPECT_FALSE(LotsOutOfOrder(LotOrder::kShortTermFirst, shortOld, longOld));
}

}  // namespace
}  // namespace kestra::engine
