/*
 * Reads the options the three menu reports share and runs any of them from the command line.
 * ReportTexts holds the options as typed; ReadMasks runs first, and ReadOutput starts from the
 * settings it gave. RunMenuReport then opens the data, the subject investment and the output in
 * that order, and hands a ReportStream and ReportSources to the command's writer. Conclude turns
 * the writer's outcome into messages and an exit status, and the BatchFrontEnd made from the
 * data's clock and standard error carries every message of the run.
 */
#include "batch/menu_reports.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <utility>

#include "batch/batch_directory.h"
#include "batch/batch_front_end.h"
#include "batch/stream_device.h"
#include "platform/error_codes.h"
#include "records/record_file.h"
#include "records/record_layouts.h"

namespace kestra::batch {

const char* const kDatesHelp =
    "Date masks are entry dates, MMDDYYYY (12311995, or 1011995 for 1 January 1995);\n"
    "0 and 99999999 stand for no bound, as in the menus.";

void ReportTexts::AddMasksTo(CLI::App& command) {
  command.add_option("--begin", begin, "Begin date mask, MMDDYYYY (default: no bound)")
      ->type_name("MMDDYYYY");
  command.add_option("--end", end, "End date mask, MMDDYYYY (default: no bound)")
      ->type_name("MMDDYYYY");
}

void ReportTexts::AddOutputTo(CLI::App& command) {
  command.add_option("--today", today, "Today's date (default: the clock's)")
      ->type_name("YYYYMMDD");
  command.add_flag("--csv", csv,
                   "The comma-separated form the menus write to a file (default: the form they "
                   "send to the printer)");
  command
      .add_option("--out", out,
                  "Write the report to FILE, overwriting it (default: standard output); a name "
                  "ending in .DAT is refused")
      ->type_name("FILE");
  command.footer(kDatesHelp);
}

Result<ReportSettings, Told> ReportTexts::ReadMasks(std::ostream& err) const {
  ReportSettings settings;
  // An option left empty keeps the default already in settings; either mask wrongly typed is told
  // and returned before anything is set.
  const auto beginMask = ReadMaskOption("--begin", begin, settings.beginMask, err);
  if (!beginMask) return beginMask.failure();
  const auto endMask = ReadMaskOption("--end", end, settings.endMask, err);
  if (!endMask) return endMask.failure();
  settings.beginMask = *beginMask;
  settings.endMask = *endMask;
  return settings;
}

// Works on a copy of the masks' settings: --today stays unset when not typed, --csv picks the
// form, and --out is kept only when given.
Result<ReportSettings, Told> ReportTexts::ReadOutput(ReportSettings settings,
                                                     std::ostream& err) const {
  const auto typedToday = ReadTodayOption(today, err);
  if (!typedToday) return typedToday.failure();
  settings.today = *typedToday;
  settings.form = csv ? ReportForm::kCsv : ReportForm::kPrinted;
  if (!out.empty()) settings.outFile = out;
  return settings;
}

namespace {

// The subject's investment opened for the report (none without a subject); the refusal once
// told why it cannot be.
Result<std::optional<engine::InvestmentFile>, Told> OpenSubject(const ReportSubject& subject,
                                                                engine::DataDirectory& directory,
                                                                BatchFrontEnd& frontEnd,
                                                                std::ostream& err) {
  std::optional<engine::InvestmentFile> investment;
  // No name means a portfolio report: an empty optional, and no investment opened.
  if (!subject.name) return investment;
  const auto found = FindInvestment(directory, *subject.name, err);
  if (!found) return found.failure();
  const auto& entry = *found;
  auto file = directory.OpenInvestment(entry, engine::Access::kReadOnly);
  // A file that cannot be opened read-only is told through the front end and ends the run with
  // kWrongData.
  if (!file) {
    frontEnd.Tell(InvestmentRefusalText(file.failure()));
    return Told{kWrongData};
  }
  investment.emplace(std::move(*file));
  frontEnd.Heads(entry);
  return investment;
}

// --out (overwritten) or standard output, as a report file holds it.
Result<records::RecordFile> OpenOutput(const ReportSettings& settings, BatchEnvironment& env) {
  // Without --out, the report goes to env.out through a StreamDevice, so the writers see the same
  // record-file interface either way.
  if (!settings.outFile)
    return records::RecordFile::OnDevice(std::make_unique<StreamDevice>(env.out));
  return records::RecordFile::Open(env.files, *settings.outFile, records::FileMode::kOutput,
                                   platform::Access::kWrite, records::kSequentialBufferSize);
}

// Tells what went wrong, if anything, and gives the exit status.
int Conclude(const ReportSettings& settings, BatchEnvironment& env, BatchFrontEnd& frontEnd,
             const WrittenReport& written) {
  const forms::ReportOutcome& outcome = written.outcome;
  Status delivered = outcome.written;
  // Writing to env.out can succeed in the writers yet fail when the stream's buffer is flushed; a
  // failed stream after the flush counts as a device error.
  if (!settings.outFile && delivered.ok()) {
    env.out.flush();
    if (!env.out) delivered = Failure{platform::kDeviceIoError};
  }
  // A failed read is told ahead of a failed write, and only one of the two is told.
  if (!outcome.ended.ok()) {
    frontEnd.Tell(forms::ReadFailureText(outcome.failedFile, outcome.ended.error()));
  } else if (!delivered.ok()) {
    frontEnd.Tell(settings.outFile ? forms::ReportFailureText(forms::Destination::kFile,
                                                              *settings.outFile, delivered.error())
                                   : "The report cannot be written to standard output (error" +
                                         platform::ErrorNumberAndWords(delivered.error()) + ").");
  }
  // The worksheet says so in its last line; a script learns it from the status.
  if (written.unmatched) frontEnd.Tell("Error: # shares sold exceeds # shares bought.  Aborting.");
  // Refused files, a failed read or write, and an unmatched sale each make the status kWrongData,
  // even when the report was written.
  if (outcome.refusedFiles != 0 || !outcome.ended.ok() || !delivered.ok() || written.unmatched) {
    return kWrongData;
  }
  return kDone;
}

}  // namespace

int RunMenuReport(const ReportSettings& settings, const ReportSubject& subject,
                  const ReportWriter& write, BatchEnvironment& env) {
  // A .DAT --out is refused as a wrong command line before any data is opened.
  if (RefusedAsDataFile(settings.outFile, env.err)) return kWrongCommandLine;
  auto opened = OpenData(env, settings.today, subject.prices);
  // The error of the opening is already an exit status and is returned as it is.
  if (!opened) return opened.error();
  OpenedData& data = *opened;
  BatchFrontEnd frontEnd(data.clock, env.err);
  frontEnd.UseDirectory(data.directory);
  frontEnd.GivePrices(subject.price, std::move(data.prices));

  auto subjectFile = OpenSubject(subject, data.directory, frontEnd, env.err);
  if (!subjectFile) return subjectFile.error();
  std::optional<engine::InvestmentFile>& investment = *subjectFile;
  Result<records::RecordFile> output = OpenOutput(settings, env);
  if (!output) {
    frontEnd.Tell(
        forms::ReportFailureText(forms::Destination::kFile, *settings.outFile, output.error()));
    return kWrongData;
  }
  const auto destination =
      settings.form == ReportForm::kCsv ? forms::Destination::kFile : forms::Destination::kPrinter;
  forms::ReportStream stream(std::move(*output), destination, frontEnd);

  // The masks are copied into locals, so the dates computed from them and the masks the writer
  // gets come from the same values.
  int32_t beginMask = settings.beginMask;
  int32_t endMask = settings.endMask;
  const engine::ReportDates dates = engine::DatesOfReport(beginMask, endMask, data.today);
  // The sources hold references to the opened data, the subject and the dates, which live only
  // until this call returns.
  const ReportSources sources{data.directory, investment, dates, {beginMask, endMask}};
  return Conclude(settings, env, frontEnd, write(stream, sources));
}

}  // namespace kestra::batch
