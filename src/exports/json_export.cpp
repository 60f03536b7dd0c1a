/*
 * Builds one JSON document from the exported histories. It holds an "investments" array, and each
 * investment object carries its fields and its "transactions" array. The document is written with
 * two-space indentation and a closing newline.
 */
#include "exports/json_export.h"

#include <nlohmann/json.hpp>

#include "values/cp437.h"
#include "values/dates.h"

namespace kestra::exports {

std::string JsonExport(const std::vector<ExportedInvestment>& investments) {
  // ordered_json keeps keys in insertion order, so each object's fields come out in the order
  // written here rather than sorted.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ExportedInvestment& investment : investments) {
    nlohmann::ordered_json transactions = nlohmann::ordered_json::array();
    for (const ExportedTransaction& t : investment.transactions) {
      transactions.push_back({{"date", values::IsoDateText(t.date)},
                              {"sequence", t.sequence},
                              {"description", values::Cp437ToUtf8(t.description)},
                              {"amount", t.amount},
                              {"price", t.price},
                              {"shares", t.shares},
                              {"kind", KindWord(t.kind)},
                              {"balance", t.balance}});
    }
    // The name and description are converted from code page 437, while the file name is written as
    // stored.
    list.push_back({{"name", values::Cp437ToUtf8(investment.name)},
                    {"description", values::Cp437ToUtf8(investment.description)},
                    {"file", investment.fileName},
                    {"sample", investment.sample},
                    {"transactions", std::move(transactions)}});
  }
  const nlohmann::ordered_json document = {{"investments", std::move(list)}};
  return document.dump(2) + "\n";
}

}  // namespace kestra::exports
