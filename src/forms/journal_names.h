// The names the ledger and beancount journals use, chosen so that both programs accept them.
//
//   commodity   one per investment: its name with every byte but A-Z and 0-9 written "_", a
//               leading "K" when it does not start with a letter, an "X" at the end when it is a
//               single character or ends in "_", and a number at the end when another investment
//               (or the currency) already has the result. So SP_500 stays SP_500 and 1ST
//               becomes K1ST: 2-24 characters, upper case, a letter first, a letter or digit
//               last (beancount's rule); the ledger journal quotes it.
//   accounts    Assets:Investments:C (the shares), Income:Dividends:C, Income:Gains:C,
//               Expenses:Charges:C, Expenses:Fees:C, Equity:Splits:C, Equity:Other:C, where C is
//               the commodity with "_" written "-" (beancount's account names have no "_").
//   cash        the account every purchase, sale, charge and cash dividend moves money in or out
//               of: Assets:Cash unless --cash-account names another.
//   currency    USD unless --currency names another: 2-24 capital letters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/export_history.h"

namespace kestra::forms {

inline constexpr const char* kDefaultCashAccount = "Assets:Cash";
inline constexpr const char* kDefaultCurrency = "USD";

struct JournalOptions {
  std::string cashAccount = kDefaultCashAccount;
  std::string currency = kDefaultCurrency;
};

// An account both programs accept: Assets, Liabilities, Equity, Income or Expenses, then one or
// more ":"-separated parts, each a capital letter or digit followed by letters, digits or "-".
bool IsJournalAccount(std::string_view account);
// 2-24 capital letters A-Z.
bool IsCurrencyWord(std::string_view word);

// The commodity of each investment, in the order given.
std::vector<std::string> CommodityNames(const std::vector<ExportedInvestment>& investments,
                                        std::string_view currency);

// The accounts of one investment.
struct InvestmentAccounts {
  explicit InvestmentAccounts(std::string_view commodity);
  std::string holding;
  std::string dividends;
  std::string gains;
  std::string charges;
  std::string fees;
  std::string splits;
  std::string other;
};

// Text for a journal's payee or description: the stored code page 437 in UTF-8, which ledger and
// beancount read.
std::string JournalText(std::string_view text);

}  // namespace kestra::forms
