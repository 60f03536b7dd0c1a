// The computation of the basis worksheet: the lots a file's acquisitions make, which lots each
// sale takes its shares from under one of five cost-basis methods (or the two further cost
// methods of basis_newest_highest.cpp, LIFO and HIFO), the gain of the sale and its holding
// term, and at the end the cost basis of the shares still held.
//
// Kinds follow from the fields, as everywhere in the reports:
//   split               "SPLIT" in the description: shares = the balance after it; lots and
//                       pools are restated in the new shares
//   purchase            amount > 0, price != 0: shares become amount / price (3 decimals); a lot
//   service charge      amount > 0, price 0: counted, no lot
//   reinvestment        amount 0, shares > 0: amount becomes price x shares; a lot
//   fee in shares       amount 0, shares < 0: counted, the balance falls, no lot loses shares
//   sale                amount < 0, shares that round to a whole number other than 0
//   anything else       (cash dividends, price updates, sales of a fraction of a share) no row
//
// Methods 1 and 2 sell lots at their own cost. The average methods keep two pools (long and
// short term) of shares and dollars: before a sale every lot not merged joins the pool of its
// term; the sale takes shares at the pool's average (method 3: the average over both pools);
// afterwards the lots of a pool the sale drew from stay merged (cost 0) and the others leave
// their pool again. A pool's leftover dollars when it runs out go to the sale (marked "  *")
// once the sale is complete, and otherwise to the other pool (method 3), never to both, so
// the dollars of the lots always equal the basis sold plus the basis remaining. Pools below
// 0.001 share or half a cent become exactly 0 after every change, so an emptied pool is empty.
//
// Shortcuts that give the same results as visiting every lot (checked against that in the
// tests): a sale searches for the first lot with shares from a cursor, since lots before it
// never regain shares until a split; a sort is skipped when the table is already in that order
// (nothing added, re-priced or re-classified since the last sort by the same key); and in the
// average methods that never sort (3 and 4), classifying and settling visit only the lots that
// can change anything: lots not merged, and merged short-term lots once their date falls
// before the holding threshold. In method 4 a sale that leaves the short-term pool untouched
// would add its unmerged lots to the pool and take them out again in the same order; when the
// pool starts at exactly 0 and the lots are large enough and few enough that the rounding of the
// whole round trip stays far below the cleaning thresholds (see CanRestShortLots), the pool is
// exactly 0 again afterwards, so those lots rest outside the walk until they turn long term or a
// sale draws on the pool (which then adds them, in table order, before it reads the pool).
// Likewise a lot with no shares left and a finite cost joins and leaves its pool without
// changing it (x + 0 is x, and pools never hold -0): it lies dormant until its term changes or a
// sale draws on its pool and merges it.
//
// Methods 2 and 5 sort the whole table at every sale, lots without shares included (they hold
// places, and the places decide where the exchange sort leaves lots of equal keys), so a sort
// handles every lot bought so far. The exchange sort makes at least one pass over the table per
// gap even when little is out of order: about n (log2 n - 1) comparisons. On 50,000 purchases
// and 20,000 sales (method 2) that is some 720,000 comparisons a sale, 2.2 passes a gap, for
// about 1,950 exchanges. Sorting again from the places changed since the last sort by the same
// order (ExchangeSortChanged) gives the same table for some 10,000 pair checks and the same
// exchanges a sale: what is left grows with the exchanges the order needs, which no exact
// shortcut can leave out, and slowly with n. Method 5 also turns the table to the other term
// order whenever the two averages change places (at over 3,000 of those sales), which re-sorts
// all of it (by merging each category's runs when no two lots share a date, else by the whole
// exchange sort), and classifies and settles every lot at every sale: it stays in proportion to
// lots times sales.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/basis_lots.h"
#include "engine/date_range.h"

namespace kestra::engine {

enum class BasisMethod : int16_t {
  kCostFifo = 1,
  kCostDynamic = 2,
  kAverageSingle = 3,
  kAverageDoubleFifo = 4,
  kAverageDoubleDynamic = 5,
  // Beyond the dialog's five, numbered apart from them so that no remembered choice of the
  // menus (1-5) ever names one.
  kCostLifo = 11,     // the newest lot first, at its own cost
  kCostHighest = 12,  // the lot of the highest cost per share first (the older of equal ones)
};
inline constexpr int kBasisMethodCount = 5;

// "Cost, FIFO", "Cost, Dynamic", "Average, Single category", "Average, Dbl category, FIFO",
// "Average, Dbl category, Dynamic", and "Cost, LIFO", "Cost, HIFO" for the two further methods;
// empty for any other number.
std::string_view BasisMethodName(BasisMethod method);

inline constexpr std::string_view kLongTermText = "Long ";
inline constexpr std::string_view kShortTermText = "Short";
inline constexpr std::string_view kNoTermText = "     ";
inline constexpr std::string_view kAdjustMark = "  *";

// One row of the worksheet.
struct BasisRow {
  int32_t date = 0;              // stored date of the transaction
  double transactionAmount = 0;  // the transaction's amount as the worksheet read it
  std::string description;       // 9 characters; blanks on a sale's further rows
  double amount = 0;             // 0 on a sale's further rows
  double shares = 0;             // shares bought, sold from one lot, or the balance of a split
  double basis = 0;              // per share
  double gain = 0;               // a sale's whole gain, on its last row
  std::string_view term = kNoTermText;  // kLongTermText, kShortTermText or kNoTermText
  std::string_view mark;                // kAdjustMark or empty
  int32_t lotDate = 0;  // a sale's row: the stored date of the lot the shares came from
};

// The report form prints a row's date unless it is a further row of a sale.
bool ShowsDate(const BasisRow& row);
// A row is printed when its transaction lies in the range, and always when its per-share basis
// rounds to 0 (splits, service charges, fees in shares).
bool IsPrinted(const BasisRow& row, const DateRange& range);

struct BasisPool {
  double shares = 0;
  double cost = 0;  // dollars
};

struct RemainingLot {
  int32_t date = 0;  // stored date
  double shares = 0;
  double cost = 0;  // per share
  bool longTerm = false;
};

struct BasisTotals {
  double longShares = 0;
  double longBasis = 0;  // dollars
  double shortShares = 0;
  double shortBasis = 0;
  double shares = 0;  // long + short
  double basis = 0;   // long + short dollars
  // Per share, each only where its shares are not 0.
  std::optional<double> averageCost;
  std::optional<double> longAverage;
  std::optional<double> shortAverage;
  double serviceCharges = 0;  // dollars
  double shareFees = 0;       // shares taken by fees
};

struct RemainingBasis {
  std::vector<RemainingLot> lots;  // the lots with shares, in table order
  BasisTotals totals;
};

// Lots waiting for their date to fall before a holding threshold, earliest first. Lots mostly
// arrive in date order, so a sorted list taken from its front handles each in constant time.
class LotsByDate {
 public:
  void Add(int32_t date, size_t lot);
  // Appends the lots dated before `threshold` to `lots` and forgets them.
  void TakeBefore(int32_t threshold, std::vector<size_t>& lots);
  void TakeAll(std::vector<size_t>& lots);
  bool empty() const { return first_ == lots_.size(); }
  size_t size() const { return lots_.size() - first_; }
  void clear() {
    lots_.clear();
    first_ = 0;
  }

 private:
  std::vector<std::pair<int32_t, size_t>> lots_;  // by date, then place, from first_ on
  size_t first_ = 0;
};

class BasisLedger {
 public:
  // kEveryLot visits every lot wherever the rules say "each lot" and sorts whenever they say
  // sort: the reference the shortcuts are checked against.
  enum class Scan { kShortcuts, kEveryLot };

  explicit BasisLedger(BasisMethod method, Scan scan = Scan::kShortcuts);

  // Processes one transaction, in date and sequence order. `amount` and `shares` are the
  // record buffer's and are changed as the rules read them (a purchase's shares become
  // amount / price, a reinvestment's amount price x shares). Gives the rows it makes, valid
  // until the next call. After an unmatched sale nothing more is processed.
  const std::vector<BasisRow>& ProcessTransaction(int32_t date, std::string_view description,
                                                  double& amount, double price, double& shares);

  // True once a sale wanted more shares than the lots held: its rows used up the lots, its last
  // row shows gain 0, and no further transaction is processed.
  bool unmatched() const { return unmatched_; }

  // The lots still held and the totals, with terms from `today` (stored date); the merged lots
  // are given their pool's average. Ends the run: call it once, after the last transaction.
  RemainingBasis ComputeRemainingBasis(int32_t today);

  BasisMethod method() const { return method_; }
  bool splitSeen() const { return splitSeen_; }
  double shareBalance() const { return shareBalance_; }
  double serviceCharges() const { return serviceCharges_; }
  double shareFees() const { return shareFees_; }
  const std::vector<BasisLot>& lots() const { return lots_; }
  const BasisPool& longPool() const { return long_; }
  const BasisPool& shortPool() const { return short_; }

 private:
  bool IsAverage() const {
    return method_ >= BasisMethod::kAverageSingle && method_ <= BasisMethod::kAverageDoubleDynamic;
  }
  // Methods 3 and 4 never reorder the table, so lots can be followed by their place in it.
  bool FollowsLots() const {
    return scan_ == Scan::kShortcuts &&
           (method_ == BasisMethod::kAverageSingle || method_ == BasisMethod::kAverageDoubleFifo);
  }

  void Emit(std::string_view description, double amount, double shares, double basis, double gain,
            std::string_view term, std::string_view mark);
  void Split(std::string_view description, double amount, double newBalance);
  void AddLot(std::string_view description, double amount, double price, double shares);
  void SellShares(std::string_view description, double amount, double shares);
  void Sort(LotOrder order);
  void Match();
  void Consume(size_t lot);
  void Classify(bool everyLot);
  void ClassifyLot(BasisLot& lot, double mergedCost);
  void Settle(bool everyLot);
  void SettleLot(BasisLot& lot);
  void RecomputeAverages();
  void SetCost(BasisLot& lot, double cost);
  void SetCategory(BasisLot& lot, int16_t category);
  void LotChanged(const BasisLot& lot);
  void FollowAllLots();
  bool TakeCrossingLots();
  bool JoinsShortPool(const BasisLot& lot) const {
    return lot.cost != 0 && !(lot.date < threshold_);
  }
  void DropSettledLots();
  // The further methods (basis_newest_highest.cpp): the lots in the order each sale takes them.
  void MatchInMethodOrder();
  std::optional<size_t> NextLotInMethodOrder();
  void QueueNewLots();
  bool CanRestShortLots(bool mergedLotsCrossed) const;
  bool IsDormant(const BasisLot& lot) const {
    return method_ == BasisMethod::kAverageDoubleFifo && lot.shares == 0 && lot.cost != 0 &&
           std::isfinite(lot.cost);
  }
  void WakeDormantLots();
  void MergeDormantLots();
  void WakeRestingLots(bool all);
  void AddRestingLotsToShortPool();
  void FollowInOrder(std::vector<size_t>& lots);

  BasisMethod method_;
  Scan scan_;
  std::vector<BasisLot> lots_;
  std::vector<BasisRow> rows_;
  int32_t date_ = 0;  // of the transaction being processed
  double transactionAmount_ = 0;
  double shareBalance_ = 0;
  BasisPool long_;
  BasisPool short_;
  double longAverage_ = 0;
  double shortAverage_ = 0;
  double overallAverage_ = 0;
  // The pool values each average was last worked out from, as bits: an average is worked out
  // again only when they differ (the same division of the same values gives the same bits).
  std::array<uint64_t, 2> longAverageFrom_{};
  std::array<uint64_t, 2> shortAverageFrom_{};
  std::array<uint64_t, 4> overallAverageFrom_{};
  bool longTouched_ = false;
  bool shortTouched_ = false;
  double serviceCharges_ = 0;
  double shareFees_ = 0;
  bool splitSeen_ = false;
  bool unmatched_ = false;

  // The sale being matched.
  int32_t threshold_ = 0;
  double toSell_ = 0;
  double saleAmount_ = 0;
  double saleCost_ = 0;
  std::string rowDescription_;
  double rowAmount_ = 0;

  // Shortcuts.
  size_t cursor_ = 0;                 // every lot before it has no shares left (<= 0)
  std::optional<LotOrder> sortedBy_;  // the table is in this order
  // The order the table was last sorted by, the lots' keys then, and the places changed since;
  // reset where the table changes wholesale (a split).
  bool sortRemembered_ = false;
  LotSortMemory sortMemory_;
  bool lotDatesDistinct_ = true;  // no two lots have the same date
  int32_t latestLotDate_ = 0;
  std::vector<BasisLot> sortScratch_;
  bool unorderedCost_ = false;     // a cost was NaN: cost order is not a fixed point
  std::vector<size_t> following_;  // methods 3, 4: lots that can change, in table order
  LotsByDate waiting_;             // merged short-term lots
  std::vector<size_t> crossing_;   // scratch lists, kept to spare allocations
  std::vector<size_t> merged_;
  // Method 4: unmerged short-term lots outside the walk, by date, with bounds on
  // their shares and dollars since it was last empty, and whether this sale puts off adding its
  // short-term lots to the short pool.
  LotsByDate resting_;
  double restingMostShares_ = 0;
  double restingMostDollars_ = 0;
  bool shortJoinsPutOff_ = false;
  // Method 4: unmerged lots without shares, by category; the latest date of the long-term ones.
  std::vector<size_t> dormantLong_;
  int32_t dormantLongLatest_ = 0;
  LotsByDate dormantShort_;
  // LIFO: a stack of lots that may have shares, newest on top; HIFO: a heap of them by cost.
  // Lots join at the next sale; a split, which restates every lot, empties both.
  std::vector<size_t> queue_;
  size_t queuedLots_ = 0;  // lots_ before this place have joined queue_
};

}  // namespace kestra::engine
