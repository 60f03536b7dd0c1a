/*
 * Writes the holdings on a date as a terminal table, comma-separated lines and a JSON document,
 * each with a line or object per HoldingRow and then the totals. A row whose price date is 0
 * counts as unpriced and shows no price. A missing cost basis, unrealized gain or long-term
 * fraction shows "n/a" or "-" in the table, an empty cell in CSV and null in JSON, and a failed
 * rate shows "Overflow". LotMethodTitle and LotProblemText are shared with the gains forms.
 */
#include "forms/holdings_forms.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "forms/plain_cells.h"
#include "values/cp437.h"
#include "values/text.h"

namespace kestra::forms {

namespace {

using figures::HoldingRow;
using figures::Rate;

constexpr std::string_view kUnknown = "-";
constexpr std::string_view kNoBasis = "n/a";
constexpr std::string_view kOverflow = "Overflow";

using Column = TableColumn;
// Ten columns; RowCells and the total line give their cells in this order.
constexpr Column kColumns[] = {
    {"Name", 8, true},  {"Shares", 13},     {"Price", 11},      {"Price date", 10}, {"Value", 15},
    {"Cost basis", 15}, {"Unrealized", 15}, {"Oldest lot", 10}, {"LT %", 7},        {"IRR", 9},
};

// No rate gives "-", a failed iteration gives "Overflow", and otherwise the yearly rate is written
// as a percentage through Percent.
std::string RateCell(const std::optional<Rate>& rate) {
  if (!rate) return std::string(kUnknown);
  if (rate->failed) return std::string(kOverflow);
  return Percent(static_cast<double>(rate->perYear));
}

// Fractions in CSV and JSON carry six decimals.
constexpr int kFractionDecimals = 6;

std::string TableLine(const std::vector<std::string>& cells) {
  return forms::TableLine(kColumns, cells);
}

// Turns an empty text into "-" so that the table cell is never blank.
std::string OrUnknown(const std::string& text) {
  return text.empty() ? std::string(kUnknown) : text;
}

std::vector<std::string> RowCells(const HoldingRow& row) {
  // A price date of 0 marks an investment with no price, whose price cell shows "-" rather than a
  // figure.
  const bool priced = row.priceDate != 0;
  return {values::TrimRight(row.nameKey),
          Grouped(row.shares, 3),
          priced ? Grouped(row.price, 3) : std::string(kUnknown),
          OrUnknown(IsoDate(row.priceDate)),
          Grouped(row.value, 2),
          row.costBasis ? Grouped(*row.costBasis, 2) : std::string(kNoBasis),
          row.unrealizedGain ? Grouped(*row.unrealizedGain, 2) : std::string(kNoBasis),
          OrUnknown(IsoDate(row.oldestLot)),
          row.longTermFraction ? Percent(*row.longTermFraction) : std::string(kUnknown),
          RateCell(row.rate)};
}

std::string Heading(const figures::Holdings& holdings) {
  return "Holdings on " + IsoDate(holdings.today) + ", cost basis by " +
         LotMethodTitle(holdings.method);
}

// Keeps a missing value missing, so JsonOrNull writes it as null.
std::optional<double> Rounded(const std::optional<double>& x, int decimals) {
  if (!x) return std::nullopt;
  return RoundedForJson(*x, decimals);
}

nlohmann::ordered_json JsonOrNull(const std::optional<double>& x) {
  return x ? nlohmann::ordered_json(*x) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json JsonDate(int32_t storedDate) {
  return storedDate != 0 ? nlohmann::ordered_json(IsoDate(storedDate))
                         : nlohmann::ordered_json(nullptr);
}

// The JSON rate is null, the string "Overflow" or a number rounded to six decimals, so a reader
// must handle three types.
nlohmann::ordered_json JsonRate(const std::optional<Rate>& rate) {
  if (!rate) return nullptr;
  if (rate->failed) return kOverflow;
  return RoundedForJson(static_cast<double>(rate->perYear), kFractionDecimals);
}

}  // namespace

std::string LotMethodTitle(engine::LotMethod method) {
  switch (method) {
    case engine::LotMethod::kFifo:
      return "FIFO";
    case engine::LotMethod::kLifo:
      return "LIFO";
    case engine::LotMethod::kHifo:
      return "HIFO";
    case engine::LotMethod::kAverage:
      // kAverage falls through to the return below, as does any value outside the four named
      // cases.
      break;
  }
  return "average cost";
}

std::string LotProblemText(const figures::LotProblem& problem) {
  const engine::LotError& e = problem.error;
  std::string text = values::TrimRight(problem.nameKey) + ": the record \"" +
                     values::TrimRight(e.description) + "\" of " + IsoDate(e.date);
  // A value that is not a number has no share counts to report; every other fault is written as
  // shares wanted against shares held, both to three decimals.
  if (e.fault == engine::LotError::Fault::kNotANumber) {
    return text + " holds a value that is not a number";
  }
  return text + " takes " + Grouped(e.wanted, 3) + " shares where " + Grouped(e.held, 3) +
         " are held";
}

std::string HoldingsText(const figures::Holdings& holdings) {
  std::string text = Heading(holdings);
  text += kLineEnd;
  text += kLineEnd;
  std::vector<std::string> titles;
  for (const Column& column : kColumns) titles.emplace_back(column.title);
  text += TableLine(titles);
  // The lot problems are listed only when some row lacks a cost basis; then all of
  // holdings.problems.lots is written, one line each.
  bool basisMissing = false;
  for (const HoldingRow& row : holdings.rows) {
    text += TableLine(RowCells(row));
    basisMissing = basisMissing || !row.costBasis;
  }
  const figures::HoldingsTotals& t = holdings.totals;
  // The total line leaves Shares, Price, Price date and LT % blank and shows only the summed
  // money, the oldest lot and the rate.
  text += TableLine({"Total", "", "", "", Grouped(t.value, 2), Grouped(t.costBasis, 2),
                     Grouped(t.unrealizedGain, 2), OrUnknown(IsoDate(t.oldestLot)), "",
                     RateCell(t.rate)});
  if (basisMissing) {
    text += kLineEnd;
    for (const figures::LotProblem& problem : holdings.problems.lots) {
      text += "n/a: " + LotProblemText(problem) + "; the totals leave its basis out.";
      text += kLineEnd;
    }
  }
  return text;
}

std::string HoldingsCsv(const figures::Holdings& holdings) {
  // Twelve columns: the table's ten plus Description and Long-term shares, with the long-term part
  // as a fraction rather than a percentage.
  std::string text =
      CsvLine({Quoted("Name"), Quoted("Description"), Quoted("Shares"), Quoted("Price"),
               Quoted("Price date"), Quoted("Value"), Quoted("Cost basis"),
               Quoted("Unrealized gain"), Quoted("Oldest lot"), Quoted("Long-term shares"),
               Quoted("Long-term fraction"), Quoted("IRR")});
  // A missing value is an empty plain cell, so no "n/a" text reaches the CSV.
  const auto optional = [](const std::optional<double>& x, int decimals) {
    return Plain(x ? Fixed(*x, decimals) : "");
  };
  const auto rate = [](const std::optional<Rate>& r) {
    if (!r) return Plain("");
    // Only a failed rate is quoted, as it is text in a numeric column.
    if (r->failed) return Quoted(kOverflow);
    return Plain(Fixed(static_cast<double>(r->perYear), kFractionDecimals));
  };
  for (const HoldingRow& row : holdings.rows) {
    const bool priced = row.priceDate != 0;
    text +=
        CsvLine({Quoted(values::TrimRight(row.nameKey)), Quoted(values::TrimRight(row.description)),
                 Plain(Fixed(row.shares, 3)), Plain(priced ? Fixed(row.price, 3) : ""),
                 Plain(IsoDate(row.priceDate)), Plain(Fixed(row.value, 2)),
                 optional(row.costBasis, 2), optional(row.unrealizedGain, 2),
                 Plain(IsoDate(row.oldestLot)), Plain(Fixed(row.longTermShares, 3)),
                 optional(row.longTermFraction, kFractionDecimals), rate(row.rate)});
  }
  const figures::HoldingsTotals& t = holdings.totals;
  // Blank cells are plain except the description, matching the quoting of the row lines.
  text += CsvLine({Quoted("Total"), Quoted(""), Plain(""), Plain(""), Plain(""),
                   Plain(Fixed(t.value, 2)), Plain(Fixed(t.costBasis, 2)),
                   Plain(Fixed(t.unrealizedGain, 2)), Plain(IsoDate(t.oldestLot)), Plain(""),
                   Plain(""), rate(t.rate)});
  return text;
}

std::string HoldingsJson(const figures::Holdings& holdings) {
  nlohmann::ordered_json investments = nlohmann::ordered_json::array();
  for (const HoldingRow& row : holdings.rows) {
    const bool priced = row.priceDate != 0;
    // An unpriced investment gets a null price, and a priced one's price goes out unrounded, while
    // shares, value and the money fields are rounded.
    investments.push_back({
        {"name", values::Cp437ToUtf8(values::TrimRight(row.nameKey))},
        {"description", values::Cp437ToUtf8(values::TrimRight(row.description))},
        {"shares", RoundedForJson(row.shares, 3)},
        {"price", priced ? nlohmann::ordered_json(row.price) : nlohmann::ordered_json(nullptr)},
        {"priceDate", JsonDate(row.priceDate)},
        {"value", RoundedForJson(row.value, 2)},
        {"costBasis", JsonOrNull(Rounded(row.costBasis, 2))},
        {"unrealizedGain", JsonOrNull(Rounded(row.unrealizedGain, 2))},
        {"oldestLot", JsonDate(row.oldestLot)},
        {"longTermShares", RoundedForJson(row.longTermShares, 3)},
        {"longTermFraction", JsonOrNull(Rounded(row.longTermFraction, kFractionDecimals))},
        {"irr", JsonRate(row.rate)},
    });
  }
  const figures::HoldingsTotals& t = holdings.totals;
  // The document holds today's date, the method word, the investments, and a total object with
  // value, cost basis, unrealized gain, oldest lot and rate.
  const nlohmann::ordered_json document = {
      {"today", IsoDate(holdings.today)},
      {"method", std::string(engine::LotMethodWord(holdings.method))},
      {"investments", investments},
      {"total",
       {{"value", RoundedForJson(t.value, 2)},
        {"costBasis", RoundedForJson(t.costBasis, 2)},
        {"unrealizedGain", RoundedForJson(t.unrealizedGain, 2)},
        {"oldestLot", JsonDate(t.oldestLot)},
        {"irr", JsonRate(t.rate)}}},
  };
  // Indented by two spaces and ended with a newline, as the gains document is.
  return document.dump(2) + "\n";
}

}  // namespace kestra::forms
