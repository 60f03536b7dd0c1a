// The investments' histories as a beancount journal: one commodity per investment
// (journal_names.h), held at cost in Assets:Investments:C as kestra's lots (journal_lots.h),
// with money in the cash account and the currency, which is the operating currency. Each
// transaction becomes one entry, the investment's name as payee and the description as
// narration, its postings those of journal_lots.h. A lot is put in with its total cost, date and
// label and taken out by its label:
//   98 C {0 # 980.00 USD, 2024-01-03, "L1"}      -100 C {"L1"}
// so beancount holds exactly kestra's lots: an account's cost is the holding's cost basis and
// Income:Gains:C the gains. Prices, splits and trades give price directives. One that moves
// neither shares nor money stays as a comment. Every account is opened on the first date.
#pragma once

#include <string>
#include <vector>

#include "forms/export_history.h"
#include "forms/journal_names.h"

namespace kestra::forms {

// The histories must have passed UnjournalableRecord and have lots (LotMoves).
std::string BeancountExport(const std::vector<ExportedInvestment>& investments,
                            const JournalOptions& options);

}  // namespace kestra::forms
