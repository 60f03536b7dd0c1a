// What the basis worksheet writes, in its two forms: the report form (screen and printer, with
// colours on the screen) and the comma-separated form (a report file). The worksheet calls these
// steps in order; each keeps the line count and breaks pages where its page check says.
//
// Report form, columns of a row:
//   1-7 date "###### " (blank on a sale's further rows), 8-16 description, 18-29 amount,
//   30-42 shares, 43-54 per-share basis, 55-66 gain, 68-72 term, 75-77 adjust mark
// The column headings name them on two lines: "Basis Worksheet: " and the method name, with
// "Share     Capital  Hold   Round" at column 49 on the same line.
//
// Comma-separated form: the heading splits "Basis Worksheet: <method>", padded to 48 characters,
// and "Share " into six quoted pieces of nine characters, so each stands above its column:
//   Date, Desc, Amount, Shares, Adjust (always empty), Share Basis, Capital Gain, Hold Term,
//   Round Adjust
//
// Page checks, with P = the screen lines - 7 (the rows below the header and headings):
//   check  before                                 screen breaks when  printer breaks when
//   1      each row (count + 1)                   count = P           page 0, or count >= 45
//   2      the remaining-basis heading (+ 3)      count >= P          count >= 42
//   3      each remaining lot (+ 1)               count = P           count >= 45
//   4      the totals                             count > P - 9       count >= 40
// So the first printed row starts page 1. A file never breaks.
#pragma once

#include <string>
#include <string_view>

#include "engine/basis_ledger.h"
#include "engine/basis_run.h"
#include "engine/investment_reading.h"
#include "forms/report_stream.h"

namespace kestra::forms {

// A row in the report form, without its line end.
std::string PrintedBasisRow(const engine::BasisRow& row);
// A row in the comma-separated form, with its CR LF.
std::string CsvBasisRow(const engine::BasisRow& row);

// The six heading lines of a worksheet file. `dateTime` is the date, two blanks, the title, two
// blanks and the time; the name and description are the investment's as stored.
std::string CsvWorksheetHeadingLines(const std::string& dateTime, std::string_view name,
                                     std::string_view description, std::string_view methodName);

class WorksheetPrinter final : public engine::BasisObserver {
 public:
  WorksheetPrinter(ReportStream& out, engine::BasisMethod method,
                   const engine::InvestmentReading& investment);

  int lineCount() const { return lineCount_; }

  // Screen: the page header, the headings and the scrolling window below them. File: the
  // heading lines. Printer: nothing yet. The page count starts again.
  void Open();
  bool StopWanted() override { return out_.frontEnd().StopWanted(); }
  int OutputError() const override { return out_.error(); }
  void Row(const engine::BasisRow& row) override;
  // The line that ends a worksheet at a sale of more shares than the lots held.
  void UnmatchedSale() override;
  void RemainingBasis(const engine::RemainingBasis& remaining);
  void Totals(const engine::BasisTotals& totals);
  void Notes(bool splitSeen);

 private:
  enum class PageCheck { kRow = 1, kRemainingHeading, kRemainingLot, kTotals };
  void Check(PageCheck check);
  void ColumnHeadings();
  void Fore();
  void Intense();

  ReportStream& out_;
  ReportColors colors_;
  std::string nameKey_;
  std::string description_;
  std::string_view methodName_;
  int lineCount_ = 0;
};

}  // namespace kestra::forms
