// The lots of one investment in money, for the figures beyond the old program (holdings, gains,
// the exports' journals). The basis worksheet keeps its own lots (basis_ledger.h), exactly as
// its report prints them; these are the lots of standard cost accounting:
//
//   acquisition   (a purchase, a reinvestment, any record that raises the balance) a lot of the
//                 shares it adds, dated the record, costing the money paid: a purchase's
//                 amount, a reinvestment's price x shares as the listing values it
//   split         every lot's shares restated by new balance / old balance; each lot keeps its
//                 cost, so no money is made or lost
//   disposal      (a sale, a fee in shares, any record that lowers the balance) takes its
//                 shares from the lots by the method; the cost of the shares taken leaves with
//                 them. A sale's proceeds are the money it brought; a fee's (or any other
//                 disposal's) are its shares at the price of its day (history_walk.h), settled
//                 once the day's last record is posted
//
// Money is kept in whole cents. A lot partly taken gives up its cost x shares taken / its shares,
// rounded to the cent, and keeps the rest, so the parts always add up to the whole: the cost of
// what was sold plus the cost of what is held is the money paid, to the cent. A disposal's
// proceeds are shared among the lots it takes from in the same way, by shares.
//
// Methods: fifo (the oldest lot first), lifo (the newest first), hifo (the highest cost per share
// first, the older of equal ones), average (all shares one pool at one running average cost; the
// shares still leave the oldest lots first, which gives their dates and holding terms).
//
// Invariant: the lots hold exactly the listing's share balance (a balance the listing drops below
// 0.001 share takes the lots' last dust with it). A disposal of more shares than are held (by
// more than half a thousandth of a share) is an error naming the record; the ledger then stops.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/history_walk.h"
#include "engine/transaction_kind.h"
#include "values/result.h"

namespace kestra::engine {

enum class LotMethod { kFifo, kLifo, kHifo, kAverage };

// The method's word (fifo, lifo, hifo, average), and the method of a word in any case.
std::string_view LotMethodWord(LotMethod method);
std::optional<LotMethod> LotMethodOfWord(std::string_view word);

// Money in whole cents.
using Cents = int64_t;
// Dollars to the nearest cent, halves away from zero (0 beyond 10^15 dollars or not a number).
Cents ToCents(double dollars);
inline double Dollars(Cents cents) {
  return static_cast<double>(cents) / 100;
}

struct Lot {
  int32_t date = 0;  // stored date of the acquisition
  double shares = 0;
  Cents cost = 0;
  int64_t id = 0;  // 1, 2, ... in the order acquired: a lot keeps it through splits and parts taken
};

// The shares a disposal took from one lot.
struct LotPart {
  int32_t lotDate = 0;
  double shares = 0;
  Cents cost = 0;
  Cents proceeds = 0;
};

struct Disposal {
  int32_t date = 0;  // stored date
  int16_t sequence = 0;
  std::string description;  // the record's 9 characters
  TransactionKind kind = TransactionKind::kOther;
  double shares = 0;
  Cents proceeds = 0;
  Cents cost = 0;
  std::vector<LotPart> parts;  // in the order taken
};

struct LotError {
  enum class Fault {
    kOversold,   // a disposal wanted more shares than the lots held
    kNotANumber  // a record holds a value that is not a number (or money beyond 10^15)
  };
  Fault fault = Fault::kOversold;
  int32_t date = 0;  // of the record
  std::string description;
  double wanted = 0;  // kOversold: the shares it wanted
  double held = 0;    // and the shares there were
  int code = 0;       // no error number: the data are wrong
};

class LotLedger {
 public:
  explicit LotLedger(LotMethod method) : method_(method) {}

  // Posts the next step of the walk. After an error every later post gives the same error.
  Result<std::monostate, LotError> Post(const HistoryStep& step);
  // Ends the last day: its disposals are settled at its price.
  void Close();

  // The disposals settled so far (those of days that ended), in the order made, handed over.
  std::vector<Disposal> TakeDisposals();

  // The lots holding shares, in the order acquired; by the average method each lot's cost is
  // its part of the pool, by shares, the rest of the cent to the newest.
  std::vector<Lot> Lots() const;
  // The same without a copy, for the methods that keep each lot's cost (all but average).
  const std::deque<Lot>& HeldLots() const { return lots_; }
  Cents cost() const;
  double shares() const;

 private:
  void Acquire(const HistoryStep& step, double shares);
  void Restate(const HistoryStep& step);
  void Dispose(const HistoryStep& step, double shares);
  // The index of the lot the method takes from next.
  size_t NextLot() const;
  void SettleDay();

  struct Pending {
    Disposal disposal;
    bool atDayPrice = false;  // its proceeds are its shares at the day's price
  };

  LotMethod method_;
  std::deque<Lot> lots_;  // in the order acquired; a lot with no shares left is removed
  Cents pool_ = 0;        // the average method's cost of all the shares
  int64_t acquired_ = 0;  // the lots made so far: the last lot's id
  std::optional<LotError> error_;
  int32_t day_ = 0;               // the date of the steps being posted
  double dayPrice_ = 0;           // the price of that day so far
  std::vector<Pending> pending_;  // the disposals of that day
  std::vector<Disposal> settled_;
};

}  // namespace kestra::engine
