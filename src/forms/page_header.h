// The page header of every report, and the page break.
//
// Printed form (printer and file), written to the report stream:
//   the date (MM-DD-YYYY) at column 1, the title at column 25, the time (HH:MM:SS) at column 73
//   the file-name line centred, then "Page ###" at column 73
//   the description line centred
//   an empty line
// A centred text of length n starts at column 41 - (n + 1) / 2. On the screen the header is the
// main screen's, drawn by the front end on a cleared screen.
#pragma once

#include <functional>
#include <string>

#include "forms/report_stream.h"

namespace kestra::forms {

// The date, two blanks, the title, two blanks and the time: the first line of a report file.
std::string FileDateLine(const platform::DateTime& now);

// The header in the form that suits the report's destination.
void PrintPageHeader(ReportStream& out);

// The page break, once the caller has decided a page is full. Screen: "Press a key to continue"
// (the text scrolls on, the header is not repeated). Printer: a form feed before every page but
// the first, the next page number, the header and the caller's column headings. Both set the
// line count to 1. A file has no pages: nothing happens.
void NextReportPage(ReportStream& out, const std::function<void()>& columnHeadings, int& lineCount);

// When a page check finds the page full. On the screen, below the page header and the column
// headings: when the line count reaches the rows there (kAtRows), is at or past them
// (kFromRows), or is within 9 of them, the room the totals take (kBeforeTotals). On paper: at
// `printerLines` lines, and before the first line when `startsFirstPage`. A file is never full.
struct PageRule {
  enum OnScreen { kAtRows, kFromRows, kBeforeTotals };
  OnScreen onScreen;
  int printerLines;
  bool startsFirstPage = false;
};
bool PageFull(ReportStream& out, int lineCount, const PageRule& rule);
// The page break when the page is full by the rule (the headings made into a function only
// then: a check runs for every line of a report).
template <class ColumnHeadings>
void NextPageIfFull(ReportStream& out, const PageRule& rule, const ColumnHeadings& columnHeadings,
                    int& lineCount) {
  if (PageFull(out, lineCount, rule)) NextReportPage(out, columnHeadings, lineCount);
}

}  // namespace kestra::forms
