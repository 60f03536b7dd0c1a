// The basis ledger of one investment run over all its transactions, as the worksheet runs it,
// for the analyses that need its rows or its remaining basis.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/basis_ledger.h"
#include "engine/investment_reading.h"
#include "values/result.h"

namespace kestra::analysis {

// The last non-zero share price of an investment and the date of its transaction.
struct LastPrice {
  double price = 0;
  int32_t date = 0;  // 0: no price
};

// Every transaction of `investment` in key order through `ledger` (until a sale the lots cannot
// match), each call's rows handed to `rows` with the sale's amount as the worksheet read it.
// Gives the last price seen, or the failure to read a record.
Result<LastPrice> RunLedger(
    const engine::InvestmentReading& investment, engine::BasisLedger& ledger,
    const std::function<void(const std::vector<engine::BasisRow>& rows, double amount)>& rows);

}  // namespace kestra::analysis
