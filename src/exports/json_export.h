// The investments' histories as JSON:
//
//   {"investments": [
//     {"name": "GROWTH", "description": "Growth fund", "file": "GROWTH.dat", "sample": false,
//      "transactions": [
//        {"date": "1995-01-03", "sequence": 1, "description": "Buy", "amount": 1000.0,
//         "price": 12.5, "shares": 0.0, "kind": "purchase", "balance": 80.0}, ...]}, ...]}
//
// The fields mean what they do in the CSV form (csv_export.h); "sample" marks the sample files
// that come with the program and "balance" is the listing's share balance after the transaction.
// Numbers are the stored doubles written exactly; texts are the stored code page 437 in UTF-8.
#pragma once

#include <string>
#include <vector>

#include "exports/export_history.h"

namespace kestra::exports {

std::string JsonExport(const std::vector<ExportedInvestment>& investments);

}  // namespace kestra::exports
