/*
 * Renders a figures::Income three ways from the same years and rows. IncomeText lays out
 * fixed-width tables through TableLine and kColumns, IncomeCsv writes a line per investment and
 * year plus each year's Total, and IncomeJson builds an ordered_json document. Amounts are cents
 * converted with engine::Dollars. Names are trimmed on the right, and in CSV and JSON they are
 * turned from code page 437 into UTF-8.
 */
#include "forms/income_forms.h"

#include <array>
#include <nlohmann/json.hpp>
#include <vector>

#include "forms/holdings_forms.h"
#include "forms/plain_cells.h"
#include "values/cp437.h"
#include "values/text.h"

namespace kestra::forms {

namespace {

using figures::IncomeCents;
using figures::IncomeYear;

constexpr std::string_view kTotal = "Total";

// Column titles and widths; their order must match the cells that MoneyCells returns.
constexpr std::array<TableColumn, 4> kColumns = {{
    {"Name", 8, true},
    {"Dividends", 15},
    {"Reinvested", 15},
    {"Charges", 15},
}};

std::string TableLine(const std::vector<std::string>& cells) {
  return forms::TableLine(kColumns, cells, "  ");
}

// Name first, then dividends, reinvested and charges, each grouped to two decimals, in kColumns'
// order.
std::vector<std::string> MoneyCells(std::string name, const IncomeCents& cents) {
  return {std::move(name), Grouped(engine::Dollars(cents.dividends), 2),
          Grouped(engine::Dollars(cents.reinvested), 2),
          Grouped(engine::Dollars(cents.charges), 2)};
}

std::string Heading(const figures::Income& income) {
  if (income.year) return "Income of " + std::to_string(*income.year);
  return "Income by year";
}

std::string NothingText(const figures::Income& income) {
  std::string text = "No dividends, reinvestments or charges";
  if (income.year) text += " in " + std::to_string(*income.year);
  return text + ".";
}

std::string LeftOutText(const figures::IncomeLeftOut& leftOut) {
  return "Left out from " + std::to_string(leftOut.fromYear) +
         " on: " + LotProblemText(leftOut.problem) + ".";
}

// True when no year has a row, including when there are no years at all.
bool Empty(const figures::Income& income) {
  for (const IncomeYear& year : income.years) {
    if (!year.rows.empty()) return false;
  }
  return true;
}

// Trims before converting, so trailing padding never reaches the JSON.
std::string Utf8(const std::string& cp437) {
  return values::Cp437ToUtf8(values::TrimRight(cp437));
}

std::vector<CsvCell> CsvCells(int year, std::string_view name, std::string_view description,
                              const IncomeCents& cents) {
  return {Plain(std::to_string(year)),
          Quoted(name),
          Quoted(description),
          Plain(Fixed(engine::Dollars(cents.dividends), 2)),
          Plain(Fixed(engine::Dollars(cents.reinvested), 2)),
          Plain(Fixed(engine::Dollars(cents.charges), 2))};
}

nlohmann::ordered_json JsonMoney(const IncomeCents& cents) {
  return {{"dividends", engine::Dollars(cents.dividends)},
          {"reinvested", engine::Dollars(cents.reinvested)},
          {"charges", engine::Dollars(cents.charges)}};
}

}  // namespace

std::string IncomeText(const figures::Income& income) {
  std::string text = Heading(income);
  text += kLineEnd;
  std::vector<std::string> titles;
  // The header row is the column titles, repeated under each year.
  for (const TableColumn& column : kColumns) titles.emplace_back(column.title);
  for (const IncomeYear& year : income.years) {
    text += kLineEnd;
    text += std::to_string(year.year);
    text += kLineEnd;
    text += TableLine(titles);
    for (const figures::IncomeRow& row : year.rows) {
      text += TableLine(MoneyCells(values::TrimRight(row.nameKey), row.cents));
    }
    text += TableLine(MoneyCells(std::string(kTotal), year.totals));
  }
  // The nothing note appears only when there are no rows and nothing was left out.
  if (Empty(income) && income.leftOut.empty()) {
    text += kLineEnd;
    text += NothingText(income);
    text += kLineEnd;
  }
  // A single blank line separates the tables from the list of what was left out.
  if (!income.leftOut.empty()) text += kLineEnd;
  for (const figures::IncomeLeftOut& leftOut : income.leftOut) {
    text += LeftOutText(leftOut);
    text += kLineEnd;
  }
  return text;
}

std::string IncomeCsv(const figures::Income& income) {
  std::string text = CsvLine({Quoted("Year"), Quoted("Name"), Quoted("Description"),
                              Quoted("Dividends"), Quoted("Reinvested"), Quoted("Charges")});
  for (const IncomeYear& year : income.years) {
    for (const figures::IncomeRow& row : year.rows) {
      // The quoted cells leave in UTF-8.
      text += CsvLine(CsvCells(year.year, values::TrimRight(row.nameKey),
                               values::TrimRight(row.description), row.cents));
    }
    // The Total line has an empty description.
    text += CsvLine(CsvCells(year.year, kTotal, "", year.totals));
  }
  return text;
}

std::string IncomeJson(const figures::Income& income) {
  nlohmann::ordered_json years = nlohmann::ordered_json::array();
  for (const IncomeYear& year : income.years) {
    nlohmann::ordered_json investments = nlohmann::ordered_json::array();
    for (const figures::IncomeRow& row : year.rows) {
      nlohmann::ordered_json investment = {{"name", Utf8(row.nameKey)},
                                           {"description", Utf8(row.description)}};
      // update appends the money keys after name and description; ordered_json keeps insertion
      // order.
      investment.update(JsonMoney(row.cents));
      investments.push_back(std::move(investment));
    }
    years.push_back({{"year", year.year},
                     {"investments", std::move(investments)},
                     {"totals", JsonMoney(year.totals)}});
  }
  nlohmann::ordered_json leftOut = nlohmann::ordered_json::array();
  for (const figures::IncomeLeftOut& left : income.leftOut) {
    leftOut.push_back({{"name", Utf8(left.problem.nameKey)},
                       {"fromYear", left.fromYear},
                       {"reason", values::Cp437ToUtf8(LotProblemText(left.problem))}});
  }
  const nlohmann::ordered_json document = {
      {"year", income.year ? nlohmann::ordered_json(*income.year) : nlohmann::ordered_json()},
      {"years", std::move(years)},
      {"leftOut", std::move(leftOut)},
  };
  // Indented two spaces, with a closing newline.
  return document.dump(2) + "\n";
}

}  // namespace kestra::forms
