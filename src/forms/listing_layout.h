// What the transaction listing writes, in its two layouts: the printed one (screen and printer,
// with colours on the screen) and the comma-separated one (a report file). The listing run
// (engine/listing_run.h) calls these steps in order; each keeps the line count and breaks pages
// where its page check says.
//
// Page checks, with R = the screen lines - 7 (the rows below the header and headings):
//   check  before                              screen breaks when  printer breaks when
//   1      each transaction line (count + 1)   count = R           page 0, or count >= 45
//   2      the empty line after them (+ 1)     count = R           count >= 45
//   3      today's price question (+ 2)        count >= R          count >= 44
//   4      the summary                         count > R - 9       count >= 40
// So a printed page holds 44 transaction lines, and the first line starts page 1. A file never
// breaks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/listing_ledger.h"
#include "engine/listing_run.h"
#include "forms/report_stream.h"

namespace kestra::forms {

// The date masks a report was asked for, as its headings print them.
struct DateMasks {
  int32_t begin = 0;
  int32_t end = 0;
};

class ListingPrinter final : public engine::ListingObserver {
 public:
  // The listing of `investment` (its name key and description head a report file).
  ListingPrinter(ReportStream& out, const engine::InvestmentReading& investment, DateMasks masks);

  // Screen: the page header, the headings and the scrolling window below them. File: the six
  // heading lines. Printer: nothing yet. The page count starts again.
  void Open();

  bool StopWanted() override { return out_.frontEnd().StopWanted(); }
  int OutputError() const override { return out_.error(); }
  void TransactionLine(const engine::ListingLine& line) override;
  void NoTransactions() override;
  void TransactionsEnded() override;
  // Asks the front end for today's share price (on the screen, below the listing, whatever the
  // destination).
  double TodaysPrice(const engine::PriceQuestion& question) override;
  void ValueToday(const engine::ListingLine& line) override;
  void Summary(const engine::ListingSummary& summary) override;

 private:
  enum class PageCheck { kTransaction = 1, kAfterTransactions, kQuestion, kSummary };
  void Check(PageCheck check);
  void ColumnHeadings();
  void EmptyLineAfterTransactions();
  void PrintFigures(const engine::ReturnFigures& figures);
  // Label in `fore`, value in `intense`.
  void LabelAndValue(std::string_view label, const std::string& value);

  ReportStream& out_;
  ReportColors colors_;
  std::string nameKey_;
  std::string description_;
  DateMasks masks_;
  int lineCount_ = 0;
  int questionRow_ = 0;  // where the "Value Today" line goes on the screen
};

}  // namespace kestra::forms
