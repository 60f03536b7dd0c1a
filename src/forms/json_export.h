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
// Numbers are the stored doubles written exactly (always with a point or an exponent, so -0.0
// stays itself); texts are the stored code page 437 in UTF-8. The document is written an
// investment at a time, one transaction a line, so an export of any size needs the memory of
// one investment.
#pragma once

#include <string>

#include "forms/export_history.h"

namespace kestra::forms {

// The document's opening, each investment's object (`first`: the first of the list), and its
// closing.
std::string JsonOpening();
std::string JsonInvestment(const ExportedInvestment& investment, bool first);
std::string JsonClosing();

}  // namespace kestra::forms
