// Income in three forms: a plain table for the terminal, comma-separated lines and a JSON
// document. Money is in dollars to the cent; charges are the money paid, as positive figures.
//
// Table: under its heading, each year: the year, then a line per investment (Name, Dividends,
// Reinvested, Charges) and the year's "Total" line; a line for each investment left out from a
// year on; "No dividends, reinvestments or charges" when there are none. Comma-separated: a
// heading line, then a line per investment and year with the year first, and each year's
// "Total". JSON (keys as in holdings_forms.h): the year asked (or null), each year with its
// investments and totals, and what was left out. The texts leave in UTF-8 in the comma-separated
// lines and in JSON.
#pragma once

#include <string>

#include "figures/income.h"

namespace kestra::forms {

std::string IncomeText(const figures::Income& income);
std::string IncomeCsv(const figures::Income& income);
std::string IncomeJson(const figures::Income& income);

}  // namespace kestra::forms
