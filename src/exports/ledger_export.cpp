#include "exports/ledger_export.h"

#include "exports/export_numbers.h"
#include "exports/journal_entry.h"
#include "exports/journal_steps.h"
#include "values/dates.h"

namespace kestra::exports {

namespace {

std::string LedgerDate(int32_t storedDate) {
  std::string date = values::IsoDateText(storedDate);
  date[4] = date[7] = '/';
  return date;
}

class LedgerWriter {
 public:
  LedgerWriter(const JournalOptions& options, JournalEntries& entries)
      : options_(options), entries_(entries) {}

  void Write(const ExportedInvestment& investment, const std::string& commodity) {
    const InvestmentAccounts accounts(commodity);
    quoted_ = "\"" + commodity + "\"";
    for (const JournalStep& step : JournalSteps(investment)) {
      const ExportedTransaction& t = *step.transaction;
      const std::string heading =
          LedgerDate(t.date) + " * " + commodity + " " + JournalText(t.description);
      if (IsPriced(t)) {
        entries_.AddLine("P " + LedgerDate(t.date) + " " + quoted_ + " " + Price(t.price));
        if (t.kind == Kind::kPrice && step.shareChange == 0) continue;
      }
      entries_.Add(heading, Postings(step, accounts),
                   "moves no shares and no money (" + std::string(KindWord(t.kind)) + ")");
    }
  }

 private:
  std::string Money(double value) const { return MoneyText(value) + " " + options_.currency; }
  std::string Price(double value) const { return PriceText(value) + " " + options_.currency; }
  std::string Shares(int64_t change) const { return ShareText(change) + " " + quoted_; }

  std::vector<Posting> Postings(const JournalStep& step, const InvestmentAccounts& accounts) const {
    const ExportedTransaction& t = *step.transaction;
    const int64_t s = step.shareChange;
    const std::string& cash = options_.cashAccount;
    switch (t.kind) {
      case Kind::kPurchase:
        if (s <= 0) break;
        return {{accounts.holding, Shares(s) + " @@ " + Money(t.amount)}, {cash, Money(-t.amount)}};
      case Kind::kCharge:
        if (s != 0) break;
        return {{accounts.charges, Money(t.amount)}, {cash, Money(-t.amount)}};
      case Kind::kReinvestment:
        if (s <= 0) break;
        return {{accounts.holding, Shares(s) + " @ " + Price(t.price)}, {accounts.dividends, ""}};
      case Kind::kSale:
        if (s > 0) break;
        if (s == 0) return {{cash, Money(-t.amount)}, {accounts.gains, ""}};
        return {{accounts.holding, Shares(s) + " @@ " + Money(-t.amount)},
                {cash, Money(-t.amount)}};
      case Kind::kDividend:
        if (s != 0) break;
        return {{cash, Money(-t.amount)}, {accounts.dividends, ""}};
      case Kind::kSplit:
        if (t.amount != 0) break;
        if (s == 0) return {};
        return {{accounts.holding, Shares(s)}, {accounts.splits, ""}};
      case Kind::kFee:
        if (s > 0) break;
        if (s == 0) return {};
        return {{accounts.holding,
                 Shares(s) + (step.dayPrice > 0 ? " @ " + Price(step.dayPrice) : std::string())},
                {accounts.fees, ""}};
      case Kind::kPrice:
      case Kind::kOther:
        break;
    }
    // Whatever the record moved, as it moved it.
    std::vector<Posting> postings;
    if (s != 0) postings.push_back({accounts.holding, Shares(s)});
    if (t.amount != 0) postings.push_back({cash, Money(-t.amount)});
    if (!postings.empty()) postings.push_back({accounts.other, ""});
    return postings;
  }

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
  for (size_t i = 0; i < investments.size(); ++i) {
    head += "commodity \"" + commodities[i] + "\"\n    note " +
            JournalText(investments[i].name + ": " + investments[i].description) + "\n";
    writer.Write(investments[i], commodities[i]);
  }
  for (const std::string& account : entries.accounts()) head += "account " + account + "\n";
  return head + "\n" + entries.body();
}

}  // namespace kestra::exports
