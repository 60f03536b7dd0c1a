/*
 * Writes the JSON document in pieces, an opening, one object per investment and a closing, which
 * the caller joins in order. Texts are converted from code page 437 to UTF-8 and then escaped;
 * numbers are written by nlohmann-json's dump.
 */
#include "forms/json_export.h"

#include <nlohmann/json.hpp>

#include "values/cp437.h"
#include "values/dates.h"

namespace kestra::forms {

namespace {

// One value on one line, as nlohmann-json writes it: texts escaped, doubles exactly (-0.0 kept).
template <class Value>
std::string Json(const Value& value) {
  return nlohmann::ordered_json(value).dump();
}

std::string Text(std::string_view cp437) {
  return Json(values::Cp437ToUtf8(cp437));
}

}  // namespace

std::string JsonOpening() {
  return "{\n  \"investments\": [";
}

std::string JsonInvestment(const ExportedInvestment& investment, bool first) {
  // The separator comes before each object, so no trailing comma is ever written; the caller says
  // which object is first.
  std::string out = first ? "\n" : ",\n";
  out += "    {\n      \"name\": " + Text(investment.name) +
         ",\n      \"description\": " + Text(investment.description) +
         ",\n      \"file\": " + Text(investment.fileName) +
         ",\n      \"sample\": " + (investment.sample ? "true" : "false") +
         ",\n      \"transactions\": [";
  bool firstTransaction = true;
  for (const ExportedTransaction& t : investment.transactions) {
    out += firstTransaction ? "\n" : ",\n";
    firstTransaction = false;
    // The date goes out as ISO text and the kind as its word; the other numbers go through Json.
    out += "        {\"date\": \"" + values::IsoDateText(t.date) +
           "\", \"sequence\": " + std::to_string(t.sequence) +
           ", \"description\": " + Text(t.description) + ", \"amount\": " + Json(t.amount) +
           ", \"price\": " + Json(t.price) + ", \"shares\": " + Json(t.shares) + ", \"kind\": \"" +
           std::string(KindWord(t.kind)) + "\", \"balance\": " + Json(t.balance) + "}";
  }
  // An investment with no transactions closes its list on the same line, as "[]".
  out += firstTransaction ? "]\n    }" : "\n      ]\n    }";
  return out;
}

std::string JsonClosing() {
  return "\n  ]\n}\n";
}

}  // namespace kestra::forms
