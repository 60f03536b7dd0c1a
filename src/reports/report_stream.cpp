/*
 * Sends report text through file slot 3 of the program's file table, keeping its own column, the
 * first write error and the working window. Print is the only writer: Tab, EndLine and FormFeed
 * all go through it, so once an error is kept or the stream is closed every later call writes
 * nothing. Close may be called more than once, and the destructor calls it.
 */
#include "reports/report_stream.h"

#include <string>

#include "platform/error_codes.h"
#include "records/file_table.h"
#include "values/number_text.h"

namespace kestra::reports {

ReportStream::ReportStream(shell::Program& program, int16_t destination)
    : program_(program), destination_(destination) {}

ReportStream::~ReportStream() {
  (void)Close();
}

void ReportStream::Print(std::string_view text) {
  // Empty text is skipped before any write, and after a failure the column stops moving.
  if (failed() || closed_ || text.empty()) return;
  if (Status written = program_.table.WriteText(records::kReportSlot, text); !written) {
    error_ = written.error();
    return;
  }
  // The column moves only after a successful write: in a file, Tab(10) from column 4 writes six
  // blanks and leaves the column at 10.
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      column_ = 1;
    } else if (c != shell::kFormFeed) {
      ++column_;
    }
  }
}

void ReportStream::Tab(int column) {
  // Past the target the line ends first: in a file, Tab(5) at column 12 gives a line end and then
  // four blanks.
  if (this->column() > column) EndLine();
  const int at = this->column();
  if (at < column) Print(std::string(static_cast<size_t>(column - at), ' '));
}

void ReportStream::EndLine() {
  Print("\r\n");
}

void ReportStream::FormFeed() {
  Print(std::string(1, shell::kFormFeed));
}

int ReportStream::column() const {
  return ToScreen() ? program_.screen().cursorColumn() : column_;
}

void ReportStream::SetColor(int fore, int back) {
  program_.screen().SetColor(fore, back);
}

void ReportStream::ShowWorkingMessage(std::string_view text) {
  working_.reset();
  working_.emplace(program_, text);
}

Status ReportStream::Close() {
  if (closed_) return {};
  // Marked closed before the slot is closed, so a second call, such as the destructor's, returns
  // success at once.
  closed_ = true;
  const Status closedStream = program_.table.Close(records::kReportSlot);
  program_.ui.windows().CloseAll();
  working_.reset();
  // A kept write error is returned in place of the result of closing.
  if (failed()) return Failure{error_};
  return closedStream;
}

std::string ReportFailureText(const shell::Program& program, int16_t destination, int error) {
  const std::string code = platform::ErrorNumberAndWords(error);
  if (destination == shell::kPrinterDestination) {
    return "The report cannot be sent to the printer (error" + code + ").";
  }
  return "The file " + program.reportFileName + " cannot be written (error" + code + ").";
}

}  // namespace kestra::reports
