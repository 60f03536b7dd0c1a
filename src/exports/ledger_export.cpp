/*
 * Writes the histories as a ledger journal. LedgerExport builds the header: the currency, then one
 * commodity with its note per investment. LedgerWriter turns each investment's lot moves into
 * entries held in a shared JournalEntries. The account declarations are appended to the header
 * only after every investment has been written, so they come from what the entries posted. Each
 * priced record also gets a P directive ahead of its entry.
 */
#include "exports/ledger_export.h"

#include "exports/export_numbers.h"
#include "exports/journal_entry.h"
#include "exports/journal_lots.h"
#include "values/dates.h"

namespace kestra::exports {

namespace {

std::string LedgerDate(int32_t storedDate) {
  std::string date = values::IsoDateText(storedDate);
  // IsoDateText gives YYYY-MM-DD, so the dashes at positions 4 and 7 become slashes: "1995-01-03"
  // becomes "1995/01/03".
  date[4] = date[7] = '/';
  return date;
}

class LedgerWriter {
 public:
  LedgerWriter(const JournalOptions& options, JournalEntries& entries)
      : options_(options), entries_(entries) {}

  // Writes an investment's entries (a note in their place when its lots cannot be worked out:
  // the export command leaves such an investment out before).
  void Write(const ExportedInvestment& investment, const std::string& commodity) {
    std::string problem;
    const std::optional<std::vector<LotMove>> moves = LotMoves(investment, problem);
    if (!moves) {
      entries_.AddLine("; " + JournalText(problem));
      return;
    }
    const InvestmentAccounts accounts(commodity);
    // quoted_ is a member because the lot-form lambda reads it, so it must be set before
    // MovePostings calls the form.
    quoted_ = "\"" + commodity + "\"";
    // A lot with its cost, date and label; its cost is what it weighs in the entry.
    const LotForm form{[this](const WrittenLot& lot, bool taken) {
                         // A taken lot is written with negative shares, and the lot's cost appears
                         // both as its cost annotation and as its total price, so the posting
                         // weighs exactly that cost.
                         return ShareText(taken ? -lot.millionths : lot.millionths) + " " +
                                quoted_ + " {{" + Money(lot.cost) + "}} [" + LedgerDate(lot.date) +
                                "] (L" + std::to_string(lot.id) + ") @@ " + Money(lot.cost);
                       },
                       [this](engine::Cents cents) { return Money(cents); }};
    for (const LotMove& move : *moves) {
      const ExportedTransaction& t = *move.transaction;
      if (IsPriced(t)) {
        entries_.AddLine("P " + LedgerDate(t.date) + " " + quoted_ + " " + Price(t.price));
      }
      const std::vector<Posting> postings =
          MovePostings(move, accounts, options_.cashAccount, form);
      // A price record that posts nothing already got its P directive, so no entry is added for
      // it.
      if (t.kind == Kind::kPrice && postings.empty()) continue;
      entries_.Add(LedgerDate(t.date) + " * " + commodity + " " + JournalText(t.description),
                   postings,
                   "moves no shares and no money (" + std::string(KindWord(t.kind)) + ")");
    }
  }

 private:
  std::string Money(engine::Cents cents) const {
    return CentsText(cents) + " " + options_.currency;
  }
  std::string Price(double value) const { return PriceText(value) + " " + options_.currency; }

  const JournalOptions& options_;
  JournalEntries& entries_;
  std::string quoted_;
};

}  // namespace

std::string LedgerExport(const std::vector<ExportedInvestment>& investments,
                         const JournalOptions& options) {
  const std::vector<std::string> commodities = CommodityNames(investments, options.currency);
  JournalEntries entries;
  LedgerWriter writer(options, entries);
  std::string head =
      "; kestra's investments as a ledger journal: one commodity per investment, its shares in\n"
      "; Assets:Investments, money in " +
      options.cashAccount + " and " + options.currency + ".\n\ncommodity " + options.currency +
      "\n";
  // commodities is indexed in step with investments, so CommodityNames must give one name per
  // investment, in the same order.
  for (size_t i = 0; i < investments.size(); ++i) {
    head += "commodity \"" + commodities[i] + "\"\n    note " +
            JournalText(investments[i].name + ": " + investments[i].description) + "\n";
    writer.Write(investments[i], commodities[i]);
  }
  for (const std::string& account : entries.accounts()) head += "account " + account + "\n";
  return head + "\n" + entries.body();
}

}  // namespace kestra::exports
