// The holdings table in its three forms: a plain table for the terminal, comma-separated lines
// (a heading line, a line per investment, a "Total" line) and a JSON document. Names are the
// investments' names without trailing blanks.
//
// Table columns: Name, Shares, Price, Price date, Value, Cost basis, Unrealized, Oldest lot,
// LT % (the part of the lots' shares held long term), IRR (the listing's internal rate of
// return, a fraction a year as the listing prints it; "Overflow" when its iteration fails). A
// figure that is not known shows "-"; a cost basis the lots cannot give (a sale of more shares than
// they held) shows "n/a" and is left out of the totals.
#pragma once

#include <string>

#include "analysis/holdings.h"

namespace kestra::writers {

std::string HoldingsText(const analysis::Holdings& holdings);
std::string HoldingsCsv(const analysis::Holdings& holdings);
std::string HoldingsJson(const analysis::Holdings& holdings);

}  // namespace kestra::writers
