/*
 * Builds a beancount journal from the investments' histories. BeancountExport finds the earliest
 * transaction date and has one BeancountWriter turn each investment's lot moves into lines and
 * entries, all gathered in one shared JournalEntries. It then joins a fixed head of options, the
 * commodity and open declarations dated on that first date, and the entries' body. The writer
 * keeps the current investment's commodity in a member so that its lot-form callbacks can name it.
 */
#include "exports/beancount_export.h"

#include <algorithm>

#include "exports/export_numbers.h"
#include "exports/journal_entry.h"
#include "exports/journal_lots.h"
#include "values/dates.h"

namespace kestra::exports {

namespace {

// A beancount string: a quote and a backslash escaped.
std::string Quoted(std::string_view text) {
  // Text goes through JournalText first, then each quote or backslash gets a backslash before it:
  // a"b becomes "a\"b".
  std::string quoted = "\"";
  for (const char c : JournalText(text)) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

class BeancountWriter {
 public:
  BeancountWriter(const JournalOptions& options, JournalEntries& entries)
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
    // The lambdas below capture this rather than the argument, so they read the commodity from
    // this member.
    commodity_ = commodity;
    entries_.Use(accounts.holding);
    const LotForm form{
        [this](const WrittenLot& lot, bool taken) {
          // A lot with id 3 is labelled "L3", which ties a later reduction to the lot it came
          // from.
          const std::string label = "\"L" + std::to_string(lot.id) + "\"";
          // A taken lot is named only by its label inside the braces, with its shares negated; an
          // added lot carries a per-share cost of 0 and its whole cost after the #, its date and
          // its label.
          if (taken) return ShareText(-lot.millionths) + " " + commodity_ + " {" + label + "}";
          return ShareText(lot.millionths) + " " + commodity_ + " {0 # " + Money(lot.cost) + ", " +
                 values::IsoDateText(lot.date) + ", " + label + "}";
        },
        [this](engine::Cents cents) { return Money(cents); }};
    for (const LotMove& move : *moves) {
      const ExportedTransaction& t = *move.transaction;
      if (IsPriced(t)) {
        entries_.AddLine(values::IsoDateText(t.date) + " price " + commodity + " " +
                         Price(t.price));
      }
      const std::vector<Posting> postings =
          MovePostings(move, accounts, options_.cashAccount, form);
      // A price transaction that yields no postings gets no entry; any other kind is passed to Add
      // with a text naming its kind for the case that it moves nothing.
      if (t.kind == Kind::kPrice && postings.empty()) continue;
      entries_.Add(values::IsoDateText(t.date) + " * " + Quoted(investment.name) + " " +
                       Quoted(t.description),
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
  std::string commodity_;
};

}  // namespace

std::string BeancountExport(const std::vector<ExportedInvestment>& investments,
                            const JournalOptions& options) {
  const std::vector<std::string> commodities = CommodityNames(investments, options.currency);
  int32_t firstDate = 0;
  for (const ExportedInvestment& investment : investments) {
    for (const ExportedTransaction& t : investment.transactions) {
      // Zero stands for no date seen yet, so the smallest date of all transactions wins.
      if (firstDate == 0 || t.date < firstDate) firstDate = t.date;
    }
  }
  JournalEntries entries;
  entries.Use(options.cashAccount);
  BeancountWriter writer(options, entries);
  std::string head =
      "; kestra's investments as a beancount journal: one commodity per investment, its shares "
      "at\n; cost in Assets:Investments, money in " +
      options.cashAccount + " and " + options.currency + ".\n\noption \"operating_currency\" \"" +
      options.currency +
      "\"\noption \"booking_method\" \"FIFO\"\n"
      "option \"inferred_tolerance_default\" \"*:0.005\"\n\n";
  std::string declarations;
  // All investments are written before the declarations are built, because entries.accounts()
  // holds only the accounts the written entries used.
  for (size_t i = 0; i < investments.size(); ++i) writer.Write(investments[i], commodities[i]);
  // With no transactions at all there is no date to open on, so no commodity or open lines are
  // written.
  if (firstDate != 0) {
    const std::string opened = values::IsoDateText(firstDate);
    for (size_t i = 0; i < investments.size(); ++i) {
      // commodities is indexed in step with investments, one name per investment.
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

}  // namespace kestra::exports
