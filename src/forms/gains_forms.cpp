/*
 * Writes a year's realized gains as a terminal table, comma-separated lines and a JSON document,
 * each walking the same RealizedGains: its investments, each with its rows and its short-term,
 * long-term and total sums, then the portfolio's sums and the lot problems. The table and CSV
 * forms share the row order and the three-line sum layout through SumLines, SumCells and CsvSums.
 * Only the table and JSON write the lot problems. JSON keeps its keys in insertion order through
 * ordered_json and converts the stored CP437 texts to UTF-8.
 */
#include "forms/gains_forms.h"

#include <array>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/transaction_kind.h"
#include "forms/holdings_forms.h"
#include "forms/plain_cells.h"
#include "values/cp437.h"
#include "values/text.h"

namespace kestra::forms {

namespace {

using figures::GainsRow;
using figures::GainsTotals;
using figures::TermTotals;

constexpr std::string_view kLong = "Long";
constexpr std::string_view kShort = "Short";

using Column = TableColumn;
// Every cell list passed to TableLine below holds ten entries in this column order; a sum line
// leaves all but Description and the three money columns blank.
constexpr std::array<Column, 10> kColumns = {{
    {"Sold", 10, true},
    {"Description", 16, true},
    {"Kind", 5, true},
    {"Acquired", 10, true},
    {"Shares", 13},
    {"Basis/share", 11},
    {"Term", 5, true},
    {"Proceeds", 15},
    {"Basis", 15},
    {"Gain", 15},
}};

// Joins the cells with two blanks between columns, where the holdings table passes no separator.
std::string TableLine(const std::vector<std::string>& cells) {
  return forms::TableLine(kColumns, cells, "  ");
}

std::string SumLines(const TermTotals& totals) {
  const auto sum = [](std::string_view title, const GainsTotals& t) {
    return TableLine({"", std::string(title), "", "", "", "", "", Grouped(t.proceeds, 2),
                      Grouped(t.basis, 2), Grouped(t.gain, 2)});
  };
  return sum("Short-term total", totals.shortTerm) + sum("Long-term total", totals.longTerm) +
         sum("Total", totals.all);
}

// Eleven cells, one per CSV heading. A blank cell is quoted or plain as the same column is in a
// row (Kind and Term quoted), so sum lines keep each column's form.
std::vector<CsvCell> SumCells(std::string_view name, std::string_view title, const GainsTotals& t) {
  return {Quoted(name),
          Plain(""),
          Quoted(title),
          Quoted(""),
          Plain(""),
          Plain(""),
          Plain(""),
          Quoted(""),
          Plain(Fixed(t.proceeds, 2)),
          Plain(Fixed(t.basis, 2)),
          Plain(Fixed(t.gain, 2))};
}

std::string CsvSums(std::string_view name, const TermTotals& totals) {
  return CsvLine(SumCells(name, "Short-term total", totals.shortTerm)) +
         CsvLine(SumCells(name, "Long-term total", totals.longTerm)) +
         CsvLine(SumCells(name, "Total", totals.all));
}

// A disposal's kind as its row shows it: a sale, a fee in shares, or what else took shares.
std::string KindCell(engine::TransactionKind kind) {
  // KindWord gives the same word the listing uses for the kind.
  return std::string(engine::KindWord(kind));
}

// The basis a share is shown for reading; the basis itself is exact to the cent.
constexpr int kPerShareDecimals = 4;

}  // namespace

std::string GainsText(const figures::RealizedGains& gains) {
  std::string text = "Realized gains of " + std::to_string(gains.year) + ", cost basis by " +
                     LotMethodTitle(gains.method);
  text += kLineEnd;
  std::vector<std::string> titles;
  for (const Column& column : kColumns) titles.emplace_back(column.title);
  for (const figures::InvestmentGains& investment : gains.investments) {
    text += kLineEnd;
    // The name key is padded to ten characters before the description, and the trim removes the
    // blanks left when the description is empty.
    text += values::TrimRight(values::Padded(investment.nameKey, 10) + investment.description);
    text += kLineEnd;
    text += TableLine(titles);
    for (const GainsRow& row : investment.rows) {
      text += TableLine({IsoDate(row.saleDate), values::TrimRight(row.description),
                         KindCell(row.kind), IsoDate(row.lotDate), Grouped(row.shares, 3),
                         Grouped(row.basisPerShare, kPerShareDecimals),
                         std::string(row.longTerm ? kLong : kShort), Grouped(row.proceeds, 2),
                         Grouped(row.basis, 2), Grouped(row.gain, 2)});
    }
    text += SumLines(investment.totals);
  }
  text += kLineEnd;
  // The "No sales" line appears only when there are neither investments nor lot problems; when
  // investments were left out, the "Left out" lines say why instead.
  if (gains.investments.empty() && gains.problems.lots.empty()) {
    text += "No sales in " + std::to_string(gains.year) + ".";
    text += kLineEnd;
    text += kLineEnd;
  }
  text += "Portfolio";
  text += kLineEnd;
  text += SumLines(gains.totals);
  // The blank line before the "Left out" lines is written only when there is at least one.
  if (!gains.problems.lots.empty()) text += kLineEnd;
  for (const figures::LotProblem& problem : gains.problems.lots) {
    text += "Left out: " + LotProblemText(problem) + ".";
    text += kLineEnd;
  }
  return text;
}

std::string GainsCsv(const figures::RealizedGains& gains) {
  std::string text = CsvLine({Quoted("Name"), Quoted("Sold"), Quoted("Description"), Quoted("Kind"),
                              Quoted("Acquired"), Quoted("Shares"), Quoted("Basis/share"),
                              Quoted("Term"), Quoted("Proceeds"), Quoted("Basis"), Quoted("Gain")});
  for (const figures::InvestmentGains& investment : gains.investments) {
    // Trimmed once and used both for each row and for the investment's three sum lines.
    const std::string name = values::TrimRight(investment.nameKey);
    for (const GainsRow& row : investment.rows) {
      text += CsvLine({Quoted(name), Plain(IsoDate(row.saleDate)),
                       Quoted(values::TrimRight(row.description)), Quoted(KindCell(row.kind)),
                       Plain(IsoDate(row.lotDate)), Plain(Fixed(row.shares, 3)),
                       Plain(Fixed(row.basisPerShare, kPerShareDecimals)),
                       Quoted(row.longTerm ? kLong : kShort), Plain(Fixed(row.proceeds, 2)),
                       Plain(Fixed(row.basis, 2)), Plain(Fixed(row.gain, 2))});
    }
    text += CsvSums(name, investment.totals);
  }
  text += CsvSums("Portfolio", gains.totals);
  return text;
}

}  // namespace kestra::forms

namespace kestra::forms {

namespace {

nlohmann::ordered_json JsonSums(const GainsTotals& t) {
  return {{"proceeds", t.proceeds}, {"basis", t.basis}, {"gain", t.gain}};
}

nlohmann::ordered_json JsonSums(const TermTotals& totals) {
  return {{"shortTerm", JsonSums(totals.shortTerm)},
          {"longTerm", JsonSums(totals.longTerm)},
          {"total", JsonSums(totals.all)}};
}

// Trailing blanks go before the CP437 text is converted to UTF-8.
std::string Utf8(const std::string& cp437) {
  return values::Cp437ToUtf8(values::TrimRight(cp437));
}

}  // namespace

std::string GainsJson(const figures::RealizedGains& gains) {
  nlohmann::ordered_json investments = nlohmann::ordered_json::array();
  for (const figures::InvestmentGains& investment : gains.investments) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const GainsRow& row : investment.rows) {
      // Shares are rounded to three decimals, while proceeds, basis and gain go out as the doubles
      // held; no per-share basis is written in this form.
      rows.push_back({{"sold", IsoDate(row.saleDate)},
                      {"description", Utf8(row.description)},
                      {"kind", KindCell(row.kind)},
                      {"acquired", IsoDate(row.lotDate)},
                      {"shares", RoundedForJson(row.shares, 3)},
                      {"longTerm", row.longTerm},
                      {"proceeds", row.proceeds},
                      {"basis", row.basis},
                      {"gain", row.gain}});
    }
    investments.push_back({{"name", Utf8(investment.nameKey)},
                           {"description", Utf8(investment.description)},
                           {"rows", std::move(rows)},
                           {"totals", JsonSums(investment.totals)}});
  }
  nlohmann::ordered_json leftOut = nlohmann::ordered_json::array();
  for (const figures::LotProblem& problem : gains.problems.lots) {
    leftOut.push_back({{"name", Utf8(problem.nameKey)},
                       {"reason", values::Cp437ToUtf8(LotProblemText(problem))}});
  }
  const nlohmann::ordered_json document = {
      {"year", gains.year},
      {"method", std::string(engine::LotMethodWord(gains.method))},
      {"investments", std::move(investments)},
      {"totals", JsonSums(gains.totals)},
      {"leftOut", std::move(leftOut)},
  };
  // Indented by two spaces and ended with a newline.
  return document.dump(2) + "\n";
}

}  // namespace kestra::forms
