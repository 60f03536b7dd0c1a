// Realized gains: the sales of one calendar year, investment by investment (sample files left
// out, as in Combined IRR), each sale split into the lots the worksheet of a cost-basis method
// takes its shares from, with the short- and long-term totals a tax form asks for.
//
// Each worksheet row of a sale becomes one row here, with the worksheet's shares, per-share
// basis, holding term and the lot's date. In dollars, rounded to cents:
//   the sale's proceeds   |amount|
//   the sale's gain       the gain on the worksheet's last row of the sale
//   the sale's basis      proceeds - gain (so it includes what the worksheet adds with "  *")
//   a row's proceeds      the sale's proceeds x the row's shares / the sale's shares
//   a row's basis         the row's shares x its per-share basis
//   a row's gain          its proceeds - its basis
// What rounding and a pool's leftover dollars leave over goes to the row marked "  *", else to
// the sale's last row, so that the rows add up to the sale exactly.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/investment_source.h"
#include "engine/basis_ledger.h"
#include "engine/tables.h"

namespace kestra::analysis {

struct GainsRow {
  int32_t saleDate = 0;     // stored date
  std::string description;  // the sale's 9 characters
  int32_t lotDate = 0;      // stored date of the lot the shares came from
  double shares = 0;
  double basisPerShare = 0;  // the worksheet's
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
  engine::BasisMethod method = engine::BasisMethod::kCostFifo;
  std::vector<InvestmentGains> investments;  // those with a sale in the year, in name order
  TermTotals totals;
  PortfolioProblems problems;
};

RealizedGains ComputeRealizedGains(std::span<const engine::IndexEntry> index, int year,
                                   engine::BasisMethod method, InvestmentSource& source);

// One sale's rows (the worksheet's rows of one sale, `amount` the sale's) in dollars.
std::vector<GainsRow> GainsOfSale(const std::vector<engine::BasisRow>& rows, double amount);

}  // namespace kestra::analysis
