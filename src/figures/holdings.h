// Holdings: every investment of the portfolio (sample files left out, as in Combined IRR) valued
// on a day (today, or the day --today names), with the cost basis of its lots in money by a lot
// method (engine/lot_ledger.h), and the portfolio's totals. Only the records dated up to that
// day count.
//
//   shares           the share balance after the day's records, by the listing's rules
//   price            the price given for the day, else the price on the day: the last price
//                    recorded on or before it (the last entered on its date)
//   price date       the day for a given price, else the date of that last price
//   value            shares x price, to the cent
//   cost basis       the cost of the lots held: the money paid for their shares
//   unrealized gain  value - cost basis
//   oldest lot       the date of the earliest lot held
//   long term        the lots' shares held long term (bought before the same day a year before
//                    the day) and their part of all the shares held (a fraction)
//   rate             the listing's internal rate of return from the first transaction to the
//                    day, as `kestra list NAME --end DAY` prints it with the same price; the
//                    totals' rate is Combined IRR's over the same dates
// Money is counted in cents, so the totals are the sums of the rows as printed.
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

// An internal rate of return: a fraction a year (0.185 is 18.5 %), or the iteration's failure
// ("Overflow").
struct Rate {
  float perYear = 0;
  bool failed = false;
};

// Money figures are whole cents, held as dollars.
struct HoldingRow {
  std::string nameKey;      // 8 characters, as the index holds it
  std::string description;  // 52 characters
  double shares = 0;
  double price = 0;       // the price the shares are valued at; 0 when none is known
  int32_t priceDate = 0;  // stored date of that price; 0 when none is known
  double value = 0;
  // Both missing when the lots could not follow the history (a sale of more shares than held).
  std::optional<double> costBasis;
  std::optional<double> unrealizedGain;
  int32_t oldestLot = 0;  // stored date; 0 when no lot holds shares
  double longTermShares = 0;
  std::optional<double> longTermFraction;  // of the shares held, when there are any
  std::optional<Rate> rate;                // missing when nothing was listed
};

struct HoldingsTotals {
  double value = 0;
  double costBasis = 0;       // of the rows whose basis is known
  double unrealizedGain = 0;  // of the same rows
  int32_t oldestLot = 0;
  std::optional<Rate> rate;  // Combined IRR's
};

struct Holdings {
  int32_t today = 0;  // stored date
  engine::LotMethod method = engine::LotMethod::kFifo;
  std::vector<HoldingRow> rows;  // in the index's name order
  HoldingsTotals totals;
  PortfolioProblems problems;
};

// The holdings of the index's investments on `today` (stored date) by `method`.
Holdings ComputeHoldings(std::span<const engine::IndexEntry> index, int32_t today,
                         engine::LotMethod method, InvestmentSource& source);

}  // namespace kestra::figures
