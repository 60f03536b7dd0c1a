/*
 * Connects the report writers to the menus. ScreenFrontEnd answers them with alerts, the escape
 * check, the completion tune and a typed price, and opens each portfolio entry as the current
 * investment. The free functions read the current investment with its keys, derive the dates and
 * masks from the remembered choices, and turn an outcome into at most one alert. The
 * working-message window in working_ lasts until ReportClosed or the next ShowWorkingMessage.
 */
#include "report_commands/screen_report.h"

#include "engine/data_directory.h"
#include "file_commands/program_tables.h"
#include "forms/transaction_report.h"
#include "platform/error_codes.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "report_commands/report_choices.h"
#include "shell/line_input.h"
#include "values/number_reading.h"
#include "values/text.h"

namespace kestra::report_commands {

namespace {

void ShowReadFailure(shell::Program& program, std::string_view file, int error) {
  shell::ShowAlert(program, forms::ReadFailureText(file, error));
}

// Makes a portfolio's entry the current investment. A file that cannot be used is told in an
// alert (a file of another version with the alert File/Open shows) and leaves the current
// investment open and as it was.
bool OpenForReport(shell::Program& program, const engine::IndexEntry& entry) {
  const Result<void, engine::DirectoryError> opened = file_commands::OpenAsCurrent(program, entry);
  if (opened) return true;
  const std::string name = values::TrimRight(entry.name);
  // When AlertedAsDamagedOrOld has already told of an old or damaged file, no second alert is
  // shown; only other failures get the read-failure alert.
  if (!file_commands::AlertedAsDamagedOrOld(program, opened.failure(), name)) {
    ShowReadFailure(program, forms::MessageName(name), opened.error());
  }
  return false;
}

}  // namespace

forms::PageHeading ScreenFrontEnd::Heading() const {
  return {program_.session.fileNameLine, program_.session.descriptionLine};
}

bool ScreenFrontEnd::StopWanted() {
  return shell::EscapeWaiting(program_);
}

void ScreenFrontEnd::Finished() {
  shell::PlayCompletionTune(program_);
}

void ScreenFrontEnd::Tell(std::string_view message) {
  shell::ShowAlert(program_, message);
}

double ScreenFrontEnd::TodaysPrice(const engine::PriceQuestion& /*question*/) {
  console::Screen& screen = program_.screen();
  const shell::ColorSettings& c = program_.settings.colors;
  // The question is shown in the prompt colour and the answer in the intense colour. The normal
  // colour comes back before ReadNumber parses the text.
  screen.SetColor(c.prompt, c.back);
  screen.Print("To calculate your return on investment if you were");
  screen.NewLine();
  screen.Print("to liquidate today, input today's share price");
  screen.Print(": ");
  screen.SetColor(c.intense, c.back);
  const std::string typed = shell::ReadLine(program_);
  screen.SetColor(c.fore, c.back);
  return values::ReadNumber(typed);
}

Result<std::optional<engine::InvestmentReading>> ScreenFrontEnd::OpenForPortfolio(
    const engine::IndexEntry& entry) {
  // An entry that cannot be opened gives an empty optional, after its alert, and not a failure.
  // Only a failure to load the keys comes back as a failure.
  if (!OpenForReport(program_, entry)) {
    return std::optional<engine::InvestmentReading>();
  }
  Result<engine::InvestmentReading> reading = ReadCurrentInvestment(program_);
  if (!reading) return Failure{reading.error()};
  return std::optional<engine::InvestmentReading>(*reading);
}

void ScreenFrontEnd::ReportClosed() {
  program_.ui.windows().CloseAll();
  // All windows are closed first, then the held working-message object is released.
  working_.reset();
}

void ScreenFrontEnd::ShowWorkingMessage(std::string_view text) {
  // The old window is released before the new one is built, so at most one is held.
  working_.reset();
  working_.emplace(program_, text);
}

std::string CurrentName(const shell::Program& program) {
  // With no investment open, the name is kNameLength spaces.
  return program.session.investment ? program.session.investment->entry().name
                                    : std::string(records::kNameLength, ' ');
}

Result<engine::InvestmentReading> ReadCurrentInvestment(shell::Program& program) {
  if (Status loaded = file_commands::LoadTransactionKeys(program); !loaded) {
    return Failure{loaded.error()};
  }
  (void)engine::ApplyDateMasks(report_commands::Remembered(program).beginDateMask,
                               report_commands::Remembered(program).endDateMask);
  engine::InvestmentFile& open = *program.session.investment;  // the keys' loading checked it
  return engine::InvestmentReading{open.file(), *program.session.transactionKeys, open.entry().name,
                                   open.entry().description};
}

engine::ReportDates ReportDatesOf(shell::Program& program) {
  int32_t begin = report_commands::Remembered(program).beginDateMask;
  int32_t end = report_commands::Remembered(program).endDateMask;
  return engine::DatesOfReport(begin, end, program.session.today);
}

forms::DateMasks MasksOf(const shell::Program& program) {
  // As a listing prints them: made good, as it makes them good before it starts.
  forms::DateMasks masks{report_commands::Remembered(program).beginDateMask,
                         report_commands::Remembered(program).endDateMask};
  (void)engine::ApplyDateMasks(masks.begin, masks.end);
  // ApplyDateMasks works on this local copy, so the remembered masks are not changed here.
  return masks;
}

void TellWriteFailure(shell::Program& program, forms::Destination destination,
                      const Status& written) {
  if (written.ok()) return;
  shell::ShowAlert(program, forms::ReportFailureText(
                                destination, report_commands::Remembered(program).reportFileName,
                                written.error()));
}

void TellReportFailure(shell::Program& program, forms::Destination destination, const Status& ended,
                       std::string_view failedFile, const Status& written) {
  // A read failure takes precedence. Any write failure is then left unsaid, so the user sees at
  // most one alert.
  if (!ended.ok()) {
    ShowReadFailure(program, failedFile, ended.error());
  } else {
    TellWriteFailure(program, destination, written);
  }
}

}  // namespace kestra::report_commands
