// The investments' histories as a ledger journal (ledger-cli): one commodity per investment
// (journal_names.h), held in Assets:Investments:C, with money in the cash account and the
// currency. Each transaction becomes one entry, dated and headed with the commodity and the
// description; the shares posted are those that bring the holding to the listing's balance
// (journal_steps.h):
//   purchase      the shares at their cost (@@ the amount), the amount out of cash
//   charge        the amount to Expenses:Charges:C, out of cash
//   reinvestment  the shares at the price (@), from Income:Dividends:C
//   sale          the shares out at the proceeds (@@), the proceeds into cash
//   dividend      the money into cash, from Income:Dividends:C
//   price         a price directive (P)
//   split         the shares added or taken away, against Equity:Splits:C; a price directive
//   fee           the shares out at the day's price (@), to Expenses:Fees:C
//   other         the shares it moved and the money (out of cash for an amount above 0),
//                 against Equity:Other:C
// A transaction whose shares do not move as its kind says (a purchase too small to reach a
// millionth of a share) is written as "other"; one that moves neither shares nor money stays
// as a comment. Accounts and commodities are declared first, so `ledger --pedantic` accepts it.
#pragma once

#include <string>
#include <vector>

#include "exports/export_history.h"
#include "exports/journal_names.h"

namespace kestra::exports {

// The histories must have passed UnjournalableRecord.
std::string LedgerExport(const std::vector<ExportedInvestment>& investments,
                         const JournalOptions& options);

}  // namespace kestra::exports
