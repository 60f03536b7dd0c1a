// Income: what each investment paid out and what was paid for it, year by year, with the
// portfolio's totals of each year. Of the investment's records, by their kinds:
//
//   dividends    the money of its cash dividends received: -amount
//   reinvested   the money of its distributions reinvested in shares: price x shares, as the
//                listing values a reinvestment and the lots take it as their cost
//   charges      the money paid in service charges (their amount) plus the value of the shares
//                given up in fees (their shares at the price of their day, as gains counts a
//                fee's proceeds)
//
// Each figure is summed in whole cents (each record rounded to the cent first), so a year's
// totals are exactly the sums of its rows. A year shows the investments with a dividend, a
// reinvestment or a charge in it; without a year asked, every year that has one is shown, in
// order. A fee is valued through the lots (engine/lot_ledger.h): an investment whose lots cannot
// follow its history (a record that takes more shares than were held) is left out from the year
// of that record on, and named.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/lot_ledger.h"
#include "engine/tables.h"
#include "figures/investment_source.h"

namespace kestra::figures {

struct IncomeCents {
  engine::Cents dividends = 0;
  engine::Cents reinvested = 0;
  engine::Cents charges = 0;

  IncomeCents& operator+=(const IncomeCents& more) {
    dividends += more.dividends;
    reinvested += more.reinvested;
    charges += more.charges;
    return *this;
  }
};

struct IncomeRow {
  std::string nameKey;      // as the index holds it
  std::string description;  // as the index holds it
  IncomeCents cents;
};

struct IncomeYear {
  int year = 0;
  std::vector<IncomeRow> rows;  // in the order the investments were given
  IncomeCents totals;           // the sums of the rows
};

// An investment left out from a year on, because its lots could not follow its history.
struct IncomeLeftOut {
  int fromYear = 0;
  LotProblem problem;
};

struct Income {
  std::optional<int> year;  // the one year asked, if any
  // The years in order: the one asked (even when nothing happened in it), or every year with
  // a row.
  std::vector<IncomeYear> years;
  std::vector<IncomeLeftOut> leftOut;  // in the order the investments were given
  PortfolioProblems problems;          // problems.lots as leftOut has them
};

// The income of `investments` (each once, in the order to show them), in `year` when one is
// asked, else in every year.
Income ComputeIncome(std::span<const engine::IndexEntry> investments, std::optional<int> year,
                     InvestmentSource& source);

}  // namespace kestra::figures
