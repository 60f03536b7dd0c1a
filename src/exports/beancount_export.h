// The investments' histories as a beancount journal: one commodity per investment
// (journal_names.h), held at cost in Assets:Investments:C, with money in the cash account and
// the currency, which is the operating currency. Lots are reduced first in, first out
// (option "booking_method" "FIFO"), so a sale or a fee takes its shares from the oldest lots.
// Each transaction becomes one entry, the investment's name as payee and the description as
// narration; the shares posted are those that bring the holding to the listing's balance
// (journal_steps.h):
//   purchase      the shares at a total cost of the amount ({{amount}}), the money out of cash
//   charge        the amount to Expenses:Charges:C, out of cash
//   reinvestment  the shares at the price ({price}), from Income:Dividends:C
//   sale          the shares out of their lots ({} @ price), the proceeds into cash, the gain
//                 to Income:Gains:C
//   dividend      the money into cash, from Income:Dividends:C
//   price         a price directive
//   split         shares added at no cost ({0}), or taken from the oldest lots against
//                 Equity:Splits:C; a price directive
//   fee           the shares out of their lots at the day's price to Expenses:Fees:C, the gain
//                 or loss on them to Income:Gains:C
//   other         the shares it moved (added at no cost) and the money (out of cash for an
//                 amount above 0), against Equity:Other:C
// A transaction whose shares do not move as its kind says is written as "other"; one that moves
// neither shares nor money stays as a comment. Every account is opened on the first date.
#pragma once

#include <string>
#include <vector>

#include "exports/export_history.h"
#include "exports/journal_names.h"

namespace kestra::exports {

// The histories must have passed UnjournalableRecord.
std::string BeancountExport(const std::vector<ExportedInvestment>& investments,
                            const JournalOptions& options);

}  // namespace kestra::exports
