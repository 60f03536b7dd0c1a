/*
 * Replays an investment's records through a ListingLedger whose range admits every date, so each
 * step carries the listing's own shares, money, flow and balance, while the walker keeps the last
 * nonzero price and its date. WalkHistory visits the keys in order and stops at a zero record
 * number or the first record past the through date.
 */
#include "engine/history_walk.h"

#include "engine/cash_flows.h"

namespace kestra::engine {

HistoryStep HistoryWalker::Step(const records::TransactionRecord& record) {
  HistoryStep step;
  step.date = record.date;
  step.sequence = record.sequence;
  step.description = record.description;
  step.amount = record.amount;
  step.price = record.price;
  step.shares = record.shares;
  step.kind = KindOf(record.description, record.amount, record.price, record.shares);
  // Taken before Post, which changes the ledger's share balance.
  step.balanceBefore = balance();

  // The ledger's range admits every date, so each record gives its line.
  double listingShares = record.shares;
  CashFlow flow;
  const std::optional<ListingLine> line = ledger_.Post(
      record.date, record.description, record.amount, record.price, listingShares, flow);
  step.listingShares = listingShares;
  // Post gives no line only for a record before its range, which this ledger never sees, so the
  // stored amount is used then.
  step.money = line ? line->amount : record.amount;
  step.flow = flow.amount;
  step.balance = balance();

  // A zero price means none was given, so the earlier price carries over.
  if (record.price != 0) {
    lastPrice_ = record.price;
    lastPriceDate_ = record.date;
  }
  step.lastPrice = lastPrice_;
  step.lastPriceDate = lastPriceDate_;
  return step;
}

double SharesTaken(const HistoryStep& step) {
  const double listed = step.listingShares;
  // Negative listed shares are always taken; positive ones only when the money is negative, a
  // sale: listing -2 takes 2, and 5 with money -100 takes 5.
  if (listed < 0) return -listed;
  return listed > 0 && step.money < 0 ? listed : 0;
}

bool TakesMoreThanHeld(const HistoryStep& step) {
  // Shares are kept to three decimals.
  constexpr double kMargin = 0.0005;
  return SharesTaken(step) > step.balanceBefore + kMargin;
}

Result<HistoryEnd> WalkHistory(const InvestmentReading& investment, int32_t through,
                               const std::function<void(const HistoryStep&)>& visit) {
  HistoryWalker walker;
  HistoryEnd end;
  for (const TransactionKey& key : investment.keys) {
    // A zero record number ends the live keys.
    if (key.recordNumber == 0) break;
    Result<records::TransactionRecord> read = ReadTransaction(investment.file, key.recordNumber);
    if (!read) return Failure{read.error()};
    if (read->date > through) break;  // keys come in date order
    visit(walker.Step(*read));
    end.lastDate = read->date;
  }
  end.balance = walker.balance();
  end.lastPrice = walker.lastPrice();
  end.lastPriceDate = walker.lastPriceDate();
  return end;
}

}  // namespace kestra::engine
