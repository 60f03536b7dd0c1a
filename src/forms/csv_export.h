// kestra's own CSV form of the investments' histories, which `kestra import-csv` reads back:
//
//   Investment,Date,Description,Amount,Price,Shares,Kind
//   "GROWTH",1995-01-03,"Buy",1000,12.5,0,purchase
//
// One row per live transaction, the investments in the order given and each one's transactions
// in key order. The name is the name key without trailing blanks, the description the stored
// one without trailing blanks, both quoted (a quote doubled) and in UTF-8; amount, price and
// shares are the stored values written exactly (export_numbers.h); the kind is the listing's
// (export_history.h). Lines end in "\n". The form is written an investment at a time, so an
// export of any size needs the memory of one investment.
#pragma once

#include <string>

#include "forms/export_history.h"

namespace kestra::forms {

inline constexpr const char* kCsvHeader = "Investment,Date,Description,Amount,Price,Shares,Kind";

// The heading line, then the rows of each investment.
std::string CsvOpening();
std::string CsvRows(const ExportedInvestment& investment);

}  // namespace kestra::forms
