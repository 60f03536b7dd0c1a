/*
 * Builds the ledger journal as a head of declarations followed by the entries' body. Commodities
 * are chosen once for all investments. Each investment's entries go into one shared JournalEntries
 * through the lambdas of LedgerForm. Accounts are declared only after every investment has been
 * added, because only then does JournalEntries hold every account used.
 */
#include "forms/ledger_export.h"

#include "forms/export_numbers.h"
#include "forms/journal_entry.h"
#include "forms/journal_lots.h"
#include "values/dates.h"

namespace kestra::forms {

namespace {

std::string LedgerDate(int32_t storedDate) {
  std::string date = values::IsoDateText(storedDate);
  // IsoDateText gives YYYY-MM-DD, so positions 4 and 7 are the dashes: 2024-01-03 becomes
  // 2024/01/03.
  date[4] = date[7] = '/';
  return date;
}

// An investment's entries as ledger writes them: its commodity quoted, each lot with its cost
// (what it weighs in the entry), date and label.
JournalForm LedgerForm(const std::string& commodity, const std::string& currency) {
  const std::string quoted = "\"" + commodity + "\"";
  const auto money = [currency](engine::Cents cents) { return CentsText(cents) + " " + currency; };
  // A taken lot's shares are negated; {{}} and @@ both carry the lot's total cost, so the lot
  // weighs exactly its cost in the entry.
  return {{[quoted, money](const WrittenLot& lot, bool taken) {
             return ShareText(taken ? -lot.millionths : lot.millionths) + " " + quoted + " {{" +
                    money(lot.cost) + "}} [" + LedgerDate(lot.date) + "] (L" +
                    std::to_string(lot.id) + ") @@ " + money(lot.cost);
           },
           money},
          [quoted, currency](const ExportedTransaction& t) {
            return "P " + LedgerDate(t.date) + " " + quoted + " " + PriceText(t.price) + " " +
                   currency;
          },
          [commodity](const ExportedTransaction& t) {
            // The heading uses the bare commodity; postings and directives quote it.
            return LedgerDate(t.date) + " * " + commodity + " " + JournalText(t.description);
          }};
}

}  // namespace

std::string LedgerExport(const std::vector<ExportedInvestment>& investments,
                         const JournalOptions& options) {
  const std::vector<std::string> commodities = CommodityNames(investments, options.currency);
  JournalEntries entries;
  std::string head =
      "; kestra's investments as a ledger journal: one commodity per investment, its shares in\n"
      "; Assets:Investments, money in " +
      options.cashAccount + " and " + options.currency + ".\n\ncommodity " + options.currency +
      "\n";
  for (size_t i = 0; i < investments.size(); ++i) {
    head += "commodity \"" + commodities[i] + "\"\n    note " +
            JournalText(investments[i].name + ": " + investments[i].description) + "\n";
    (void)AddInvestmentEntries(investments[i], InvestmentAccounts(commodities[i]),
                               options.cashAccount, LedgerForm(commodities[i], options.currency),
                               entries);
  }
  // The accounts are declared after the loop, once all entries are known.
  for (const std::string& account : entries.accounts()) head += "account " + account + "\n";
  return head + "\n" + entries.body();
}

}  // namespace kestra::forms
