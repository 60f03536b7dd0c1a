/*
 * Writes the heading block of a report page and turns pages. The screen uses the main screen's own
 * header and key wait. The printer and a file get four lines placed through the stream's columns,
 * and a new printer page advances the shared page number before the header and the caller's
 * headings.
 */
#include "reports/page_header.h"

#include <string>

#include "shell/main_screen.h"
#include "values/picture.h"

namespace kestra::reports {

namespace {

void PrintCentred(ReportStream& out, const std::string& text) {
  out.Tab(shell::CentredColumn(static_cast<int>(text.size())));
  out.Print(text);
}

}  // namespace

void PrintPageHeader(ReportStream& out) {
  shell::Program& program = out.program();
  if (out.ToScreen()) {
    shell::DrawScreenHeader(program);
    return;
  }
  const platform::DateTime now = program.clock.Now();
  out.Print(platform::DateString(now));
  out.Tab(25);
  out.Print(shell::ProgramTitle());
  out.Tab(73);
  out.Print(platform::TimeString(now));
  out.EndLine();
  PrintCentred(out, program.fileNameLine);
  out.Tab(73);
  out.Print(values::FormatPicture("Page ###", program.pageNumber));
  out.EndLine();
  PrintCentred(out, program.descriptionLine);
  out.EndLine();
  out.EndLine();
}

void NextReportPage(ReportStream& out, const std::function<void()>& columnHeadings,
                    int& lineCount) {
  shell::Program& program = out.program();
  if (out.ToScreen()) {
    shell::PressAnyKey(program);
    // The count restarts at 1 after the key wait. A file destination takes neither branch, so its
    // count is never reset here.
    lineCount = 1;
  } else if (out.ToPrinter()) {
    // Page 0 means nothing has been printed yet, so the first page gets no form feed and becomes
    // page 1.
    if (program.pageNumber != 0) out.FormFeed();
    ++program.pageNumber;
    PrintPageHeader(out);
    columnHeadings();
    lineCount = 1;
  }
}

}  // namespace kestra::reports
