// The lines of the Change list: one 64-column line per transaction, under a column header.
//
//   columns  1-10  the date as MM-DD-YYYY (a blank for a one-digit month's leading digit)
//           14-22  the description
//           26-36  the amount, 2 decimals       right-aligned in 11 columns each; every number
//           40-50  the price, 2 decimals        rounded with RoundTo (halves up), in plain text
//           54-64  the shares, 3 decimals       without a leading zero (.50), zero padded
#pragma once

#include <string>
#include <string_view>

#include "records/record_layouts.h"

namespace kestra::transaction_entry {

inline constexpr int kChangeLineLength = 64;
inline constexpr std::string_view kChangeListHeader =
    "     Date      Desc             Amount         Price        Shares";

// A number of the list: rounded to `decimals` halves up, its plain text without the sign
// position, with a point and exactly `decimals` digits after it (1234.5 -> "1234.50",
// 0.5 -> ".50", 0 -> "0.00", -25 -> "-25.00").
std::string ChangeListNumber(double x, int decimals);

// The list line of a transaction.
std::string ChangeListLine(const records::TransactionRecord& transaction);

}  // namespace kestra::transaction_entry
