// The rules the exports are written by: the kind of a record, the journals' names, and the share
// counts in millionths.
#include "forms/journal_names.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "forms/export_history.h"
#include "forms/export_numbers.h"

namespace kestra::forms {
namespace {

// Each case pairs a description, amount, price and shares with the kind word it must get. A
// description holding "split" in any letter case makes a split even with an amount of 100, while
// "Spl it" does not match and falls back to what its fields make, a price.
TEST(ExportKinds, FollowTheListingsRules) {
  struct Case {
    const char* description;
    double amount, price, shares;
    const char* kind;
  };
  // A NaN amount checks that a field which is not a number gives "other" rather than any kind.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {"Buy", 100, 10, 0, "purchase"}, {"Buy", 100, 10, 7, "purchase"},
      {"Fee", 25, 0, 0, "charge"},     {"Reinv", 0, 10, 1.5, "reinvestment"},
      {"Sale", -100, 10, 10, "sale"},  {"Div", -5, 0, 0, "dividend"},
      {"Price", 0, 10, 0, "price"},    {"2:1 Split", 0, 5, 20, "split"},
      {"sPlIt", 100, 10, 0, "split"},  {"Fee", 0, 0, -0.5, "fee"},
      {"Odd", 25, 0, 1, "other"},      {"Odd", 0, 0, 1, "other"},
      {"Odd", 0, 10, -1, "other"},     {"Odd", -5, 0, 1, "other"},
      {"Odd", -5, 10, -1, "other"},    {"Odd", 100, -10, 0, "other"},
      {"Nothing", 0, 0, 0, "other"},   {"Nan", nan, 10, 0, "other"},
      {"Spl it", 0, 10, 0, "price"},
  };
  // The trace prints all four fields so a failing case can be told apart from the many similar
  // "Odd" rows.
  for (const Case& c : cases) {
    EXPECT_EQ(KindWord(KindOf(c.description, c.amount, c.price, c.shares)), c.kind)
        << c.description << " " << c.amount << " " << c.price << " " << c.shares;
  }
}

// The expected names keep the input order and show each rule. A character outside the allowed set
// becomes "_", so "A-B" and "A$B" both become A_B and take 2 and 3 after the first one. A leading
// digit or "_" or a non-ASCII byte gets a "K" in front. "X" and "FUND_" get an "X" appended. The
// currency's own name gets a 2.
TEST(JournalNames, CommoditiesAreValidDistinctAndNeverTheCurrency) {
  std::vector<ExportedInvestment> investments;
  for (const char* name :
       {"SP_500", "GROWTH", "1ST", "A-B", "A_B", "A$B", "X", "FUND_", "USD", "_", "\x81LAN"}) {
    investments.push_back({name, "", "", false, {}});
  }
  EXPECT_EQ(CommodityNames(investments, "USD"),
            (std::vector<std::string>{"SP_500", "GROWTH", "K1ST", "A_B", "A_B2", "A_B3", "XX",
                                      "FUND_X", "USD2", "K_X", "K_LAN"}));
  // The account names turn the commodity's underscores into hyphens: A_B2 gives A-B2 and SP_500
  // gives SP-500.
  EXPECT_EQ(InvestmentAccounts("A_B2").holding, "Assets:Investments:A-B2");
  EXPECT_EQ(InvestmentAccounts("SP_500").dividends, "Income:Dividends:SP-500");
}

// An account needs one of the five top names and at least one part after a colon, and each part
// must start with a capital or a digit ("Expenses:9to5" passes). Lower-case starts, spaces,
// underscores, empty parts and a trailing colon are refused.
TEST(JournalNames, AccountsAndCurrencies) {
  for (const char* good : {"Assets:Cash", "Assets:Bank:Checking", "Liabilities:Card-2",
                           "Equity:Opening", "Income:X", "Expenses:9to5"}) {
    EXPECT_TRUE(IsJournalAccount(good)) << good;
  }
  for (const char* bad : {"Cash", "Assets", "Assets:", "Assets:cash", "Assets:My Cash",
                          "Assets:my_cash", "Assets::Cash", "Money:Cash", "Assets:Cash:"}) {
    EXPECT_FALSE(IsJournalAccount(bad)) << bad;
  }
  // Two capitals pass while a single letter, lower case, "$", the empty word and 25 letters fail.
  EXPECT_TRUE(IsCurrencyWord("USD"));
  EXPECT_TRUE(IsCurrencyWord("EU"));
  for (const char* bad : {"U", "usd", "US$", "", "ABCDEFGHIJKLMNOPQRSTUVWXY"}) {
    EXPECT_FALSE(IsCurrencyWord(bad)) << bad;
  }
}

// ShareText reads a count of millionths: 12500000 gives "12.5" with its trailing zeros dropped,
// and a whole count is shown without a point. The int64 minimum keeps its sign and six decimals.
// PlainText never uses an exponent and writes -0 as "0". ShortestText writes the shortest digits
// that read back to the same double, exponent included.
TEST(ExportNumbers, SharesInMillionthsAndPlainDecimals) {
  EXPECT_EQ(ShareText(12500000), "12.5");
  EXPECT_EQ(ShareText(-1), "-0.000001");
  EXPECT_EQ(ShareText(3000000), "3");
  EXPECT_EQ(ShareText(0), "0");
  EXPECT_EQ(ShareText(std::numeric_limits<int64_t>::min()), "-9223372036854.775808");
  EXPECT_EQ(PlainText(1e-05), "0.00001");
  EXPECT_EQ(PlainText(-0.0), "0");
  EXPECT_EQ(PlainText(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(ShortestText(1e-05), "1e-05");
  EXPECT_EQ(ShortestText(24.240000000000002), "24.240000000000002");
}

}  // namespace
}  // namespace kestra::forms
