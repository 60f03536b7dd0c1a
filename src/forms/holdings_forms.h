// The holdings table in its three forms: a plain table for the terminal, comma-separated lines
// (a heading line, a line per investment, a "Total" line) and a JSON document. Names are the
// investments' names without trailing blanks.
//
// Table columns: Name, Shares, Price, Price date, Value, Cost basis, Unrealized, Oldest lot,
// LT % (the part of the shares held long term), IRR (the listing's internal rate of return a
// year; "Overflow" when its iteration fails). Rates and parts are percentages with two decimals
// in the table and fractions in the comma-separated lines and in JSON. A figure that is not
// known shows "-"; a cost basis the lots cannot give (a sale of more shares than were held)
// shows "n/a" and is left out of the totals.
//
// JSON, as every newer document: keys in camelCase, an investment named by "name" (its name)
// and "description", dates as "YYYY-MM-DD" or null, money to the cent, rates as fractions.
#pragma once

#include <string>

#include "figures/holdings.h"

namespace kestra::forms {

std::string HoldingsText(const figures::Holdings& holdings);
std::string HoldingsCsv(const figures::Holdings& holdings);
std::string HoldingsJson(const figures::Holdings& holdings);

// The method as a heading names it: FIFO, LIFO, HIFO, average cost.
std::string LotMethodTitle(engine::LotMethod method);

// Why an investment's lots could not follow its history, in words, naming it and the record:
// `FUND: the record "SALE" of 1995-02-01 takes 20.000 shares where 10.000 are held`.
std::string LotProblemText(const figures::LotProblem& problem);

}  // namespace kestra::forms
