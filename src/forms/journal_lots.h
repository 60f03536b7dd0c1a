// The lots of an investment as the journals post them: the engine's lot ledger (first in, first
// out, the method `holdings` and `gains` take by default) walked over the history, and for each
// transaction the lots it changed. A journal takes a changed lot out whole, as it last wrote it,
// and puts it back as it is now (a split restates its shares, a sale or a fee in shares leaves
// the rest of it); a new lot is put in. Each lot is written with its cost in cents, its date and
// its label ("L" and its number), so the peers hold exactly kestra's lots:
//
//   the cost of an account   = holdings --method fifo's cost basis
//   Income:Gains of a year   = - gains --year's gain (cost - proceeds of each disposal)
//
// Shares are written in millionths of a share; a lot that rounds to none is not written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/lot_ledger.h"
#include "forms/export_history.h"
#include "forms/journal_entry.h"
#include "forms/journal_names.h"
#include "values/result.h"

namespace kestra::forms {

// A lot as a journal writes it.
struct WrittenLot {
  int64_t id = 0;
  int64_t millionths = 0;  // shares
  engine::Cents cost = 0;
  int32_t date = 0;  // stored date of the acquisition
};

struct LotMove {
  const ExportedTransaction* transaction = nullptr;
  std::vector<WrittenLot> taken;   // lots as written before, taken out whole
  std::vector<WrittenLot> placed;  // lots as they are now, put in
  bool disposal = false;           // shares left the lots: a sale, a fee in shares ...
  engine::Cents proceeds = 0;      // a disposal's: the money of a sale, else its shares' worth
  engine::Cents cost = 0;          // a disposal's: the cost of the shares that left
  double dayPrice = 0;             // the share price at the end of the transaction's day
};

// Why an investment's lots cannot be worked out: a record takes more shares than are held.
struct LotRefusal {
  std::string why;  // as the export names it, "... on 2024-01-02 ..."
};

// The moves of every transaction in order, or why the lots cannot be worked out.
Result<std::vector<LotMove>, LotRefusal> LotMoves(const ExportedInvestment& investment);

// A record whose price is the share's price that day (a price update, a split, a trade): the
// journals write it as a price directive as well.
bool IsPriced(const ExportedTransaction& t);

// Why a history cannot be written as a journal, if it cannot: a share balance that is not a
// number or beyond what a journal's millionths can count (the transactions themselves were
// checked by LeaveOutUnwritable).
std::optional<std::string> UnjournalableRecord(const ExportedInvestment& investment);

// Cents as a journal writes money: "1552.48", "-0.10".
std::string CentsText(engine::Cents cents);

// How a journal writes a lot taken out (`taken`) or put in, and an amount of money.
struct LotForm {
  std::function<std::string(const WrittenLot& lot, bool taken)> lot;
  std::function<std::string(engine::Cents cents)> money;
};

// The postings of a move, the same in both journals:
//   the lots taken out and put in (their cost: the shares' money in and out of the holding)
//   purchase         cash - amount
//   charge           Expenses:Charges + amount, cash - amount
//   reinvestment     Income:Dividends (what balances)
//   dividend         cash + money received, Income:Dividends (what balances)
//   disposal         proceeds: cash for a sale, else Expenses:Fees (a fee in shares),
//                    Equity:Splits (a split to nothing), Equity:Other; Income:Gains cost - proceeds
//   other            cash - amount, Equity:Other (what balances)
// Nothing for a move that changes no lot and moves no money.
std::vector<Posting> MovePostings(const LotMove& move, const InvestmentAccounts& accounts,
                                  const std::string& cashAccount, const LotForm& form);

// How a journal writes an investment's entries: its lots and money, the price directive of a
// priced transaction and the heading line of an entry.
struct JournalForm {
  LotForm lots;
  std::function<std::string(const ExportedTransaction& t)> priceLine;
  std::function<std::string(const ExportedTransaction& t)> heading;
};

// Writes an investment's entries, a transaction's postings by MovePostings; false, with a note
// in their place, when its lots cannot be worked out (the export command leaves such an
// investment out before).
bool AddInvestmentEntries(const ExportedInvestment& investment, const InvestmentAccounts& accounts,
                          const std::string& cashAccount, const JournalForm& form,
                          JournalEntries& entries);

}  // namespace kestra::forms
