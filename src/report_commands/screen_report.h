// A report run from the menus: the writers' questions answered on the screen (prompts, alerts,
// key waits, the "Printing..." window while a report goes elsewhere), and the investments of a
// portfolio opened one after another as the current investment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/date_range.h"
#include "engine/listing_run.h"
#include "forms/listing_layout.h"
#include "forms/report_front_end.h"
#include "forms/report_stream.h"
#include "records/record_file.h"
#include "report_commands/screen_presenter.h"
#include "shell/messages.h"
#include "shell/program.h"

namespace kestra::report_commands {

class ScreenFrontEnd final : public forms::ReportFrontEnd {
 public:
  explicit ScreenFrontEnd(shell::Program& program) : program_(program), presenter_(program) {}

  forms::ReportPresenter* presenter() override { return &presenter_; }
  platform::DateTime Now() const override { return program_.clock.Now(); }
  forms::PageHeading Heading() const override;
  bool StopWanted() override;
  void Finished() override;
  void Tell(std::string_view message) override;
  double TodaysPrice(const engine::PriceQuestion& question) override;
  Result<std::optional<engine::InvestmentReading>> OpenForPortfolio(
      const engine::IndexEntry& entry) override;
  void ReportClosed() override;

  // The one-line window ("Printing..."), closed with the report.
  void ShowWorkingMessage(std::string_view text);

 private:
  shell::Program& program_;
  ScreenPresenter presenter_;
  std::optional<shell::WorkingMessage> working_;
};

// The report under way: its front end and its stream.
class ScreenReport {
 public:
  ScreenReport(shell::Program& program, records::RecordFile output, forms::Destination destination)
      : frontEnd_(program), stream_(std::move(output), destination, frontEnd_) {}

  ScreenFrontEnd& frontEnd() { return frontEnd_; }
  forms::ReportStream& stream() { return stream_; }

 private:
  ScreenFrontEnd frontEnd_;  // outlives the stream, which tells it when it closes
  forms::ReportStream stream_;
};

// The current investment's name key; blanks when none is open.
std::string CurrentName(const shell::Program& program);

// The current investment with its keys loaded, or the failure to load them. The date
// masks are then made good (ApplyDateMasks), as a listing does.
Result<engine::InvestmentReading> ReadCurrentInvestment(shell::Program& program);

// The report's dates from the program's masks and today.
engine::ReportDates ReportDatesOf(shell::Program& program);
forms::DateMasks MasksOf(const shell::Program& program);

// Tells in an alert how writing a report to `destination` failed; nothing when `written` is ok.
void TellWriteFailure(shell::Program& program, forms::Destination destination,
                      const Status& written);

// Tells in an alert what ended a report early (`ended`, on reading `failedFile`), else how
// writing it to `destination` failed (`written`); nothing when both are ok.
void TellReportFailure(shell::Program& program, forms::Destination destination, const Status& ended,
                       std::string_view failedFile, const Status& written);

}  // namespace kestra::report_commands
