// The report under way: file slot 3, through which every line of a report goes whatever its
// destination (the screen device, the printer, a file), and the "Printing..." window shown while
// a report goes elsewhere than the screen.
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

#include "shell/messages.h"
#include "shell/program.h"
#include "values/result.h"

namespace kestra::reports {

class ReportStream {
 public:
  // Takes over the stream already open in slot 3 for the destination.
  ReportStream(shell::Program& program, int16_t destination);
  // Closes what is still open.
  ~ReportStream();
  ReportStream(const ReportStream&) = delete;
  ReportStream& operator=(const ReportStream&) = delete;

  shell::Program& program() { return program_; }
  int16_t destination() const { return destination_; }
  bool ToScreen() const { return destination_ == shell::kScreenDestination; }
  bool ToPrinter() const { return destination_ == shell::kPrinterDestination; }
  bool ToFile() const { return destination_ == shell::kFileDestination; }

  void Print(std::string_view text);
  void Tab(int column);
  void EndLine();
  void FormFeed();
  // The column the next character goes to (81 on the screen after a full line).
  int column() const;

  // The text colour of the screen.
  void SetColor(int fore, int back);

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

  // Opens the one-line working window ("Printing..."), closed with the report.
  void ShowWorkingMessage(std::string_view text);
  // Closes the stream and every window; the first failure of writing or closing, if any.
  Status Close();

 private:
  shell::Program& program_;
  int16_t destination_;
  int column_ = 1;
  int error_ = 0;
  bool closed_ = false;
  std::optional<shell::WorkingMessage> working_;
};

// What the user is told when a report stream cannot be opened or written: the printer, or the
// report file by its name.
std::string ReportFailureText(const shell::Program& program, int16_t destination, int error);

}  // namespace kestra::reports
