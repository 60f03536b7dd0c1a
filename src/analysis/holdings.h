// Holdings: every investment of the portfolio (sample files left out, as in Combined IRR) valued
// today, with the cost basis of its shares by a cost-basis method, and the portfolio's totals.
//
//   shares, value      the listing's "Value Today": the share balance at today's price (the
//                      given price, else the last non-zero share price of the file)
//   price date         today for a given price, else the date of the transaction that last
//                      carried a non-zero price
//   cost basis         the worksheet's total basis of the lots still held, by the method
//   unrealized gain    value - cost basis
//   oldest lot         the date of the earliest lot still holding shares
//   long term          the lots' shares held long term by the worksheet's rule (bought before
//                      the same day a year before today) and their part of all the lots' shares
//   rate               the listing's internal rate of return since the first transaction, as
//                      `kestra list NAME` prints it with the same price; the totals' rate is
//                      Combined IRR's
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/investment_source.h"
#include "engine/basis_ledger.h"
#include "engine/tables.h"

namespace kestra::analysis {

// An internal rate of return: a fraction a year (0.185 is 18.5 %), or the iteration's failure
// ("Overflow").
struct Rate {
  float perYear = 0;
  bool failed = false;
};

struct HoldingRow {
  std::string nameKey;      // 8 characters, as the index holds it
  std::string description;  // 52 characters
  double shares = 0;
  double price = 0;       // the price the shares are valued at; 0 when none is known
  int32_t priceDate = 0;  // stored date of that price; 0 when none is known
  double value = 0;
  // Both missing when a sale wanted more shares than the lots held: the basis is unknown.
  std::optional<double> costBasis;
  std::optional<double> unrealizedGain;
  int32_t oldestLot = 0;  // stored date; 0 when no lot holds shares
  double longTermShares = 0;
  std::optional<double> longTermPercent;  // of the lots' shares, when they hold any
  std::optional<Rate> rate;               // missing when nothing was listed
};

struct HoldingsTotals {
  double value = 0;
  double costBasis = 0;  // of the rows whose basis is known
  double unrealizedGain = 0;
  int32_t oldestLot = 0;
  std::optional<Rate> rate;  // Combined IRR's
};

struct Holdings {
  int32_t today = 0;  // stored date
  engine::BasisMethod method = engine::BasisMethod::kCostFifo;
  std::vector<HoldingRow> rows;  // in the index's name order
  HoldingsTotals totals;
  PortfolioProblems problems;
};

// The holdings of the index's investments on `today` (stored date) by `method`.
Holdings ComputeHoldings(std::span<const engine::IndexEntry> index, int32_t today,
                         engine::BasisMethod method, InvestmentSource& source);

}  // namespace kestra::analysis
