#include "exports/beancount_export.h"

#include <algorithm>

#include "exports/export_numbers.h"
#include "exports/journal_entry.h"
#include "exports/journal_steps.h"
#include "values/dates.h"

namespace kestra::exports {

namespace {

// A beancount string: a quote and a backslash escaped.
std::string Quoted(std::string_view text) {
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

  void Write(const ExportedInvestment& investment, const std::string& commodity) {
    const InvestmentAccounts accounts(commodity);
    commodity_ = commodity;
    entries_.Use(accounts.holding);
    for (const JournalStep& step : JournalSteps(investment)) {
      const ExportedTransaction& t = *step.transaction;
      const std::string heading = values::IsoDateText(t.date) + " * " + Quoted(investment.name) +
                                  " " + Quoted(t.description);
      if (IsPriced(t)) {
        entries_.AddLine(values::IsoDateText(t.date) + " price " + commodity + " " +
                         Price(t.price));
        if (t.kind == Kind::kPrice && step.shareChange == 0) continue;
      }
      entries_.Add(heading, Postings(step, accounts),
                   "moves no shares and no money (" + std::string(KindWord(t.kind)) + ")");
    }
  }

 private:
  std::string Money(double value) const { return MoneyText(value) + " " + options_.currency; }
  std::string Price(double value) const { return PriceText(value) + " " + options_.currency; }
  std::string Shares(int64_t change) const { return ShareText(change) + " " + commodity_; }
  // Shares added at no cost, or taken from the oldest lots.
  std::string SharesAtNoCost(int64_t change) const {
    return Shares(change) + (change > 0 ? " {0 " + options_.currency + "}" : " {}");
  }

  std::vector<Posting> Postings(const JournalStep& step, const InvestmentAccounts& accounts) const {
    const ExportedTransaction& t = *step.transaction;
    const int64_t s = step.shareChange;
    const std::string& cash = options_.cashAccount;
    switch (t.kind) {
      case Kind::kPurchase:
        if (s <= 0) break;
        return {{accounts.holding, Shares(s) + " {{" + Money(t.amount) + "}}"}, {cash, ""}};
      case Kind::kCharge:
        if (s != 0) break;
        return {{accounts.charges, Money(t.amount)}, {cash, ""}};
      case Kind::kReinvestment:
        if (s <= 0) break;
        return {{accounts.holding, Shares(s) + " {" + Price(t.price) + "}"},
                {accounts.dividends, ""}};
      case Kind::kSale:
        if (s > 0) break;
        if (s == 0) return {{cash, Money(-t.amount)}, {accounts.gains, ""}};
        return {{accounts.holding, Shares(s) + " {} @ " + Price(t.price)},
                {cash, Money(-t.amount)},
                {accounts.gains, ""}};
      case Kind::kDividend:
        if (s != 0) break;
        return {{cash, Money(-t.amount)}, {accounts.dividends, ""}};
      case Kind::kSplit:
        if (t.amount != 0) break;
        if (s == 0) return {};
        if (s > 0) return {{accounts.holding, SharesAtNoCost(s)}};
        return {{accounts.holding, SharesAtNoCost(s)}, {accounts.splits, ""}};
      case Kind::kFee:
        if (s > 0) break;
        if (s == 0) return {};
        if (step.dayPrice <= 0) return {{accounts.holding, Shares(s) + " {}"}, {accounts.fees, ""}};
        return {{accounts.holding, Shares(s) + " {} @ " + Price(step.dayPrice)},
                {accounts.fees,
                 Money(static_cast<double>(-s) / static_cast<double>(kShareUnits) * step.dayPrice)},
                {accounts.gains, ""}};
      case Kind::kPrice:
      case Kind::kOther:
        break;
    }
    // Whatever the record moved, as it moved it.
    std::vector<Posting> postings;
    if (s != 0) postings.push_back({accounts.holding, SharesAtNoCost(s)});
    if (t.amount != 0) postings.push_back({cash, Money(-t.amount)});
    if (s < 0 || t.amount != 0) postings.push_back({accounts.other, ""});
    return postings;
  }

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
      options.currency + "\"\noption \"booking_method\" \"FIFO\"\n\n";
  std::string declarations;
  for (size_t i = 0; i < investments.size(); ++i) writer.Write(investments[i], commodities[i]);
  if (firstDate != 0) {
    const std::string opened = values::IsoDateText(firstDate);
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

}  // namespace kestra::exports
