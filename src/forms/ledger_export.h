// The investments' histories as a ledger journal (ledger-cli): one commodity per investment
// (journal_names.h), held in Assets:Investments:C as kestra's lots (journal_lots.h), with money
// in the cash account and the currency. Each transaction becomes one entry, dated and headed
// with the commodity and the description, its postings those of journal_lots.h. A lot is
// written with its total cost, date and label, weighing its cost in the entry:
//   98 "C" {{980.00 USD}} [2024/01/03] (L1) @@ 980.00 USD
// so `ledger bal --basis` gives each holding's cost and Income:Gains:C the gains. Prices,
// splits and trades give price directives (P). One that moves neither shares nor money stays as
// a comment. Accounts and commodities are declared first, so `ledger --pedantic` accepts it.
#pragma once

#include <string>
#include <vector>

#include "forms/export_history.h"
#include "forms/journal_names.h"

namespace kestra::forms {

// The histories must have passed UnjournalableRecord and have lots (LotMoves).
std::string LedgerExport(const std::vector<ExportedInvestment>& investments,
                         const JournalOptions& options);

}  // namespace kestra::forms
