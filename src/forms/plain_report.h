// A plain-text form (one of the newer tables) sent to a report's destination, for the menus:
//   screen   under the main screen's header, the form's heading lines, then its lines scrolling
//            below them a screenful at a time with "Press a key to continue"; Esc stops it;
//   printer  the page header and the heading lines on every page, a form feed between pages;
//   file     the form as it is, every line whole.
// The screen and the printer hold 80 columns: a longer line goes on in the next one, indented
// by two blanks, so nothing of it is lost.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/report_stream.h"
#include "values/result.h"

namespace kestra::forms {

inline constexpr int kPlainReportWidth = 80;
inline constexpr int kPlainPrinterLines = 55;

// The lines of a form, its line ends (CR LF or LF) taken off.
std::vector<std::string> FormLines(std::string_view text);

// A line as the screen and the printer show it: pieces of at most 80 columns, each after the
// first indented by two blanks.
std::vector<std::string> FoldedLine(std::string_view line);

// Writes the form and closes the stream: the first failure of writing or closing, if any.
// The first `headingLines` lines are the form's headings.
Status WritePlainReport(ReportStream& out, std::string_view text, int headingLines);

}  // namespace kestra::forms
