/*
 * Checks account and currency names, and derives each investment's commodity and accounts from its
 * name. CommodityNames passes each name through CommodityOf, then appends 2, 3 and so on until the
 * result differs from the currency and from earlier investments. The order of the investments
 * therefore decides which one keeps the plain name. InvestmentAccounts builds the seven accounts
 * from one commodity.
 */
#include "forms/journal_names.h"

#include <algorithm>
#include <array>
#include <set>

#include "values/cp437.h"

namespace kestra::forms {

namespace {

bool IsCapital(char c) {
  return c >= 'A' && c <= 'Z';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return IsCapital(c) || (c >= 'a' && c <= 'z');
}

// An empty part fails, so "Assets::X" and a trailing colon are refused.
bool IsAccountPart(std::string_view part) {
  if (part.empty() || !(IsCapital(part.front()) || IsDigit(part.front()))) return false;
  return std::all_of(part.begin(), part.end(),
                     [](char c) { return IsLetter(c) || IsDigit(c) || c == '-'; });
}

// Lower-case letters become "_" too. Traces: "1ST" becomes "K1ST", "A" becomes "AX", and an empty
// name becomes "KX".
std::string CommodityOf(std::string_view name) {
  std::string commodity;
  for (const char c : name) commodity += IsCapital(c) || IsDigit(c) ? c : '_';
  if (commodity.empty() || !IsCapital(commodity.front())) commodity.insert(0, "K");
  if (commodity.size() < 2 || commodity.back() == '_') commodity += 'X';
  return commodity;
}

}  // namespace

bool IsJournalAccount(std::string_view account) {
  constexpr std::array<std::string_view, 5> kRoots = {"Assets", "Liabilities", "Equity", "Income",
                                                      "Expenses"};
  const size_t colon = account.find(':');
  // A root alone, with no colon, is refused.
  if (colon == std::string_view::npos) return false;
  if (std::find(kRoots.begin(), kRoots.end(), account.substr(0, colon)) == kRoots.end()) {
    return false;
  }
  std::string_view rest = account.substr(colon + 1);
  while (true) {
    const size_t next = rest.find(':');
    // When there is no further colon, substr with npos takes the whole rest as the last part.
    if (!IsAccountPart(rest.substr(0, next))) return false;
    if (next == std::string_view::npos) return true;
    rest = rest.substr(next + 1);
  }
}

bool IsCurrencyWord(std::string_view word) {
  return word.size() >= 2 && word.size() <= 24 && std::all_of(word.begin(), word.end(), IsCapital);
}

std::vector<std::string> CommodityNames(const std::vector<ExportedInvestment>& investments,
                                        std::string_view currency) {
  std::set<std::string> taken = {std::string(currency)};
  std::vector<std::string> names;
  for (const ExportedInvestment& investment : investments) {
    const std::string base = CommodityOf(investment.name);
    std::string commodity = base;
    // Two investments both giving GROWTH produce GROWTH and GROWTH2; a name giving USD next to
    // currency USD becomes USD2.
    for (int number = 2; taken.contains(commodity); ++number) {
      commodity = base + std::to_string(number);
    }
    taken.insert(commodity);
    names.push_back(commodity);
  }
  return names;
}

InvestmentAccounts::InvestmentAccounts(std::string_view commodity) {
  std::string part(commodity);
  // Only underscores change; the result is used as an account part.
  std::replace(part.begin(), part.end(), '_', '-');
  holding = "Assets:Investments:" + part;
  dividends = "Income:Dividends:" + part;
  gains = "Income:Gains:" + part;
  charges = "Expenses:Charges:" + part;
  fees = "Expenses:Fees:" + part;
  splits = "Equity:Splits:" + part;
  other = "Equity:Other:" + part;
}

std::string JournalText(std::string_view text) {
  return values::Cp437ToUtf8(text);
}

}  // namespace kestra::forms
