// Realized gains in three forms: a plain table for the terminal, comma-separated lines and a
// JSON document.
//
// Table: per investment its name and description, a line per lot a disposal took shares from
// (Sold, Description, Kind: sale or fee, Acquired, Shares, Basis/share, Term, Proceeds, Basis,
// Gain), then its short-term, long-term and total sums; at the end the same three sums for the
// portfolio, and a line for each investment left out because its lots could not follow its
// history. Comma-separated: a heading line, then the same lines with the investment's name
// first; the sums carry "Short-term total", "Long-term total" or "Total" as their description
// and no dates, the portfolio's sums the name "Portfolio". JSON (keys as in holdings_forms.h):
// the year, the method, each investment with its rows and sums, the portfolio's sums, and
// what was left out.
#pragma once

#include <string>

#include "figures/realized_gains.h"

namespace kestra::forms {

std::string GainsText(const figures::RealizedGains& gains);
std::string GainsCsv(const figures::RealizedGains& gains);
std::string GainsJson(const figures::RealizedGains& gains);

}  // namespace kestra::forms
