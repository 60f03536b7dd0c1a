/*
 * Connects reports to the interactive screen. ScreenFrontEnd gives a report writer the configured
 * colours, the current investment's header lines, key and escape handling and the price question,
 * and it opens each portfolio member through OpenReportInvestment. OpenReportInvestment reads the
 * index record and probes the file's version before it closes and reopens slot 2 and updates the
 * session's current investment. ReadCurrentInvestment then loads the transaction keys and combines
 * them with the slot-2 file, and the date helpers work from the remembered date masks.
 */
#include "reports/screen_report.h"

#include "engine/data_directory.h"
#include "platform/error_codes.h"
#include "records/file_table.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "reports/report_choices.h"
#include "shell/line_input.h"
#include "shell/main_screen.h"
#include "store/program_tables.h"
#include "values/number_reading.h"
#include "values/text.h"
#include "writers/transaction_report.h"

namespace kestra::reports {

namespace {

using records::kInvestmentSlot;

// The name that alerts give the index when one of its records cannot be read.
constexpr const char* kIndexMessageName = "Kestra.dat";

void ShowReadFailure(shell::Program& program, std::string_view file, int error) {
  shell::ShowAlert(program, writers::ReadFailureText(file, error));
}

// Opens an investment file as the report is about to open it and reads the version in its
// header record, so that a file that cannot be used is refused before slot 2 is given up. The
// read-write opening creates a missing file, as the report's own opening would.
Result<int16_t> ProbeVersion(platform::FileServices& files, const std::string& file,
                             bool readOnly) {
  // The probe opens its own handle, local to this function and not slot 2, with the access and
  // record length that the real opening will use.
  auto opened = records::RecordFile::Open(
      files, file, records::FileMode::kRecords,
      readOnly ? platform::Access::kRead : platform::Access::kReadWrite,
      records::kTransactionRecordLength,
      readOnly ? platform::Disposition::kExisting : platform::Disposition::kCreate);
  if (!opened) return Failure{opened.error()};
  return engine::ReadFileVersion(*opened);
}

}  // namespace

writers::ReportColors ScreenFrontEnd::colors() const {
  const shell::ColorSettings& c = program_.settings.colors;
  // Takes five of the nine settings; border, disabled and the menu colours play no part in a
  // report.
  return {c.fore, c.back, c.intense, c.column, c.prompt};
}

writers::PageHeading ScreenFrontEnd::Heading() const {
  return {program_.session.fileNameLine, program_.session.descriptionLine};
}

void ScreenFrontEnd::DrawScreenHeader() {
  shell::DrawScreenHeader(program_);
}

void ScreenFrontEnd::PressAnyKey() {
  shell::PressAnyKey(program_);
}

void ScreenFrontEnd::Present() {
  program_.display().Present();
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

// The prompt is shown in the prompt colour and the answer is typed in intense, then the colour
// returns to fore. The typed text is read as the number returned, and the question's details are
// not used.
double ScreenFrontEnd::TodaysPrice(const engine::PriceQuestion& /*question*/) {
  console::Screen& screen = program_.screen();
  const shell::ColorSettings& c = program_.settings.colors;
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
  // A refused entry is not an error, since its alert has already been shown; an empty optional
  // tells the caller to skip this file. Only a failed read of a file that did open becomes an
  // error.
  if (!OpenReportInvestment(program_, entry, access_)) {
    return std::optional<engine::InvestmentReading>();
  }
  Result<engine::InvestmentReading> reading = ReadCurrentInvestment(program_);
  if (!reading) return Failure{reading.error()};
  return std::optional<engine::InvestmentReading>(*reading);
}

void ScreenFrontEnd::ReportClosed() {
  program_.ui.windows().CloseAll();
  working_.reset();
}

void ScreenFrontEnd::ShowWorkingMessage(std::string_view text) {
  // The old window is released before the new one is built, so at most one working window exists
  // at a time.
  working_.reset();
  working_.emplace(program_, text);
}

bool OpenReportInvestment(shell::Program& program, const engine::IndexEntry& entry,
                          InvestmentAccess access) {
  const std::string name = values::TrimRight(entry.name);
  // The trimmed name is checked before any path is built from the entry.
  if (!records::IsSafeName(name)) {  // a damaged index
    shell::ShowAlert(program, "Illegal filename");
    return false;
  }
  const std::string file = records::InvestmentFileName(entry.name);
  const bool readOnly = access == InvestmentAccess::kExistingReadOnly;
  // The index record is read first because its description becomes the current investment's
  // description once the file opens.
  if (Status read = store::ReadIndexRecord(program, entry.recordNumber); !read) {
    ShowReadFailure(program, kIndexMessageName, read.error());
    return false;
  }
  // The file is tried before slot 2 is given up, so a refused file leaves it as it was.
  const Result<int16_t> version = ProbeVersion(program.files, file, readOnly);
  if (!version) {
    ShowReadFailure(program, writers::MessageName(name), version.error());
    return false;
  }
  // A file of another version is refused here, while slot 2 still holds the previous investment.
  if (*version != records::kFileVersion) {
    // The alert File/Open shows for such a file.
    shell::ShowAlert(program, records::WrongVersionMessage(name));
    return false;
  }

  records::FileTable& table = program.session.table;
  (void)table.Close(kInvestmentSlot);
  if (Status opened = table.Open(kInvestmentSlot, file, records::FileMode::kRecords,
                                 readOnly ? platform::Access::kRead : platform::Access::kReadWrite,
                                 records::kTransactionRecordLength);
      !opened) {
    ShowReadFailure(program, writers::MessageName(name), opened.error());
    return false;
  }
  // The session's name, description and header lines change only after the open succeeds; the
  // entry FUND gives the line "Filename: FUND.DAT".
  program.session.currentInvestment.name = entry.name;
  program.session.currentInvestment.description = program.session.indexRecord.description;
  program.session.fileNameLine = "Filename: " + name + ".DAT";
  program.session.descriptionLine =
      values::TrimRight(program.session.currentInvestment.description);
  return true;
}

Result<engine::InvestmentReading> ReadCurrentInvestment(shell::Program& program) {
  // The keys are loaded into the session first, and the reading is built from them together with
  // the slot-2 file and the current name and description.
  if (Status loaded = store::LoadTransactionKeys(program); !loaded) {
    return Failure{loaded.error()};
  }
  records::RecordFile* file = program.session.table.File(kInvestmentSlot);
  // An empty slot 2 becomes a failure with the bad-file-mode code.
  if (file == nullptr) return Failure{platform::kBadFileMode};
  (void)engine::ApplyDateMasks(reports::Remembered(program).beginDateMask,
                               reports::Remembered(program).endDateMask);
  return engine::InvestmentReading{*file, *program.session.transactionKeys,
                                   program.session.currentInvestment.name,
                                   program.session.currentInvestment.description};
}

engine::ReportDates ReportDatesOf(shell::Program& program) {
  // The remembered masks and the session's today are handed to DatesOfReport, which decides the
  // report's dates.
  int32_t begin = reports::Remembered(program).beginDateMask;
  int32_t end = reports::Remembered(program).endDateMask;
  return engine::DatesOfReport(begin, end, program.session.today);
}

writers::DateMasks MasksOf(const shell::Program& program) {
  // As a listing prints them: made good, as it makes them good before it starts.
  writers::DateMasks masks{reports::Remembered(program).beginDateMask,
                           reports::Remembered(program).endDateMask};
  (void)engine::ApplyDateMasks(masks.begin, masks.end);
  // Only the local copies were made good, so the remembered masks are left as they were.
  return masks;
}

}  // namespace kestra::reports
