/*
 * Turns basis-ledger rows into realized-gain rows in cents, totalled per investment and for the
 * portfolio. ComputeRealizedGains walks the index and opens each non-sample investment through the
 * source. GainsOf then runs a fresh ledger over it with RunLedger and keeps only the sales dated
 * in the asked year. GainsOfSale splits each sale's proceeds and basis over its rows. A read
 * failure ends the walk, leaving the error and the name in the problems; refused files are counted
 * and unmatched ones listed.
 */
#include "analysis/realized_gains.h"

#include <cmath>
#include <utility>

#include "analysis/ledger_run.h"
#include "engine/rate_inputs.h"
#include "values/rounding.h"

namespace kestra::analysis {

namespace {

double Cents(double dollars) {
  return values::RoundTo(dollars, 2);
}

// Each running total is rounded after every addition, so float drift never builds up across many
// rows.
void Add(GainsTotals& totals, const GainsRow& row) {
  totals.proceeds = Cents(totals.proceeds + row.proceeds);
  totals.basis = Cents(totals.basis + row.basis);
  totals.gain = Cents(totals.gain + row.gain);
}

void Add(TermTotals& totals, const GainsRow& row) {
  // A row counts once in its term's totals and once in the combined ones.
  Add(row.longTerm ? totals.longTerm : totals.shortTerm, row);
  Add(totals.all, row);
}

void Add(GainsTotals& totals, const GainsTotals& more) {
  totals.proceeds = Cents(totals.proceeds + more.proceeds);
  totals.basis = Cents(totals.basis + more.basis);
  totals.gain = Cents(totals.gain + more.gain);
}

}  // namespace

std::vector<GainsRow> GainsOfSale(const std::vector<engine::BasisRow>& rows, double amount) {
  std::vector<GainsRow> sale;
  double shares = 0;
  size_t remainderRow = 0;
  for (const engine::BasisRow& row : rows) {
    // Rows with no term text get no output row and add no shares.
    if (row.term == engine::kNoTermText) continue;
    // Stored one-based so that 0 means no marked row; a later marked row replaces an earlier one.
    if (!row.mark.empty()) remainderRow = sale.size() + 1;
    // The sale's description stands on its first row only.
    std::string description = sale.empty() ? row.description : sale.front().description;
    GainsRow& out = sale.emplace_back();
    out.saleDate = row.date;
    out.lotDate = row.lotDate;
    out.description = std::move(description);
    out.shares = row.shares;
    out.basisPerShare = row.basis;
    out.longTerm = row.term == engine::kLongTermText;
    shares += row.shares;
  }
  if (sale.empty()) return sale;
  // Three rows with the second marked give rest 1; with none marked, rest is the last row, 2.
  const size_t rest = remainderRow != 0 ? remainderRow - 1 : sale.size() - 1;

  // For an amount of -1000 and a last-row gain of 250.004: proceeds 1000.00, gain 250.00, basis
  // 750.00.
  const double proceeds = Cents(std::fabs(amount));
  const double gain = Cents(rows.back().gain);
  const double basis = Cents(proceeds - gain);
  double proceedsGiven = 0;
  double basisGiven = 0;
  for (size_t i = 0; i < sale.size(); ++i) {
    if (i == rest) continue;
    GainsRow& row = sale[i];
    // Rows of 30 and 70 shares with the last as rest: the first gets 300.00 of 1000.00 proceeds.
    row.proceeds = shares != 0 ? Cents(proceeds * row.shares / shares) : 0;
    row.basis = Cents(row.shares * row.basisPerShare);
    proceedsGiven += row.proceeds;
    basisGiven += row.basis;
  }
  // The rest row takes whatever the others left, so the rows sum to the sale's proceeds and basis
  // exactly.
  sale[rest].proceeds = Cents(proceeds - proceedsGiven);
  sale[rest].basis = Cents(basis - basisGiven);
  for (GainsRow& row : sale) row.gain = Cents(row.proceeds - row.basis);
  return sale;
}

namespace {

Result<std::optional<InvestmentGains>> GainsOf(const engine::InvestmentReading& investment,
                                               int year, engine::BasisMethod method,
                                               bool& unmatched) {
  InvestmentGains gains;
  gains.nameKey = investment.nameKey;
  gains.description = investment.description;
  engine::BasisLedger ledger(method);
  const Result<LastPrice> read =
      RunLedger(investment, ledger, [&](const std::vector<engine::BasisRow>& rows, double amount) {
        // A sale the lots could not match has no gain; it and what follows are left out.
        if (ledger.unmatched() || rows.front().date / 10000 != year) return;
        for (const GainsRow& row : GainsOfSale(rows, amount)) {
          Add(gains.totals, row);
          gains.rows.push_back(row);
        }
      });
  if (!read) return Failure{read.error()};
  unmatched = ledger.unmatched();
  // An investment with no sale in the year yields an empty optional, which the caller skips.
  if (gains.rows.empty()) return std::optional<InvestmentGains>();
  return std::optional<InvestmentGains>(std::move(gains));
}

}  // namespace

RealizedGains ComputeRealizedGains(std::span<const engine::IndexEntry> index, int year,
                                   engine::BasisMethod method, InvestmentSource& source) {
  RealizedGains result;
  result.year = year;
  result.method = method;
  PortfolioProblems& problems = result.problems;
  for (const engine::IndexEntry& entry : index) {
    // Record number 0 ends the index entries.
    if (entry.recordNumber == 0) break;
    if (engine::IsSampleFile(entry.name)) continue;
    Result<std::optional<engine::InvestmentReading>> opened = source.Open(entry);
    // Opened without error but with nothing to read counts as a refused file.
    if (opened && !*opened) {
      ++problems.refusedFiles;
      continue;
    }
    bool unmatched = false;
    // A failure to open takes the same path as a failure inside GainsOf.
    Result<std::optional<InvestmentGains>> gains =
        opened ? GainsOf(**opened, year, method, unmatched)
               : Result<std::optional<InvestmentGains>>(Failure{opened.error()});
    if (!gains) {
      problems.readError = gains.error();
      problems.failedNameKey = entry.name;
      return result;
    }
    // Recorded before the check for gains, so an unmatched investment is listed even with no sale
    // in the year.
    if (unmatched) problems.unmatched.push_back(entry.name);
    if (!*gains) continue;
    Add(result.totals.shortTerm, (*gains)->totals.shortTerm);
    Add(result.totals.longTerm, (*gains)->totals.longTerm);
    Add(result.totals.all, (*gains)->totals.all);
    result.investments.push_back(std::move(**gains));
  }
  return result;
}

}  // namespace kestra::analysis
