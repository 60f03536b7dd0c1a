/*
 * Sends a report's text to its output file, keeping the first write error and its own column
 * count. Colours and the cursor column go through the front end's presenter when there is one.
 * Print is the single write path, used by Tab, EndLine and FormFeed. Close flushes, drops the
 * output and tells the front end, and it acts only once, whether called directly or from the
 * destructor.
 */
#include "forms/report_stream.h"

#include <algorithm>
#include <string>

#include "platform/error_codes.h"

namespace kestra::forms {

ReportStream::ReportStream(records::RecordFile output, Destination destination,
                           ReportFrontEnd& frontEnd)
    : output_(std::move(output)), destination_(destination), frontEnd_(frontEnd) {}

ReportStream::~ReportStream() {
  (void)Close();
}

void ReportStream::Print(std::string_view text) {
  // After the first failure, or once closed, every print is dropped, so error_ keeps the first
  // error.
  if (failed() || closed_ || text.empty()) return;
  if (Status written = output_->WriteText(text); !written) {
    error_ = written.error();
    return;
  }
  Advance(text);
}

void ReportStream::Advance(std::string_view text) {
  // The column counts from the last line end; a form feed takes no column. Most text a report
  // sends ends a line (a file's rows do), which needs no search.
  if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
    column_ = 1;
    return;
  }
  const size_t lineEnd = text.find_last_of("\r\n");
  const std::string_view tail = lineEnd == std::string_view::npos ? text : text.substr(lineEnd + 1);
  if (lineEnd != std::string_view::npos) column_ = 1;
  // Example: at column 1, "abc\r\ndef" leaves column 4, counting the tail "def" from the line end.
  column_ += static_cast<int>(tail.size() -
                              static_cast<size_t>(std::count(tail.begin(), tail.end(), kFormFeed)));
}

void ReportStream::Tab(int column) {
  // Past the target, the tab starts a new line; from column 10, Tab(25) then prints 15 blanks.
  if (this->column() > column) EndLine();
  const int at = this->column();
  if (at < column) Print(std::string(static_cast<size_t>(column - at), ' '));
}

void ReportStream::EndLine() {
  Print("\r\n");
}

void ReportStream::FormFeed() {
  Print(std::string(1, kFormFeed));
}

int ReportStream::column() const {
  const ReportPresenter* presenter = frontEnd_.presenter();
  return ToScreen() && presenter != nullptr ? presenter->cursorColumn() : column_;
}

ReportColors ReportStream::colors() const {
  const ReportPresenter* presenter = frontEnd_.presenter();
  return presenter != nullptr ? presenter->colors() : ReportColors{};
}

void ReportStream::SetColor(int fore, int back) {
  if (ReportPresenter* presenter = frontEnd_.presenter()) presenter->SetColor(fore, back);
}

Status ReportStream::Close() {
  if (closed_) return {};
  closed_ = true;
  const Status flushed = output_->Flush();
  output_.reset();
  frontEnd_.ReportClosed();
  // An earlier write error outranks the flush's result.
  if (failed()) return Failure{error_};
  return flushed;
}

std::string ReportFailureText(Destination destination, std::string_view fileName, int error) {
  const std::string code = platform::ErrorNumberAndWords(error);
  if (destination == Destination::kPrinter) {
    return "The report cannot be sent to the printer (error" + code + ").";
  }
  return "The file " + std::string(fileName) + " cannot be written (error" + code + ").";
}

std::string ReadFailureText(std::string_view file, int error) {
  return "The file " + std::string(file) + " cannot be read or written (error" +
         platform::ErrorNumberAndWords(error) + ").";
}

}  // namespace kestra::forms
