// kestra's own CSV form of the investments' histories, which `kestra import-csv` reads back:
//
//   Investment,Date,Description,Amount,Price,Shares,Kind
//   GROWTH,1995-01-03,"Buy",1000,12.5,0,purchase
//
// One row per live transaction, the investments in the order given and each one's transactions
// in key order. The name is the name key without trailing blanks; the description is the stored
// one without trailing blanks, always quoted, a quote doubled; amount, price and shares are the
// stored values written exactly (export_numbers.h); the kind is the listing's (export_history.h).
// Lines end in "\n".
#pragma once

#include <string>
#include <vector>

#include "exports/export_history.h"

namespace kestra::exports {

inline constexpr const char* kCsvHeader = "Investment,Date,Description,Amount,Price,Shares,Kind";

std::string CsvExport(const std::vector<ExportedInvestment>& investments);

}  // namespace kestra::exports
