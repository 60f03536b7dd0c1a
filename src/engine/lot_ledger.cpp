#include "engine/lot_ledger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "values/text.h"

namespace kestra::engine {

namespace {

constexpr std::array<std::string_view, 4> kMethodWords = {"fifo", "lifo", "hifo", "average"};

// Rounding dust of share arithmetic, as a part of the shares held (at least of one share): a lot
// left with no more than this is taken whole.
constexpr double kDustPart = 1e-9;

Cents PartOf(Cents whole, double part, double of) {
  if (of <= 0) return 0;
  return std::llround(static_cast<long double>(whole) * part / of);
}

// Shares `total` among the parts by their shares, to the cent, the rest to the last part.
void Share(Cents total, std::vector<LotPart>& parts, Cents LotPart::*field) {
  if (parts.empty()) return;
  double shares = 0;
  for (const LotPart& part : parts) shares += part.shares;
  Cents given = 0;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    parts[i].*field = PartOf(total, parts[i].shares, shares);
    given += parts[i].*field;
  }
  parts.back().*field = total - given;
}

// Money beyond this is not counted in cents (and no holding comes near it).
constexpr double kMostDollars = 1e15;

bool Countable(const HistoryStep& step) {
  return std::fabs(step.amount) < kMostDollars && std::fabs(step.money) < kMostDollars &&
         std::isfinite(step.price) && std::isfinite(step.shares);
}

}  // namespace

std::string_view LotMethodWord(LotMethod method) {
  return kMethodWords[static_cast<size_t>(method)];
}

std::optional<LotMethod> LotMethodOfWord(std::string_view word) {
  const std::string upper = values::UpperAscii(word);
  for (size_t i = 0; i < kMethodWords.size(); ++i) {
    if (values::UpperAscii(kMethodWords[i]) == upper) return static_cast<LotMethod>(i);
  }
  return std::nullopt;
}

Cents ToCents(double dollars) {
  if (!(std::fabs(dollars) < kMostDollars)) return 0;
  // A binary fraction stands for the decimal it was typed as: 1000.005 is stored a hair below
  // its half cent, so the cents are first rounded to millionths, then to the nearest whole.
  const long double cents = static_cast<long double>(dollars) * 100;
  return std::llround(std::round(cents * 1e6L) / 1e6L);
}

Result<std::monostate, LotError> LotLedger::Post(const HistoryStep& step) {
  if (error_) return *error_;
  if (!Countable(step)) {
    error_ = LotError{LotError::Fault::kNotANumber, step.date, step.description, 0, 0};
    return *error_;
  }
  if (step.date != day_) {
    SettleDay();
    day_ = step.date;
  }
  dayPrice_ = step.lastPrice;

  if (step.kind == TransactionKind::kSplit) {
    Restate(step);
    return std::monostate{};
  }
  if (TakesMoreThanHeld(step)) {
    error_ = LotError{LotError::Fault::kOversold, step.date, step.description, SharesTaken(step),
                      step.balanceBefore};
    return *error_;
  }
  const double change = step.balance - step.balanceBefore;
  if (change > 0) {
    Acquire(step, change);
  } else if (change < 0) {
    Dispose(step, -change);
  }
  return std::monostate{};
}

void LotLedger::Acquire(const HistoryStep& step, double shares) {
  const Cents cost = step.kind == TransactionKind::kSplit ? 0 : ToCents(std::max(step.money, 0.0));
  if (method_ == LotMethod::kAverage) {
    pool_ += cost;
    lots_.push_back({step.date, shares, 0, ++acquired_});
  } else {
    lots_.push_back({step.date, shares, cost, ++acquired_});
  }
}

// A split restates the lots' shares and keeps their cost. A split of nothing brings shares that
// cost nothing; a split to nothing leaves like a fee.
void LotLedger::Restate(const HistoryStep& step) {
  const double before = shares();
  const double after = step.balance;
  if (lots_.empty() || before <= 0) {
    if (after > 0) Acquire(step, after);
    return;
  }
  if (after <= 0) {
    Dispose(step, before);
    return;
  }
  const double ratio = after / before;
  double sum = 0;
  size_t largest = 0;
  for (size_t i = 0; i < lots_.size(); ++i) {
    lots_[i].shares *= ratio;
    sum += lots_[i].shares;
    if (lots_[i].shares > lots_[largest].shares) largest = i;
  }
  lots_[largest].shares += after - sum;  // what the products' rounding left over
}

size_t LotLedger::NextLot() const {
  switch (method_) {
    case LotMethod::kFifo:
    case LotMethod::kAverage:
      return 0;
    case LotMethod::kLifo:
      return lots_.size() - 1;
    case LotMethod::kHifo:
      break;
  }
  size_t highest = 0;
  for (size_t i = 1; i < lots_.size(); ++i) {
    const Lot& a = lots_[i];
    const Lot& b = lots_[highest];
    // a's cost per share above b's, compared without dividing
    if (static_cast<long double>(a.cost) * b.shares > static_cast<long double>(b.cost) * a.shares) {
      highest = i;
    }
  }
  return highest;
}

void LotLedger::Dispose(const HistoryStep& step, double shares) {
  Pending pending;
  Disposal& d = pending.disposal;
  d.date = step.date;
  d.sequence = step.sequence;
  d.description = step.description;
  d.kind = step.kind;
  // A balance the listing drops to nothing takes every lot, dust included. The lots hold the
  // balance before the disposal.
  const bool all = step.balance == 0;
  const double held = step.balanceBefore;
  const double dust = std::max(held, 1.0) * kDustPart;
  Cents poolTaken = 0;
  if (method_ == LotMethod::kAverage) {
    poolTaken = all ? pool_ : PartOf(pool_, shares, held);
    pool_ -= poolTaken;
  }
  double left = shares;
  while (!lots_.empty() && (all || left > dust)) {
    const size_t at = NextLot();
    Lot& lot = lots_[at];
    const bool whole = all || left >= lot.shares - dust;
    LotPart part;
    part.lotDate = lot.date;
    part.shares = whole ? lot.shares : left;
    part.cost = whole ? lot.cost : PartOf(lot.cost, left, lot.shares);
    lot.shares -= part.shares;
    lot.cost -= part.cost;
    left -= part.shares;
    if (whole) lots_.erase(lots_.begin() + static_cast<std::ptrdiff_t>(at));
    d.parts.push_back(part);
  }
  if (method_ == LotMethod::kAverage) Share(poolTaken, d.parts, &LotPart::cost);
  for (const LotPart& part : d.parts) {
    d.shares += part.shares;
    d.cost += part.cost;
  }
  if (step.money < 0) {
    d.proceeds = ToCents(-step.money);
  } else {
    pending.atDayPrice = true;
  }
  pending_.push_back(std::move(pending));
}

void LotLedger::SettleDay() {
  for (Pending& pending : pending_) {
    Disposal& d = pending.disposal;
    if (pending.atDayPrice) d.proceeds = ToCents(d.shares * dayPrice_);
    Share(d.proceeds, d.parts, &LotPart::proceeds);
    settled_.push_back(std::move(d));
  }
  pending_.clear();
}

void LotLedger::Close() {
  SettleDay();
}

std::vector<Disposal> LotLedger::TakeDisposals() {
  return std::exchange(settled_, {});
}

std::vector<Lot> LotLedger::Lots() const {
  std::vector<Lot> lots(lots_.begin(), lots_.end());
  if (method_ == LotMethod::kAverage && !lots.empty()) {
    const double held = shares();
    Cents given = 0;
    for (size_t i = 0; i + 1 < lots.size(); ++i) {
      lots[i].cost = PartOf(pool_, lots[i].shares, held);
      given += lots[i].cost;
    }
    lots.back().cost = pool_ - given;
  }
  return lots;
}

Cents LotLedger::cost() const {
  if (method_ == LotMethod::kAverage) return pool_;
  Cents sum = 0;
  for (const Lot& lot : lots_) sum += lot.cost;
  return sum;
}

double LotLedger::shares() const {
  double sum = 0;
  for (const Lot& lot : lots_) sum += lot.shares;
  return sum;
}

}  // namespace kestra::engine
