// Realized gains: the disposals of one calendar year, investment by investment (sample files
// left out, as in Combined IRR), each split into the lots it took its shares from by a lot
// method (engine/lot_ledger.h), with the short- and long-term totals a tax form asks for.
//
// A disposal is a sale, or a fee paid in shares (its own row: the shares leave the lots as if
// sold at the price of its day). Each lot a disposal takes shares from gives one row, in money
// counted in cents:
//   proceeds   a sale's money shared among its lots by shares (a fee's: its shares at the
//              day's price), the rest of the cent to the last lot
//   basis      the cost of the shares taken from the lot
//   gain       proceeds - basis
//   term       long when the lot was bought before the same day a year before the disposal
// The rows of a disposal add up to it exactly, and every total is the sum of its rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/lot_ledger.h"
#include "engine/tables.h"
#include "engine/transaction_kind.h"
#include "figures/investment_source.h"

namespace kestra::figures {

// Money figures are whole cents, held as dollars.
struct GainsRow {
  int32_t saleDate = 0;     // stored date
  std::string description;  // the disposal's 9 characters
  engine::TransactionKind kind = engine::TransactionKind::kSale;
  int32_t lotDate = 0;  // stored date of the lot the shares came from
  double shares = 0;
  double basisPerShare = 0;  // basis / shares, for reading (not rounded)
  bool longTerm = false;
  double proceeds = 0;
  double basis = 0;
  double gain = 0;
};

struct GainsTotals {
  double proceeds = 0;
  double basis = 0;
  double gain = 0;
};

struct TermTotals {
  GainsTotals shortTerm;
  GainsTotals longTerm;
  GainsTotals all;
};

struct InvestmentGains {
  std::string nameKey;
  std::string description;
  std::vector<GainsRow> rows;
  TermTotals totals;
};

struct RealizedGains {
  int year = 0;
  engine::LotMethod method = engine::LotMethod::kFifo;
  // Those with a disposal in the year, in name order; an investment whose lots could not
  // follow its history (problems.lots) is left out whole.
  std::vector<InvestmentGains> investments;
  TermTotals totals;
  PortfolioProblems problems;
};

RealizedGains ComputeRealizedGains(std::span<const engine::IndexEntry> index, int year,
                                   engine::LotMethod method, InvestmentSource& source);

}  // namespace kestra::figures
