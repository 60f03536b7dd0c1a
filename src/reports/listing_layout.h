// What the transaction listing writes, in its two layouts: the printed one (screen and printer,
// with colours on the screen) and the comma-separated one (a report file). The listing calls
// these steps in order; each keeps the line count and breaks pages where its page check says.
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

#include <string>
#include <string_view>

#include "reports/listing_ledger.h"
#include "reports/report_stream.h"

namespace kestra::reports {

// In the prompt colour, the text and ": " on the screen (not the report stream); then one line
// typed in `intense`, which is returned. The colour is `fore` afterwards.
std::string PromptForText(shell::Program& program, std::string_view text);

class ListingPrinter {
 public:
  explicit ListingPrinter(ReportStream& out);

  int lineCount() const { return lineCount_; }

  // Screen: the page header, the headings and the scrolling window below them. File: the six
  // heading lines. Printer: nothing yet.
  void Open();
  void TransactionLine(const ListingLine& line);
  void EmptyLineAfterTransactions();
  // Asks for today's share price on the screen (whatever the destination) and returns what was
  // typed; `row` is where the "Value Today" line will go.
  std::string AskTodaysPrice(int row);
  void ValueTodayLine(const ListingLine& line, int row);
  void Summary(const ListingSummary& summary);

 private:
  enum class PageCheck { kTransaction = 1, kAfterTransactions, kQuestion, kSummary };
  void Check(PageCheck check);
  void ColumnHeadings();
  void PrintFigures(const ReturnFigures& figures);
  // Label in `fore`, value in `intense`.
  void LabelAndValue(std::string_view label, const std::string& value);

  ReportStream& out_;
  shell::Program& program_;
  int lineCount_ = 0;
};

}  // namespace kestra::reports
