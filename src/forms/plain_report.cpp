/*
 * Splits a form's text into lines and sends them to the stream. A file gets them whole. The screen
 * and printer fold them to 80 columns and count lines for page breaks. WritePlainReport owns that
 * count, PageLines sets its limit, and NextReportPage resets it, reprinting the headings on paper.
 * Every path ends by closing the stream.
 */
#include "forms/plain_report.h"

#include <algorithm>

#include "forms/page_header.h"

namespace kestra::forms {

namespace {

constexpr std::string_view kContinuation = "  ";

// The heading lines again at the top of a printed page, in the column colour on the screen.
void PrintHeadings(ReportStream& out, const std::vector<std::string>& headings) {
  const ReportColors c = out.colors();
  out.SetColor(c.column, c.back);
  for (const std::string& heading : headings) {
    for (const std::string& piece : FoldedLine(heading)) {
      out.Print(piece);
      out.EndLine();
    }
  }
  out.SetColor(c.intense, c.back);
}

// How many lines fit before a page waits or breaks: the rows left below the headings on the
// screen, a printed page's lines on paper.
int PageLines(ReportStream& out) {
  if (out.ToScreen()) {
    const ReportPresenter* presenter = out.presenter();
    if (presenter == nullptr) return kPlainPrinterLines;
    // Counts the rows from the cursor to the bottom inclusive, with at least 2.
    return std::max(2, presenter->screenLines() - presenter->cursorRow() + 1);
  }
  return kPlainPrinterLines;
}

}  // namespace

std::vector<std::string> FormLines(std::string_view text) {
  std::vector<std::string> lines;
  // A final line end adds no empty last line, since the loop stops once the text is used up; empty
  // text gives no lines.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string> FoldedLine(std::string_view line) {
  std::vector<std::string> pieces;
  const auto width = static_cast<size_t>(kPlainReportWidth);
  pieces.emplace_back(line.substr(0, width));
  line.remove_prefix(std::min(line.size(), width));
  // Continuation pieces carry 78 characters after the two blanks: a 170-character line folds into
  // 80, 2 + 78 and 2 + 12.
  const size_t rest = width - kContinuation.size();
  while (!line.empty()) {
    pieces.push_back(std::string(kContinuation) + std::string(line.substr(0, rest)));
    line.remove_prefix(std::min(line.size(), rest));
  }
  return pieces;
}

Status WritePlainReport(ReportStream& out, std::string_view text, int headingLines) {
  const std::vector<std::string> lines = FormLines(text);
  if (out.ToFile()) {
    for (const std::string& line : lines) {
      out.Print(line);
      out.EndLine();
    }
    return out.Close();
  }
  // The heading count is clamped to the lines there are.
  const auto split = lines.begin() + std::min<std::ptrdiff_t>(headingLines, std::ssize(lines));
  const std::vector<std::string> headings(lines.begin(), split);
  out.pageNumber = 0;
  ReportPresenter* presenter = out.presenter();
  int lineCount = 1;
  const auto headingsAgain = [&] { PrintHeadings(out, headings); };
  if (out.ToScreen()) {
    PrintPageHeader(out);
    PrintHeadings(out, headings);
    if (presenter != nullptr) presenter->ScrollBelowCursor();
  } else {
    if (presenter != nullptr) presenter->MoveBelowWorkingMessage();
    // On paper the first break prints the header and headings. No form feed comes first, since the
    // page number was just set to 0.
    NextReportPage(out, headingsAgain, lineCount);
  }
  // Taken after the headings are drawn, so on the screen the limit counts only the rows below
  // them.
  const int pageLines = PageLines(out);
  for (auto line = split; line != lines.end() && !out.failed(); ++line) {
    for (const std::string& piece : FoldedLine(*line)) {
      if (lineCount >= pageLines) NextReportPage(out, headingsAgain, lineCount);
      // Stopping still closes the stream and returns what closing reports.
      if (out.frontEnd().StopWanted()) return out.Close();
      out.Print(piece);
      out.EndLine();
      ++lineCount;
    }
  }
  if (out.ToScreen() && presenter != nullptr) presenter->PressAnyKey();
  return out.Close();
}

}  // namespace kestra::forms
