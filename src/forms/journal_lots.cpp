/*
 * Walks an investment's transactions through the engine's first-in, first-out lot ledger and turns
 * each step into journal postings. LotMoves feeds each record to a HistoryWalker and then to the
 * ledger. After each step, Follow compares the ledger's held lots with a deque of the lots as the
 * journal last wrote them, and notes the lots taken out and put in. When the date changes, the
 * day's disposals are settled onto their moves. MovePostings turns one move into postings by
 * transaction kind, and AddInvestmentEntries writes the price lines and entries, or a single
 * comment line when the ledger refuses a record.
 */
#include "forms/journal_lots.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "engine/history_walk.h"
#include "forms/export_numbers.h"
#include "values/dates.h"
#include "values/text.h"

namespace kestra::forms {

namespace {

// Rebuilds the stored record the walker takes; the description is padded to the record's fixed
// length, which is why ProblemText trims it on the right again.
records::TransactionRecord RecordOf(const ExportedTransaction& t) {
  records::TransactionRecord record;
  record.date = t.date;
  record.sequence = t.sequence;
  record.description = values::Padded(t.description, records::kTransactionDescriptionLength);
  record.amount = t.amount;
  record.price = t.price;
  record.shares = t.shares;
  return record;
}

// A not-a-number fault names only the transaction; any other fault gives the shares wanted and
// held to three places, e.g. wanted 12.5, held 10 adds " takes 12.500 shares where 10.000 are
// held".
std::string ProblemText(const ExportedInvestment& investment, const engine::LotError& error) {
  std::string text = "the transaction \"" + values::TrimRight(error.description) + "\" of " +
                     values::IsoDateText(error.date) + " of " + investment.name;
  if (error.fault == engine::LotError::Fault::kNotANumber) {
    return text + " holds a value that is not a number: its lots cannot be worked out";
  }
  char shares[96];
  std::snprintf(shares, sizeof shares, " takes %.3f shares where %.3f are held", error.wanted,
                error.held);
  return text + shares + ": its lots cannot be worked out";
}

// Shares are scaled by kShareUnits and rounded to the nearest whole unit, so the written amount
// can differ from the ledger's double by up to half a unit.
WrittenLot AsWritten(const engine::Lot& lot) {
  return WrittenLot{lot.id, std::llround(lot.shares * static_cast<double>(kShareUnits)), lot.cost,
                    lot.date};
}

// The id is left out because Follow matches lots by their position, not by id.
bool Same(const WrittenLot& a, const WrittenLot& b) {
  return a.millionths == b.millionths && a.cost == b.cost && a.date == b.date;
}

// Brings `written` to the ledger's lots, noting in `move` what is taken out and put in. First in,
// first out, a step takes whole lots from the front, changes the front one (or every one, for a
// split) and adds new ones at the back, so only those are looked at. A lot too small to reach a
// millionth of a share is kept but not written.
void Follow(const std::deque<engine::Lot>& lots, bool everyLot, std::deque<WrittenLot>& written,
            LotMove& move) {
  // Lots that round to zero units are kept in the deque, so positions stay aligned with the
  // ledger, but they never reach the postings.
  const auto take = [&move](const WrittenLot& lot) {
    if (lot.millionths != 0) move.taken.push_back(lot);
  };
  const auto place = [&move](const WrittenLot& lot) {
    if (lot.millionths != 0) move.placed.push_back(lot);
  };
  // Written lots with ids below the ledger's first held lot have been used up. With no lots held,
  // INT64_MAX drops every written lot. This relies on ids rising in the ledger's order.
  const int64_t firstHeld = lots.empty() ? INT64_MAX : lots.front().id;
  while (!written.empty() && written.front().id < firstHeld) {
    take(written.front());
    written.pop_front();
  }
  // Only a split (`everyLot`) changes a lot past the first one left as it was.
  for (size_t i = 0; i < written.size() && i < lots.size(); ++i) {
    const WrittenLot now = AsWritten(lots[i]);
    if (Same(now, written[i])) {
      if (everyLot) continue;
      break;
    }
    take(written[i]);
    place(now);
    written[i] = now;
  }
  // Ledger lots past the written count are new ones, appended at the back.
  for (size_t n = written.size(); n < lots.size(); ++n) {
    written.push_back(AsWritten(lots[n]));
    place(written.back());
  }
}

// A balance journals can count in millionths of a share within 64 bits, with room to spare.
constexpr double kLargestBalance = 1e12;

}  // namespace

// A zero or negative price writes no price directive, even for a priced kind.
bool IsPriced(const ExportedTransaction& t) {
  switch (t.kind) {
    case Kind::kPrice:
    case Kind::kSplit:
    case Kind::kPurchase:
    case Kind::kSale:
    case Kind::kReinvestment:
      return t.price > 0;
    default:
      return false;
  }
}

std::optional<std::string> UnjournalableRecord(const ExportedInvestment& investment) {
  for (const ExportedTransaction& t : investment.transactions) {
    // The negated test also catches NaN, for which every comparison is false. Both NaN and
    // infinities fail isfinite, so both are reported as not a number.
    if (!(std::fabs(t.balance) < kLargestBalance)) {
      return "the share balance of " + investment.name + " on " + values::IsoDateText(t.date) +
             (std::isfinite(t.balance) ? " is too large for a journal" : " is not a number");
    }
  }
  return std::nullopt;
}

Result<std::vector<LotMove>, LotRefusal> LotMoves(const ExportedInvestment& investment) {
  engine::HistoryWalker walker;
  engine::LotLedger ledger(engine::LotMethod::kFifo);
  std::deque<WrittenLot> written;  // the lots as the journal last wrote them, in the ledger's order
  std::vector<LotMove> moves;
  moves.reserve(investment.transactions.size());
  // dayStart is the index of the current day's first move, so endDay only touches that day's
  // moves.
  size_t dayStart = 0;
  // Each disposal's proceeds and cost are added to every move of the day with its sequence number,
  // so several disposals of one record are summed.
  const auto endDay = [&](double dayPrice) {
    // The day's disposals are settled at its last price; each belongs to its record.
    ledger.Close();
    for (const engine::Disposal& d : ledger.TakeDisposals()) {
      for (size_t i = dayStart; i < moves.size(); ++i) {
        if (moves[i].transaction->sequence != d.sequence) continue;
        moves[i].disposal = true;
        moves[i].proceeds += d.proceeds;
        moves[i].cost += d.cost;
      }
    }
    for (size_t i = dayStart; i < moves.size(); ++i) moves[i].dayPrice = dayPrice;
    dayStart = moves.size();
  };
  double lastPrice = 0;
  for (const ExportedTransaction& t : investment.transactions) {
    // Checked before the new record is walked, so lastPrice is still the previous day's last
    // price.
    if (!moves.empty() && moves.back().transaction->date != t.date) endDay(lastPrice);
    const engine::HistoryStep step = walker.Step(RecordOf(t));
    lastPrice = step.lastPrice;
    // The first refused record ends the walk, and no moves are returned.
    if (auto posted = ledger.Post(step); !posted) {
      return LotRefusal{ProblemText(investment, posted.failure())};
    }
    LotMove move;
    // This points into investment.transactions, so the moves are valid only while that vector
    // lives unchanged.
    move.transaction = &t;
    // Only a split lets Follow look past the first unchanged lot.
    Follow(ledger.HeldLots(), step.kind == engine::TransactionKind::kSplit, written, move);
    moves.push_back(std::move(move));
  }
  // Closes the last day; with no transactions, the ledger is never closed and the result is empty.
  if (!moves.empty()) endDay(lastPrice);
  return moves;
}

// Lot postings come first, taken lots before placed ones, then money postings by kind. A posting
// with empty amount text is left for the journal to balance.
std::vector<Posting> MovePostings(const LotMove& move, const InvestmentAccounts& accounts,
                                  const std::string& cashAccount, const LotForm& form) {
  const ExportedTransaction& t = *move.transaction;
  std::vector<Posting> postings;
  for (const WrittenLot& lot : move.taken)
    postings.push_back({accounts.holding, form.lot(lot, true)});
  for (const WrittenLot& lot : move.placed) {
    postings.push_back({accounts.holding, form.lot(lot, false)});
  }
  const engine::Cents amount = engine::ToCents(t.amount);
  const auto cash = [&] {
    // A zero amount posts no cash line at all.
    if (amount != 0) postings.push_back({cashAccount, form.money(-amount)});
  };
  const auto gains = [&] {
    // Cost less proceeds: a cost of 1000.00 and proceeds of 1200.00 post -200.00, an income.
    postings.push_back({accounts.gains, form.money(move.cost - move.proceeds)});
  };
  switch (t.kind) {
    case Kind::kPurchase:
      cash();
      break;
    case Kind::kCharge:
      postings.push_back({accounts.charges, form.money(amount)});
      cash();
      break;
    case Kind::kReinvestment:
      // A reinvestment that changed no written lot gets no balancing line, so it has no postings.
      if (!postings.empty()) postings.push_back({accounts.dividends, ""});
      break;
    case Kind::kDividend:
      cash();
      postings.push_back({accounts.dividends, ""});
      break;
    case Kind::kSale:
      cash();
      // A sale that took no shares (too few to count) is all gain.
      if (move.disposal) {
        gains();
      } else if (amount != 0) {
        // With no shares taken, the gains account balances the cash alone.
        postings.push_back({accounts.gains, ""});
      }
      break;
    case Kind::kFee:
    case Kind::kSplit:
      if (move.disposal) {
        postings.push_back(
            {t.kind == Kind::kFee ? accounts.fees : accounts.splits, form.money(move.proceeds)});
        gains();
      }
      break;
    case Kind::kPrice:
    case Kind::kOther:
      if (move.disposal) {
        // Proceeds go to the other account only when the amount is zero or positive.
        if (amount >= 0) postings.push_back({accounts.other, form.money(move.proceeds)});
        gains();
      }
      cash();
      // The other account balances whatever is left; a move with nothing posted stays empty.
      if (!postings.empty()) postings.push_back({accounts.other, ""});
      break;
  }
  return postings;
}

// Examples: 155248 gives "1552.48" and -10 gives "-0.10".
std::string CentsText(engine::Cents cents) {
  const bool negative = cents < 0;
  // Negating in unsigned arithmetic is defined even for the most negative value, where signed
  // negation overflows.
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  char text[40];
  std::snprintf(text, sizeof text, "%s%llu.%02llu", negative ? "-" : "",
                static_cast<unsigned long long>(magnitude / 100),
                static_cast<unsigned long long>(magnitude % 100));
  return text;
}

bool AddInvestmentEntries(const ExportedInvestment& investment, const InvestmentAccounts& accounts,
                          const std::string& cashAccount, const JournalForm& form,
                          JournalEntries& entries) {
  const Result<std::vector<LotMove>, LotRefusal> moves = LotMoves(investment);
  if (!moves) {
    // The refusal becomes a comment line; entries already added for other investments stay.
    entries.AddLine("; " + JournalText(moves.failure().why));
    return false;
  }
  for (const LotMove& move : *moves) {
    const ExportedTransaction& t = *move.transaction;
    // The price directive is written even when the entry is then skipped.
    if (IsPriced(t)) entries.AddLine(form.priceLine(t));
    const std::vector<Posting> postings = MovePostings(move, accounts, cashAccount, form.lots);
    // A price update with no postings writes only its directive.
    if (t.kind == Kind::kPrice && postings.empty()) continue;
    // Passes along a note naming the kind, for an entry whose postings are empty.
    entries.Add(form.heading(t), postings,
                "moves no shares and no money (" + std::string(KindWord(t.kind)) + ")");
  }
  return true;
}

}  // namespace kestra::forms
