#include "engine/basis_ledger.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>

#include "engine/extended_rounding.h"
#include "engine/listing_ledger.h"
#include "values/rounding.h"

namespace kestra::engine {

namespace {

constexpr std::array<std::string_view, kBasisMethodCount> kMethodNames = {
    "Cost, FIFO", "Cost, Dynamic", "Average, Single category", "Average, Dbl category, FIFO",
    "Average, Dbl category, Dynamic"};

// Remainders of lots and pools below a thousandth of a share are nothing left; so are pool
// dollars below half a cent.
constexpr double kSmallestShares = 0.001;
constexpr double kSmallestCost = 0.005;

constexpr std::string_view kBlankDescription = "         ";

// True when x, rounded to a whole number (halves to even), is not 0.
bool RoundsToWhole(double x) {
  return values::RoundToWhole(x) != 0;
}

double Sign(double x) {
  return static_cast<double>((x > 0) - (x < 0));
}

// cost / shares in extended precision; the overall average hands in its sums unrounded too.
double Average(Extended cost, Extended shares) {
  return shares != 0 ? RoundExtended(cost / shares, 2) : 0;
}

void Clean(BasisPool& pool) {
  if (std::fabs(pool.shares) < kSmallestShares) pool.shares = 0;
  if (std::fabs(pool.cost) < kSmallestCost) pool.cost = 0;
}

// A lot joins or leaves a pool at its own cost; the pool is cleaned after each.
void JoinPool(BasisPool& pool, const BasisLot& lot) {
  pool.shares += lot.shares;
  pool.cost += lot.shares * lot.cost;
  Clean(pool);
}
void LeavePool(BasisPool& pool, const BasisLot& lot) {
  pool.shares -= lot.shares;
  pool.cost -= lot.shares * lot.cost;
  Clean(pool);
}

std::array<uint64_t, 2> Bits(const BasisPool& pool) {
  return {std::bit_cast<uint64_t>(pool.shares), std::bit_cast<uint64_t>(pool.cost)};
}

// The pool's average, worked out again only when the pool is not the one it was last worked
// out from.
void UpdateAverage(const BasisPool& pool, std::array<uint64_t, 2>& from, double& average) {
  const std::array<uint64_t, 2> now = Bits(pool);
  if (now == from) return;
  average = Average(pool.cost, pool.shares);
  from = now;
}

// Resting lots (see the header) join and leave an untouched short-term pool that starts at
// exactly 0: n joins and n departures of lots of a_i >= 2t shares (t the cleaning threshold),
// each rounded to within 2^-53 of its result. Every result is at most A = sum a_i plus the error
// so far, so the whole error E <= 2n * 2^-53 * A / (1 - 2n * 2^-53). No join is cleaned (the
// pool only grows), no departure but the last is (the pool holds at least the last lot, 2t,
// less E > t), and the last leaves at most E < t, cleaned to exactly 0, when
// 2 n^2 * max a_i * 2^-53 < t. With t = 0.001 share the limit below keeps E under 0.00023
// share, and with t = half a cent E under 0.0012 dollar.
constexpr double kRestingSharesLimit = 1e12;   // on n^2 * the largest lot's shares
constexpr double kRestingDollarsLimit = 5e12;  // on n^2 * the largest lot's dollars

}  // namespace

std::string_view BasisMethodName(BasisMethod method) {
  if (method == BasisMethod::kCostLifo) return "Cost, LIFO";
  if (method == BasisMethod::kCostHighest) return "Cost, HIFO";
  const int number = static_cast<int>(method);
  if (number < 1 || number > kBasisMethodCount) return {};
  return kMethodNames[static_cast<size_t>(number - 1)];
}

bool ShowsDate(const BasisRow& row) {
  return RoundsToWhole(row.amount) || row.transactionAmount == 0;
}

bool IsPrinted(const BasisRow& row, const DateRange& range) {
  return range.Contains(row.date) || !RoundsToWhole(row.basis);
}

void LotsByDate::Add(int32_t date, size_t lot) {
  if (empty()) clear();
  const std::pair<int32_t, size_t> entry{date, lot};
  if (empty() || !(entry < lots_.back())) {
    lots_.push_back(entry);
  } else {
    const auto from = lots_.begin() + static_cast<std::ptrdiff_t>(first_);
    lots_.insert(std::upper_bound(from, lots_.end(), entry), entry);
  }
}

void LotsByDate::TakeBefore(int32_t threshold, std::vector<size_t>& lots) {
  while (first_ < lots_.size() && lots_[first_].first < threshold) {
    lots.push_back(lots_[first_++].second);
  }
  // The places taken are given back once they outnumber those left.
  if (first_ > lots_.size() - first_) {
    lots_.erase(lots_.begin(), lots_.begin() + static_cast<std::ptrdiff_t>(first_));
    first_ = 0;
  }
}

void LotsByDate::TakeAll(std::vector<size_t>& lots) {
  for (size_t i = first_; i < lots_.size(); ++i) lots.push_back(lots_[i].second);
  clear();
}

BasisLedger::BasisLedger(BasisMethod method, Scan scan) : method_(method), scan_(scan) {}

const std::vector<BasisRow>& BasisLedger::ProcessTransaction(int32_t date,
                                                             std::string_view description,
                                                             double& amount, double price,
                                                             double& shares) {
  rows_.clear();
  if (unmatched_) return rows_;
  date_ = date;
  transactionAmount_ = amount;

  const bool split = IsSplit(description);
  if (split) Split(description, amount, shares);
  if (amount > 0) {  // a purchase, or a service charge without a price
    if (price != 0) {
      shares = RoundExtended(Extended{amount} / price, 3);
    } else {
      serviceCharges_ += amount;
    }
    AddLot(description, amount, price, shares);
  }
  if (amount == 0 && !split) {
    if (shares > 0) {  // a reinvestment
      amount = price * shares;
      transactionAmount_ = amount;
      shares = values::RoundTo(shares, 3);
    } else if (shares < 0) {  // a fee charged against shares
      shareFees_ -= shares;
      shareBalance_ += shares;
    }
    if (shares != 0) AddLot(description, amount, price, shares);
  }
  if (shares != 0 && RoundsToWhole(amount)) shareBalance_ += Sign(amount) * shares;
  if (amount < 0 && RoundsToWhole(shares)) SellShares(description, amount, shares);
  return rows_;
}

void BasisLedger::Emit(std::string_view description, double amount, double shares, double basis,
                       double gain, std::string_view term, std::string_view mark) {
  BasisRow& row = rows_.emplace_back();
  row.date = date_;
  row.transactionAmount = transactionAmount_;
  row.description.assign(description);
  row.amount = amount;
  row.shares = shares;
  row.basis = basis;
  row.gain = gain;
  row.term = term;
  row.mark = mark;
}

void BasisLedger::Split(std::string_view description, double amount, double newBalance) {
  splitSeen_ = true;
  // Each restatement is worked out in extended precision before it is rounded; a lot's value
  // is kept as a double in between.
  const Extended balance = shareBalance_;
  if (IsAverage() && RoundsToWhole(shareBalance_)) {
    for (BasisPool* pool : {&long_, &short_}) {
      pool->shares = RoundExtended(pool->shares / balance * newBalance, 3);
      Clean(*pool);
    }
  }
  for (BasisLot& lot : lots_) {
    const double value = lot.shares * lot.cost;
    if (balance != 0) lot.shares = RoundExtended(lot.shares / balance * newBalance, 3);
    // A merged lot's value is 0, so its cost stays 0.
    if (lot.shares != 0) lot.cost = RoundExtended(Extended{value} / lot.shares, 2);
    if (std::isnan(lot.cost)) unorderedCost_ = true;
  }
  shareBalance_ = newBalance;
  Emit(description, amount, newBalance, 0, 0, kNoTermText, {});

  // Shares and costs have all moved: the shortcuts start again from the table.
  queue_.clear();
  queuedLots_ = 0;
  cursor_ = 0;
  sortedBy_.reset();
  sortRemembered_ = false;
  FollowAllLots();
}

void BasisLedger::AddLot(std::string_view description, double amount, double price, double shares) {
  if (price != 0) {
    // Lots come in date order; one not after the last lot may share its date with another.
    if (!lots_.empty() && !(date_ > latestLotDate_)) lotDatesDistinct_ = false;
    if (lots_.empty() || date_ > latestLotDate_) latestLotDate_ = date_;
    lots_.push_back(BasisLot{kUnclassified, date_, price, shares});
    sortedBy_.reset();
    if (std::isnan(price)) unorderedCost_ = true;
    if (FollowsLots()) following_.push_back(lots_.size() - 1);  // last in table order
  }
  Emit(description, amount, shares, price, 0, kNoTermText, {});
}

void BasisLedger::SellShares(std::string_view description, double amount, double shares) {
  saleCost_ = 0;
  toSell_ = shares;
  saleAmount_ = amount;
  rowDescription_ = std::string(description);
  rowAmount_ = amount;
  threshold_ = HoldingThreshold(date_);
  switch (method_) {
    case BasisMethod::kCostFifo:
      Match();
      break;
    case BasisMethod::kCostDynamic:
      Sort(LotOrder::kCostDescending);
      Match();
      break;
    case BasisMethod::kAverageSingle:
    case BasisMethod::kAverageDoubleFifo:
      Classify(scan_ == Scan::kEveryLot);
      Match();
      Settle(scan_ == Scan::kEveryLot);
      break;
    case BasisMethod::kAverageDoubleDynamic:
      Classify(true);
      Sort(shortAverage_ > longAverage_ ? LotOrder::kShortTermFirst : LotOrder::kLongTermFirst);
      Match();
      Settle(true);
      break;
    case BasisMethod::kCostLifo:
    case BasisMethod::kCostHighest:
      MatchInMethodOrder();
      break;
  }
  if (toSell_ > 0) unmatched_ = true;
}

void BasisLedger::Sort(LotOrder order) {
  // A table the exchange sort has left in an order has no pair out of that order, so sorting
  // it again exchanges nothing; NaN costs compare neither way and break that.
  const bool fixedPoint = !(order == LotOrder::kCostDescending && unorderedCost_);
  if (scan_ == Scan::kShortcuts && sortedBy_ == order && fixedPoint) return;
  sortedBy_ = order;
  if (scan_ == Scan::kShortcuts && fixedPoint && sortRemembered_ && sortMemory_.order == order) {
    // Lots before the first place the sort touched are where they were, with no shares.
    cursor_ = std::min(cursor_, SortChangedLots(lots_, sortMemory_));
    return;
  }
  if (scan_ == Scan::kShortcuts && order != LotOrder::kCostDescending && lotDatesDistinct_) {
    SortLotsOfDistinctDates(lots_, order, sortScratch_);
  } else {
    SortLots(lots_, order);
  }
  cursor_ = 0;
  sortRemembered_ = scan_ == Scan::kShortcuts && fixedPoint;
  if (sortRemembered_) RememberLotOrder(lots_, order, sortMemory_);
}

void BasisLedger::Match() {
  while (toSell_ > 0) {
    size_t i = scan_ == Scan::kShortcuts ? cursor_ : 0;
    while (i < lots_.size() && !(lots_[i].shares > 0)) ++i;
    if (scan_ == Scan::kShortcuts) cursor_ = i;
    if (i == lots_.size()) return;  // no lot has shares left
    Consume(i);
  }
}

void BasisLedger::Consume(size_t index) {
  BasisLot& lot = lots_[index];
  if (shortJoinsPutOff_ && lot.category != kLongTermLot) AddRestingLotsToShortPool();
  double taken = 0;
  if (lot.shares <= toSell_) {
    taken = lot.shares;
    toSell_ -= taken;
    if (toSell_ < kSmallestShares) toSell_ = 0;
    lot.shares = 0;
  } else {
    taken = toSell_;
    lot.shares -= taken;
    if (lot.shares < kSmallestShares) lot.shares = 0;
    toSell_ = 0;
  }

  std::string_view mark;
  double basis = 0;
  const bool longPool = lot.category == kLongTermLot;
  BasisPool& pool = longPool ? long_ : short_;
  BasisPool& otherPool = longPool ? short_ : long_;
  switch (method_) {
    case BasisMethod::kCostFifo:
    case BasisMethod::kCostDynamic:
    case BasisMethod::kCostLifo:
    case BasisMethod::kCostHighest:
      basis = lot.cost;
      break;
    case BasisMethod::kAverageSingle:
    case BasisMethod::kAverageDoubleFifo:
    case BasisMethod::kAverageDoubleDynamic:
      basis = method_ == BasisMethod::kAverageSingle ? overallAverage_
              : longPool                             ? longAverage_
                                                     : shortAverage_;
      pool.shares -= taken;
      Clean(pool);
      pool.cost -= taken * basis;
      Clean(pool);
      if (pool.cost < 0 || pool.shares == 0) {
        // The pool's leftover dollars: to a complete sale, or (one category) to the other
        // pool while the sale goes on; never to both.
        if (method_ != BasisMethod::kAverageSingle || toSell_ == 0) {
          if (pool.cost != 0) {
            saleCost_ += pool.cost;
            mark = kAdjustMark;
          }
        } else {
          otherPool.cost += pool.cost;
          Clean(otherPool);
        }
        pool.cost = 0;
      }
      (longPool ? longTouched_ : shortTouched_) = true;
      break;
  }
  saleCost_ += taken * basis;

  const double gain = toSell_ != 0 ? 0 : std::fabs(saleAmount_) - saleCost_;
  const std::string_view term = lot.date < threshold_ ? kLongTermText : kShortTermText;
  Emit(rowDescription_, rowAmount_, taken, basis, gain, term, mark);
  rows_.back().lotDate = lot.date;
  rowDescription_ = kBlankDescription;
  rowAmount_ = 0;
}

void BasisLedger::RecomputeAverages() {
  // Method 3 reads only the overall average, methods 4 and 5 only the term averages.
  if (method_ != BasisMethod::kAverageSingle) {
    UpdateAverage(long_, longAverageFrom_, longAverage_);
    UpdateAverage(short_, shortAverageFrom_, shortAverage_);
    return;
  }
  const std::array<uint64_t, 2> longBits = Bits(long_);
  const std::array<uint64_t, 2> shortBits = Bits(short_);
  const std::array<uint64_t, 4> now = {longBits[0], longBits[1], shortBits[0], shortBits[1]};
  if (now == overallAverageFrom_) return;
  overallAverage_ =
      Average(Extended{long_.cost} + short_.cost, Extended{long_.shares} + short_.shares);
  overallAverageFrom_ = now;
}

void BasisLedger::SetCost(BasisLot& lot, double cost) {
  if (lot.cost != cost && sortedBy_ == LotOrder::kCostDescending) sortedBy_.reset();
  if (std::isnan(cost)) unorderedCost_ = true;
  if (std::bit_cast<uint64_t>(lot.cost) != std::bit_cast<uint64_t>(cost)) LotChanged(lot);
  lot.cost = cost;
}

void BasisLedger::SetCategory(BasisLot& lot, int16_t category) {
  if (lot.category != category && sortedBy_ != LotOrder::kCostDescending) sortedBy_.reset();
  if (lot.category != category) LotChanged(lot);
  lot.category = category;
}

// Notes a lot whose key may have changed, for the next sort.
void BasisLedger::LotChanged(const BasisLot& lot) {
  if (!sortRemembered_) return;
  std::vector<size_t>& changed = sortMemory_.memory.changed;
  if (changed.size() >= lots_.size()) {  // as good as all: sort the whole table again
    sortRemembered_ = false;
    changed.clear();
    return;
  }
  changed.push_back(static_cast<size_t>(&lot - lots_.data()));
}

void BasisLedger::Classify(bool everyLot) {
  longTouched_ = shortTouched_ = false;
  RecomputeAverages();
  const double mergedCost =
      method_ == BasisMethod::kAverageSingle ? overallAverage_ : shortAverage_;
  shortJoinsPutOff_ = false;
  if (everyLot || !FollowsLots()) {
    for (BasisLot& lot : lots_) ClassifyLot(lot, mergedCost);
  } else {
    const bool mergedLotsCrossed = TakeCrossingLots();
    WakeRestingLots(false);
    WakeDormantLots();
    shortJoinsPutOff_ = CanRestShortLots(mergedLotsCrossed);
    if (!shortJoinsPutOff_) WakeRestingLots(true);
    for (size_t i : following_) {
      BasisLot& lot = lots_[i];
      if (shortJoinsPutOff_ && JoinsShortPool(lot)) {
        SetCategory(lot, kShortTermLot);  // joins the pool only if the sale draws on it
      } else {
        ClassifyLot(lot, mergedCost);
      }
    }
  }
  RecomputeAverages();
}

void BasisLedger::ClassifyLot(BasisLot& lot, double mergedCost) {
  if (lot.date < threshold_ && lot.category == kShortTermLot && lot.cost == 0) {
    // A merged short-term lot that has become long term leaves the short pool at its average.
    short_.shares -= lot.shares;
    Clean(short_);
    SetCost(lot, mergedCost);
    short_.cost -= lot.shares * lot.cost;
    Clean(short_);
    if (short_.cost < 0 || short_.shares == 0) {
      long_.cost += short_.cost;
      Clean(long_);
      short_.cost = 0;
    }
  }
  if (lot.cost != 0) {
    const bool longTerm = lot.date < threshold_;
    JoinPool(longTerm ? long_ : short_, lot);
    SetCategory(lot, longTerm ? kLongTermLot : kShortTermLot);
  }
}

void BasisLedger::Settle(bool everyLot) {
  if (everyLot || !FollowsLots()) {
    for (BasisLot& lot : lots_) SettleLot(lot);
    if (FollowsLots()) FollowAllLots();
  } else {
    for (size_t i : following_) {
      BasisLot& lot = lots_[i];
      // A lot whose join was put off leaves the pool it never joined: nothing to undo.
      if (shortJoinsPutOff_ && lot.category == kShortTermLot && lot.cost != 0) continue;
      SettleLot(lot);
    }
    MergeDormantLots();
    DropSettledLots();
  }
  shortJoinsPutOff_ = false;
  RecomputeAverages();
}

void BasisLedger::SettleLot(BasisLot& lot) {
  if (method_ == BasisMethod::kAverageSingle && (longTouched_ || shortTouched_)) SetCost(lot, 0);
  const bool shortTerm = lot.category == kShortTermLot;
  BasisPool& pool = shortTerm ? short_ : long_;
  if (shortTerm ? shortTouched_ : longTouched_) {
    SetCost(lot, 0);
  } else if (lot.cost != 0) {
    LeavePool(pool, lot);
  }
}

// The lots classifying and settling can change (methods 3 and 4): those not merged, and merged
// short-term lots, which wait until their date falls before the threshold. Merged lots of any
// other category never change again (until a split, after which this is rebuilt).
void BasisLedger::FollowAllLots() {
  if (!FollowsLots()) return;
  following_.clear();
  waiting_.clear();
  resting_.clear();
  restingMostShares_ = restingMostDollars_ = 0;
  dormantLong_.clear();
  dormantShort_.clear();
  shortJoinsPutOff_ = false;
  for (size_t i = 0; i < lots_.size(); ++i) {
    const BasisLot& lot = lots_[i];
    if (lot.cost != 0) {
      following_.push_back(i);
    } else if (lot.category == kShortTermLot) {
      waiting_.Add(lot.date, i);
    }
  }
}

bool BasisLedger::TakeCrossingLots() {
  crossing_.clear();
  waiting_.TakeBefore(threshold_, crossing_);
  FollowInOrder(crossing_);
  return !crossing_.empty();
}

// Adds the lots to those followed, keeping table order.
void BasisLedger::FollowInOrder(std::vector<size_t>& lots) {
  if (lots.empty()) return;
  std::sort(lots.begin(), lots.end());
  merged_.clear();
  merged_.reserve(following_.size() + lots.size());
  std::merge(following_.begin(), following_.end(), lots.begin(), lots.end(),
             std::back_inserter(merged_));
  following_.swap(merged_);
}

// Resting lots are followed again once they turn long term, or all of them.
void BasisLedger::WakeRestingLots(bool all) {
  crossing_.clear();
  if (all) {
    resting_.TakeAll(crossing_);
  } else {
    resting_.TakeBefore(threshold_, crossing_);
  }
  if (resting_.empty()) restingMostShares_ = restingMostDollars_ = 0;
  FollowInOrder(crossing_);
}

// Dormant lots are followed again when their term changes: short-term ones once their date falls
// before the threshold, long-term ones (only when sales come out of date order) once it does not.
void BasisLedger::WakeDormantLots() {
  crossing_.clear();
  dormantShort_.TakeBefore(threshold_, crossing_);
  if (!dormantLong_.empty() && !(dormantLongLatest_ < threshold_)) {
    crossing_.insert(crossing_.end(), dormantLong_.begin(), dormantLong_.end());
    dormantLong_.clear();
  }
  FollowInOrder(crossing_);
}

// A sale that drew on a pool merges its dormant lots, as it merges every lot of the pool.
void BasisLedger::MergeDormantLots() {
  if (longTouched_) {
    for (size_t i : dormantLong_) SetCost(lots_[i], 0);
    dormantLong_.clear();
  }
  if (shortTouched_) {
    crossing_.clear();
    dormantShort_.TakeAll(crossing_);
    for (size_t i : crossing_) {
      SetCost(lots_[i], 0);
      waiting_.Add(lots_[i].date, i);
    }
  }
}

// Whether this sale's short-term lots may rest outside the short pool unless the sale draws on
// it (method 4): the pool is exactly 0, no merged lot left it this sale, and the round trip of
// all of them is exact by the bound above.
bool BasisLedger::CanRestShortLots(bool mergedLotsCrossed) const {
  if (method_ != BasisMethod::kAverageDoubleFifo || mergedLotsCrossed) return false;
  if (Bits(short_) != std::array<uint64_t, 2>{}) return false;
  auto count = static_cast<double>(resting_.size());
  double mostShares = restingMostShares_;
  double mostDollars = restingMostDollars_;
  for (size_t i : following_) {
    const BasisLot& lot = lots_[i];
    if (!JoinsShortPool(lot) || IsDormant(lot)) continue;
    const double dollars = lot.shares * lot.cost;
    if (!(lot.shares >= 2 * kSmallestShares && dollars >= 2 * kSmallestCost &&
          std::isfinite(dollars))) {
      return false;
    }
    count += 1;
    mostShares = std::max(mostShares, lot.shares);
    mostDollars = std::max(mostDollars, dollars);
  }
  return count * count * mostShares <= kRestingSharesLimit &&
         count * count * mostDollars <= kRestingDollarsLimit;
}

// The sale draws on the short pool: the joins put off are made, in table order, and the short
// average is the one classifying would have left.
void BasisLedger::AddRestingLotsToShortPool() {
  shortJoinsPutOff_ = false;
  WakeRestingLots(true);
  for (size_t i : following_) {
    if (JoinsShortPool(lots_[i])) JoinPool(short_, lots_[i]);
  }
  UpdateAverage(short_, shortAverageFrom_, shortAverage_);
}

void BasisLedger::DropSettledLots() {
  size_t kept = 0;
  for (size_t i : following_) {
    const BasisLot& lot = lots_[i];
    if (lot.cost != 0 && IsDormant(lot)) {
      if (lot.category == kShortTermLot) {
        dormantShort_.Add(lot.date, i);
      } else {
        dormantLong_.push_back(i);
        dormantLongLatest_ = std::max(dormantLongLatest_, lot.date);
      }
    } else if (shortJoinsPutOff_ && lot.category == kShortTermLot && lot.cost != 0) {
      resting_.Add(lot.date, i);
      restingMostShares_ = std::max(restingMostShares_, lot.shares);
      restingMostDollars_ = std::max(restingMostDollars_, lot.shares * lot.cost);
    } else if (lot.cost != 0) {
      following_[kept++] = i;
    } else if (lot.category == kShortTermLot) {
      waiting_.Add(lot.date, i);
    }
  }
  following_.resize(kept);
}

RemainingBasis BasisLedger::ComputeRemainingBasis(int32_t today) {
  threshold_ = HoldingThreshold(today);
  if (IsAverage()) {
    Classify(true);
    Settle(true);
  }
  RemainingBasis result;
  BasisTotals& t = result.totals;
  for (BasisLot& lot : lots_) {
    if (lot.shares == 0) continue;
    if (IsAverage()) {
      const bool longPool = lot.category == kLongTermLot;
      if (lot.cost == 0) {
        SetCost(lot, method_ == BasisMethod::kAverageSingle ? overallAverage_
                     : longPool                             ? longAverage_
                                                            : shortAverage_);
      } else {
        BasisPool& pool = longPool ? long_ : short_;
        pool.shares += lot.shares;
        pool.cost += lot.shares * lot.cost;
        Clean(pool);
      }
    }
    const bool longTerm = lot.date < threshold_;
    (longTerm ? t.longShares : t.shortShares) += lot.shares;
    (longTerm ? t.longBasis : t.shortBasis) += lot.shares * lot.cost;
    result.lots.push_back(RemainingLot{lot.date, lot.shares, lot.cost, longTerm});
  }
  if (IsAverage()) {
    t.longShares = long_.shares;
    t.longBasis = long_.cost;
    t.shortShares = short_.shares;
    t.shortBasis = short_.cost;
  }
  t.shares = t.longShares + t.shortShares;
  t.basis = t.longBasis + t.shortBasis;
  if (t.shares != 0) t.averageCost = t.basis / t.shares;
  if (t.longShares != 0) t.longAverage = t.longBasis / t.longShares;
  if (t.shortShares != 0) t.shortAverage = t.shortBasis / t.shortShares;
  t.serviceCharges = serviceCharges_;
  t.shareFees = shareFees_;
  FollowAllLots();
  return result;
}

}  // namespace kestra::engine
