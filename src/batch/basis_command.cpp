/*
 * Declares, reads and runs the basis command. AddTo registers the command-line arguments with
 * CLI11. Read checks the method first, then the date masks, then the output settings, and returns
 * the first refusal it meets. RunBasis gives RunMenuReport a writer that loads the investment's
 * keys, writes the basis worksheet and copies the worksheet's outcome into a WrittenReport.
 */
#include "batch/basis_command.h"

#include <CLI/CLI.hpp>

#include "forms/basis_worksheet.h"
#include "values/text.h"

namespace kestra::batch {

namespace {

constexpr const char* kMethodHelp =
    "The cost-basis method: 1 \"Cost, FIFO\", 2 \"Cost, Dynamic\", 3 \"Average, Single "
    "category\", 4 \"Average, Dbl category, FIFO\", 5 \"Average, Dbl category, Dynamic\", lifo "
    "\"Cost, LIFO\" (the newest lot first), hifo \"Cost, HIFO\" (the highest cost per share "
    "first, the older of equal ones)";

// A cost-basis method as typed: 1-5, lifo or hifo (either case).
std::optional<engine::BasisMethod> ReadMethod(std::string_view text) {
  // A single digit from 1 to 5 is cast straight to the enum, so "3" becomes the method whose value
  // is 3. Texts such as "0" or "12" fall through to the words below and are refused.
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '5') {
    return static_cast<engine::BasisMethod>(text[0] - '0');
  }
  // Upper-casing first makes "lifo", "Lifo" and "LIFO" all read the same.
  const std::string word = values::UpperAscii(text);
  if (word == "LIFO") return engine::BasisMethod::kCostLifo;
  if (word == "HIFO") return engine::BasisMethod::kCostHighest;
  return std::nullopt;
}

}  // namespace

void BasisOptions::AddTo(CLI::App& command) {
  command.add_option("NAME", name, "The investment, as typed in the Open dialog")->required();
  report.AddMasksTo(command);
  command.add_option("--method", method, kMethodHelp)->type_name("N|lifo|hifo")->required();
  report.AddOutputTo(command);
  command.footer(
      std::string(kDatesHelp) +
      "\nA sale of more shares than the lots hold ends the worksheet with its error line "
      "and\nthe exit status 2.");
}

Result<BasisRequest, Told> BasisOptions::Read(std::ostream& err) const {
  BasisRequest request;
  request.name = name;
  const std::optional<engine::BasisMethod> read = ReadMethod(method);
  if (!read) return Refuse(err, "--method " + method + " is not a method 1-5.");
  request.method = *read;
  const auto masks = report.ReadMasks(err);
  if (!masks) return masks.failure();
  const auto settings = report.ReadOutput(*masks, err);
  if (!settings) return settings.failure();
  request.report = *settings;
  return request;
}

int RunBasis(const BasisRequest& request, BatchEnvironment& env) {
  const auto write = [&request](forms::ReportStream& stream, const ReportSources& sources) {
    // A failure to load the keys is not returned here. It goes to the worksheet inside `reading`.
    const Result<engine::InvestmentReading> reading = sources.investment->LoadKeys();
    const forms::WorksheetOutcome worksheet = forms::WriteBasisWorksheet(
        stream, reading, sources.investment->entry().name, request.method, sources.dates);
    WrittenReport written;
    written.outcome.ended = worksheet.ended;
    written.outcome.failedFile = worksheet.failedFile;
    written.outcome.written = worksheet.written;
    written.unmatched = worksheet.unmatched;
    return written;
  };
  return RunMenuReport(request.report, {request.name, std::nullopt, {}}, write, env);
}

}  // namespace kestra::batch
