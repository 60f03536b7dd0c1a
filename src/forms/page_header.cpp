/*
 * Writes the page header and decides page breaks for reports according to the stream's
 * destination. The screen defers to the presenter, while the printer and a file get the text
 * header. PageFull and NextReportPage work as a pair on a line count the caller keeps. The first
 * decides from that count, and the second resets it. PageFull never finds a file full, and
 * NextReportPage leaves a file alone.
 */
#include "forms/page_header.h"

#include <string>

#include "engine/program_title.h"
#include "values/picture.h"

namespace kestra::forms {

namespace {

constexpr int kRowsAboveReport = 7;  // the page header and the column headings

int CentredColumn(int length) {
  // Example: a 20-character text starts at 41 - 10 = 31, and a 21-character one at 41 - 11 = 30.
  return 41 - (length + 1) / 2;
}

void PrintCentred(ReportStream& out, const std::string& text) {
  out.Tab(CentredColumn(static_cast<int>(text.size())));
  out.Print(text);
}

}  // namespace

std::string FileDateLine(const platform::DateTime& now) {
  return platform::DateString(now) + "  " + engine::ProgramTitle() + "  " +
         platform::TimeString(now);
}

void PrintPageHeader(ReportStream& out) {
  ReportFrontEnd& frontEnd = out.frontEnd();
  if (out.ToScreen()) {
    // A screen without a presenter gets no header at all.
    if (ReportPresenter* presenter = out.presenter()) presenter->DrawScreenHeader();
    return;
  }
  const platform::DateTime now = frontEnd.Now();
  const PageHeading heading = frontEnd.Heading();
  out.Print(platform::DateString(now));
  out.Tab(25);
  out.Print(engine::ProgramTitle());
  out.Tab(73);
  out.Print(platform::TimeString(now));
  out.EndLine();
  PrintCentred(out, heading.fileNameLine);
  out.Tab(73);
  out.Print(values::FormatPicture("Page ###", out.pageNumber));
  out.EndLine();
  PrintCentred(out, heading.descriptionLine);
  out.EndLine();
  out.EndLine();
}

bool PageFull(ReportStream& out, int lineCount, const PageRule& rule) {
  const ReportPresenter* presenter = out.ToScreen() ? out.presenter() : nullptr;
  if (presenter != nullptr) {
    const int rows = presenter->screenLines() - kRowsAboveReport;
    switch (rule.onScreen) {
      case PageRule::kAtRows:
        return lineCount == rows;
      case PageRule::kFromRows:
        return lineCount >= rows;
      case PageRule::kBeforeTotals:
        return lineCount > rows - 9;
    }
  }
  if (out.ToPrinter()) {
    // Page 0 means nothing has been printed yet, so with startsFirstPage the first line opens page
    // 1.
    return (rule.startsFirstPage && out.pageNumber == 0) || lineCount >= rule.printerLines;
  }
  return false;
}

void NextReportPage(ReportStream& out, const std::function<void()>& columnHeadings,
                    int& lineCount) {
  if (out.ToScreen()) {
    if (ReportPresenter* presenter = out.presenter()) presenter->PressAnyKey();
    lineCount = 1;
  } else if (out.ToPrinter()) {
    // The number is raised before the header is printed, so the first page shows "Page 1" and a
    // form feed only ever separates pages.
    if (out.pageNumber != 0) out.FormFeed();
    ++out.pageNumber;
    PrintPageHeader(out);
    columnHeadings();
    lineCount = 1;
  }
}

}  // namespace kestra::forms
