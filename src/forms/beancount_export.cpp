/*
 * Builds the beancount journal as one string: a comment and option heading, then commodity and
 * open directives dated on the earliest transaction, then the entries. The shared journal code
 * (AddInvestmentEntries, JournalEntries) produces the postings, and BeancountForm supplies this
 * format's wording for a lot, an amount of money, a price directive and an entry's header line.
 * The declarations are built after all entries, because only then does JournalEntries know every
 * account the entries used.
 */
#include "forms/beancount_export.h"

#include <algorithm>

#include "forms/export_numbers.h"
#include "forms/journal_entry.h"
#include "forms/journal_lots.h"
#include "values/dates.h"

namespace kestra::forms {

namespace {

// A beancount string: a quote and a backslash escaped.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  // The text goes through JournalText first; only then are quotes and backslashes escaped.
  for (const char c : JournalText(text)) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// An investment's entries as beancount writes them: each lot put in with its cost, date and
// label, taken out by its label; the entries headed by the investment's name.
JournalForm BeancountForm(const ExportedInvestment& investment, const std::string& commodity,
                          const std::string& currency) {
  const auto money = [currency](engine::Cents cents) { return CentsText(cents) + " " + currency; };
  return {{[commodity, money](const WrittenLot& lot, bool taken) {
             // The label comes from the lot's id; lot 1 gives "L1", and that shared label pairs a
             // take-out with its put-in.
             const std::string label = "\"L" + std::to_string(lot.id) + "\"";
             // A take-out names only the label, with the shares negated.
             if (taken) return ShareText(-lot.millionths) + " " + commodity + " {" + label + "}";
             // A put-in gives 0 per unit and the lot's total cost after "#", plus its date and
             // label.
             return ShareText(lot.millionths) + " " + commodity + " {0 # " + money(lot.cost) +
                    ", " + values::IsoDateText(lot.date) + ", " + label + "}";
           },
           money},
          [commodity, currency](const ExportedTransaction& t) {
            return values::IsoDateText(t.date) + " price " + commodity + " " + PriceText(t.price) +
                   " " + currency;
          },
          [&investment](const ExportedTransaction& t) {
            return values::IsoDateText(t.date) + " * " + Quoted(investment.name) + " " +
                   Quoted(t.description);
          }};
}

}  // namespace

std::string BeancountExport(const std::vector<ExportedInvestment>& investments,
                            const JournalOptions& options) {
  const std::vector<std::string> commodities = CommodityNames(investments, options.currency);
  // 0 means that no transaction has been seen yet; the loop keeps the earliest stored date across
  // all investments.
  int32_t firstDate = 0;
  for (const ExportedInvestment& investment : investments) {
    for (const ExportedTransaction& t : investment.transactions) {
      if (firstDate == 0 || t.date < firstDate) firstDate = t.date;
    }
  }
  JournalEntries entries;
  // The cash account is always opened, even when no investment produced entries.
  entries.Use(options.cashAccount);
  std::string head =
      "; kestra's investments as a beancount journal: one commodity per investment, its shares "
      "at\n; cost in Assets:Investments, money in " +
      options.cashAccount + " and " + options.currency + ".\n\noption \"operating_currency\" \"" +
      options.currency +
      "\"\noption \"booking_method\" \"FIFO\"\n"
      "option \"inferred_tolerance_default\" \"*:0.005\"\n\n";
  std::string declarations;
  for (size_t i = 0; i < investments.size(); ++i) {
    const InvestmentAccounts accounts(commodities[i]);
    if (AddInvestmentEntries(investments[i], accounts, options.cashAccount,
                             BeancountForm(investments[i], commodities[i], options.currency),
                             entries)) {
      // An investment's holding account is opened only when AddInvestmentEntries reports that it
      // wrote entries.
      entries.Use(accounts.holding);
    }
  }
  // With no transactions anywhere there is no date to open on, so no commodity or open directive
  // is written.
  if (firstDate != 0) {
    const std::string opened = values::IsoDateText(firstDate);
    // Every investment gets a commodity directive, whether or not it produced entries.
    for (size_t i = 0; i < investments.size(); ++i) {
      declarations += opened + " commodity " + commodities[i] + "\n  name: " +
                      Quoted(investments[i].name + ": " + investments[i].description) + "\n";
    }
    for (const std::string& account : entries.accounts()) {
      declarations.append(opened).append(" open ").append(account).append("\n");
    }
    declarations += "\n";
  }
  return head + declarations + entries.body();
}

}  // namespace kestra::forms
