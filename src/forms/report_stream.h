// The report under way: the output every line of a report goes to whatever its destination
// (the screen device, the printer, a file), with the front end it runs under.
//
// Print, Tab and EndLine follow the old PRINT # statement: Tab moves to a column by writing
// blanks, first ending the line when the stream is already past that column; a line end brings
// the column back to 1 and a form feed does not count as a column. On the screen the column is
// the cursor's, since the program also places the cursor there itself.
//
// Colours are the screen's: they colour what the stream shows on the screen and nothing else.
//
// The first failure to write is kept and later output is dropped; a report stops where it finds
// failed() and the caller tells the user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "forms/report_front_end.h"
#include "records/record_file.h"
#include "values/result.h"

namespace kestra::forms {

inline constexpr char kFormFeed = 12;

class ReportStream {
 public:
  ReportStream(records::RecordFile output, Destination destination, ReportFrontEnd& frontEnd);
  // Closes what is still open.
  ~ReportStream();
  ReportStream(const ReportStream&) = delete;
  ReportStream& operator=(const ReportStream&) = delete;

  ReportFrontEnd& frontEnd() { return frontEnd_; }
  // The screen's side of the report; nothing in batch.
  ReportPresenter* presenter() { return frontEnd_.presenter(); }
  // The screen's colours, or the defaults where there is no screen (they then colour nothing).
  ReportColors colors() const;
  Destination destination() const { return destination_; }
  bool ToScreen() const { return destination_ == Destination::kScreen; }
  bool ToPrinter() const { return destination_ == Destination::kPrinter; }
  bool ToFile() const { return destination_ == Destination::kFile; }

  void Print(std::string_view text);
  // Text that `fill` appends straight to the output's buffer: what Print does, without a copy
  // of the text (a file's rows).
  template <class Fill>
  void PrintWith(Fill fill) {
    if (failed() || closed_) return;
    const Status written = output_->WriteTextWith([&](std::string& buffer) {
      const size_t at = buffer.size();
      fill(buffer);
      Advance(std::string_view(buffer).substr(at));
    });
    if (!written) error_ = written.error();
  }
  void Tab(int column);
  void EndLine();
  void FormFeed();
  // The column the next character goes to (81 on the screen after a full line).
  int column() const;

  // The text colour of the screen, when there is one.
  void SetColor(int fore, int back);

  // The pages printed by the current report.
  int32_t pageNumber = 0;

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

  // Closes the output; the first failure of writing or closing, if any.
  Status Close();

 private:
  // The column after `text` has been printed.
  void Advance(std::string_view text);

  std::optional<records::RecordFile> output_;
  Destination destination_;
  ReportFrontEnd& frontEnd_;
  int column_ = 1;
  int error_ = 0;
  bool closed_ = false;
};

// What the user is told when a report's output cannot be opened or written: the printer, or
// the report file by its name.
std::string ReportFailureText(Destination destination, std::string_view fileName, int error);

// What the user is told when a file a report reads cannot be used.
std::string ReadFailureText(std::string_view file, int error);

}  // namespace kestra::forms
