/*
 * Turns the returns worked out for each investment and period into three forms: a fixed-width text
 * table, comma-separated rows and a JSON document. Each form walks the rows and, inside each row,
 * its periods, so every period of every row becomes one line or one object. Shared helpers decide
 * what a period shows: RowName gives the row's label, PeriodNote explains a missing or qualified
 * figure, and the *Text helpers format percentages, adding " a year" where the period's perYear
 * flag is set. An empty benchmark name leaves the benchmark columns and keys out of all three
 * forms.
 */
#include "forms/returns_forms.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "forms/plain_cells.h"
#include "values/cp437.h"
#include "values/csv_text.h"
#include "values/dates.h"
#include "values/text.h"

namespace kestra::forms {

namespace {

using figures::Coverage;
using figures::PeriodFigures;
using figures::ReturnsRow;

// The raw fraction with six decimals, unscaled: 0.0525 gives "0.052500". The CSV and the benchmark
// fields use it where the table shows a percentage.
std::string Fraction(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", fraction);
  return text;
}

}  // namespace

// The portfolio row always reads "Portfolio"; an investment's name key loses its trailing blanks,
// so "FUND  " shows as "FUND".
std::string RowName(const ReturnsRow& row) {
  return row.portfolio ? "Portfolio" : values::TrimRight(row.nameKey);
}

namespace {

// Coverage is checked before the figures, so an uncovered period gets its coverage reason even
// when figures exist. For a covered period, a missing time-weighted return is reported ahead of a
// missing money-weighted one; with both present the note is empty.
std::string FiguresNote(const PeriodFigures& f) {
  switch (f.coverage) {
    case Coverage::kNoHistory:
      return "no transactions up to today";
    case Coverage::kLongerThanData:
      return "longer than the history, which starts " + values::IsoDateText(f.historyStart);
    case Coverage::kOversold:
      // The oversold investment's name leads the note only when it is known, as in "FUND: shares
      // sold exceed ...".
      return (f.oversoldName.empty() ? "" : values::TrimRight(f.oversoldName) + ": ") +
             "shares sold exceed the shares held on " + values::IsoDateText(f.oversoldOn);
    case Coverage::kCovered:
      break;
  }
  if (!f.timeWeighted) return "nothing held in the period";
  if (!f.moneyWeighted) return "no rate balances the money moved";
  return "";
}

// An absent value becomes an empty CSV field rather than a number.
std::string OptionalFraction(const std::optional<double>& fraction) {
  return fraction ? Fraction(*fraction) : "";
}

}  // namespace

// A benchmark without a change is added to any figures note, joined by "; ", so both reasons show
// in one note; with no figures note it stands alone.
std::string PeriodNote(const PeriodFigures& f) {
  std::string note = FiguresNote(f);
  if (f.benchmark && !f.benchmark->change) {
    note += (note.empty() ? "" : "; ") + std::string("the benchmark has no price on ") +
            values::IsoDateText(f.benchmark->priceDate);
  }
  return note;
}

// The percentage text comes from Percent. The " a year" suffix follows the period's perYear flag,
// not its length.
std::string MoneyWeightedText(const PeriodFigures& f) {
  if (!f.moneyWeighted) return "-";
  return forms::Percent(*f.moneyWeighted) + (f.perYear ? " a year" : "");
}

std::string TimeWeightedText(const PeriodFigures& f) {
  if (!f.timeWeighted) return "-";
  return forms::Percent(*f.timeWeighted) + (f.perYear ? " a year" : "");
}

// Empty rather than "-" when there is no benchmark figure, so the benchmark columns stay blank.
std::string BenchmarkText(const PeriodFigures& f) {
  if (!f.benchmark || !f.benchmark->change) return "";
  return forms::Percent(*f.benchmark->change) + (f.perYear ? " a year" : "");
}

std::string DifferenceText(const PeriodFigures& f) {
  if (!f.benchmark || !f.benchmark->difference) return "";
  return forms::Percent(*f.benchmark->difference) + (f.perYear ? " a year" : "");
}

std::string ReturnsTable(const std::vector<ReturnsRow>& rows, int32_t today,
                         std::string_view benchmark) {
  // The benchmark name only switches on the extra columns and heading line; its text appears only
  // in that heading.
  const bool withBenchmark = !benchmark.empty();
  std::string out = "Returns to " + values::IsoDateText(today) +
                    "; money-weighted and time-weighted, for the period up to a year and per year "
                    "beyond\n";
  if (withBenchmark) {
    out += "Benchmark: " + std::string(benchmark) +
           ", its price change over the same days; difference: time-weighted less benchmark\n";
  }
  out += "\n";
  char line[200];
  // The column widths add up to 64 characters, and the benchmark pair adds 34 more, 98 in all,
  // well inside the 200-byte line. Rows reuse the same formats, so their fields sit under these
  // headings.
  std::snprintf(line, sizeof line, "%-10s %-6s %-10s %14s %20s", "Investment", "Period", "From",
                "Money-weighted", "Time-weighted");
  std::string heading = line;
  if (withBenchmark) {
    std::snprintf(line, sizeof line, " %16s %16s", "Benchmark", "Difference");
    heading += line;
  }
  out += values::TrimRight(heading) + "\n";
  for (const ReturnsRow& row : rows) {
    for (const PeriodFigures& f : row.periods) {
      // Uncovered periods leave From and both returns blank; their reason goes into the note at
      // the end of the line.
      const std::string from =
          f.coverage == Coverage::kCovered ? values::IsoDateText(f.beginDate) : "";
      const bool figures = f.coverage == Coverage::kCovered;
      std::snprintf(line, sizeof line, "%-10s %-6s %-10s %14s %20s", RowName(row).c_str(),
                    f.period.name.c_str(), from.c_str(),
                    figures ? MoneyWeightedText(f).c_str() : "",
                    figures ? TimeWeightedText(f).c_str() : "");
      std::string text = line;
      if (withBenchmark) {
        std::snprintf(line, sizeof line, " %16s %16s", BenchmarkText(f).c_str(),
                      DifferenceText(f).c_str());
        text += line;
      }
      // The note follows two blanks. When the note is empty, trimming removes those blanks and any
      // right-hand padding.
      out += values::TrimRight(text + "  " + PeriodNote(f)) + "\n";
    }
  }
  return out;
}

// Headings are quoted, but the numbers and the yes/no column are written bare; names and notes go
// through QuotedCsvField. The To date is written for every period, the From date only for covered
// ones.
std::string ReturnsCsv(const std::vector<ReturnsRow>& rows, std::string_view benchmark) {
  const bool withBenchmark = !benchmark.empty();
  std::string out =
      "\"Investment\",\"Period\",\"From\",\"To\",\"Money-weighted\",\"Time-weighted\",";
  if (withBenchmark) out += "\"Benchmark\",\"Difference\",";
  out += "\"Per year\",\"Note\"\n";
  for (const ReturnsRow& row : rows) {
    for (const PeriodFigures& f : row.periods) {
      const bool covered = f.coverage == Coverage::kCovered;
      out +=
          values::QuotedCsvField(RowName(row)) + "," + values::QuotedCsvField(f.period.name) + ",";
      out += (covered ? values::IsoDateText(f.beginDate) : "") + "," +
             values::IsoDateText(f.endDate) + ",";
      // A return is written whenever its value exists; here, coverage only decides the From date.
      out += (f.moneyWeighted ? Fraction(*f.moneyWeighted) : "") + ",";
      out += (f.timeWeighted ? Fraction(*f.timeWeighted) : "") + ",";
      if (withBenchmark) {
        out += (f.benchmark ? OptionalFraction(f.benchmark->change) : "") + ",";
        out += (f.benchmark ? OptionalFraction(f.benchmark->difference) : "") + ",";
      }
      out += std::string(f.perYear ? "yes" : "no") + "," + values::QuotedCsvField(PeriodNote(f)) +
             "\n";
    }
  }
  return out;
}

// ordered_json keeps keys in insertion order, so each object's fields appear in the order they are
// set below.
std::string ReturnsJson(const std::vector<ReturnsRow>& rows, int32_t today,
                        std::string_view benchmark) {
  const bool withBenchmark = !benchmark.empty();
  const auto optional = [](const std::optional<double>& x) {
    return x ? nlohmann::ordered_json(*x) : nlohmann::ordered_json(nullptr);
  };
  nlohmann::ordered_json document;
  document["today"] = values::IsoDateText(today);
  // The benchmark, row names and descriptions are converted from code page 437 to UTF-8 before
  // going into the document.
  if (withBenchmark) document["benchmark"] = values::Cp437ToUtf8(benchmark);
  nlohmann::ordered_json& list = document["returns"] = nlohmann::ordered_json::array();
  for (const ReturnsRow& row : rows) {
    nlohmann::ordered_json item;
    item["name"] = values::Cp437ToUtf8(RowName(row));
    item["description"] = values::Cp437ToUtf8(values::TrimRight(row.description));
    item["portfolio"] = row.portfolio;
    nlohmann::ordered_json& periods = item["periods"] = nlohmann::ordered_json::array();
    for (const PeriodFigures& f : row.periods) {
      nlohmann::ordered_json p;
      const bool covered = f.coverage == Coverage::kCovered;
      p["period"] = f.period.name;
      p["from"] = covered ? nlohmann::ordered_json(values::IsoDateText(f.beginDate)) : nullptr;
      p["to"] = values::IsoDateText(f.endDate);
      // A zero historyStart means no start date is known, and it becomes null.
      p["historyStarts"] = f.historyStart != 0
                               ? nlohmann::ordered_json(values::IsoDateText(f.historyStart))
                               : nullptr;
      p["moneyWeighted"] = f.moneyWeighted ? nlohmann::ordered_json(*f.moneyWeighted) : nullptr;
      p["timeWeighted"] = f.timeWeighted ? nlohmann::ordered_json(*f.timeWeighted) : nullptr;
      if (withBenchmark) {
        // A period without benchmark data gets null for both keys, as does a missing change or
        // difference.
        p["benchmark"] = f.benchmark ? optional(f.benchmark->change) : nullptr;
        p["difference"] = f.benchmark ? optional(f.benchmark->difference) : nullptr;
      }
      p["perYear"] = f.perYear;
      p["note"] = PeriodNote(f);
      periods.push_back(std::move(p));
    }
    list.push_back(std::move(item));
  }
  // Two-space indentation, with a final line end.
  return document.dump(2) + "\n";
}

}  // namespace kestra::forms
