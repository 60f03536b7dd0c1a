// The menus' reports run from the command line (list, combined, basis): the engine's data
// directory opened read-only (nothing is ever created), the writers' report to --out
// (overwritten) or standard output, as a report file (--csv) or as the printer would have it,
// today's price from the command line (else the investment's last share price), what the user
// would be told on standard error. Nothing is drawn and nothing is waited for.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "batch/batch_run.h"
#include "batch/exit_status.h"
#include "batch/option_reading.h"
#include "engine/data_directory.h"
#include "engine/date_range.h"
#include "engine/listing_run.h"
#include "forms/listing_layout.h"
#include "forms/report_stream.h"
#include "forms/transaction_report.h"
#include "values/result.h"

namespace CLI {
class App;
}

namespace kestra::batch {

// The form the menus send to the printer, or the comma-separated one they write to a file.
enum class ReportForm { kPrinted, kCsv };

// What the three reports' requests share.
struct ReportSettings {
  int32_t beginMask = engine::kNoBeginMask;
  int32_t endMask = engine::kNoEndMask;
  std::optional<int32_t> today;  // stored date YYYYMMDD
  ReportForm form = ReportForm::kPrinted;
  std::optional<std::string> outFile;
};

// The settings as typed. The options come in two parts, so that a command's own options stand
// between them in the help, and are read in the same order.
struct ReportTexts {
  std::string begin;
  std::string end;
  std::string today;
  bool csv = false;
  std::string out;

  void AddMasksTo(CLI::App& command);   // --begin, --end
  void AddOutputTo(CLI::App& command);  // --today, --csv, --out, and the masks' footer
  // The settings with the masks read, or with the output's options read onto `settings`; the
  // refusal once a wrong one is told.
  Result<ReportSettings, Told> ReadMasks(std::ostream& err) const;
  Result<ReportSettings, Told> ReadOutput(ReportSettings settings, std::ostream& err) const;
};

// The masks' footer of the three reports' help.
extern const char* const kDatesHelp;

// Which report: of one investment (its name as typed) or of the portfolio, and today's prices.
struct ReportSubject {
  std::optional<std::string> name;
  std::optional<double> price;  // of that investment
  NamedPrices prices;           // of the portfolio's
};

// What a report is written from once the data and the output are open.
struct ReportSources {
  const engine::DataDirectory& directory;
  std::optional<engine::InvestmentFile>& investment;  // the subject's, when it has a name
  const engine::ReportDates& dates;
  forms::DateMasks masks;
};

// What writing a report gave: the writers' outcome and, for the worksheet, a sale of more
// shares than the lots held.
struct WrittenReport {
  forms::ReportOutcome outcome;
  bool unmatched = false;
};

using ReportWriter = std::function<WrittenReport(forms::ReportStream&, const ReportSources&)>;

// Opens the data and the output, writes the report with `write`, tells what went wrong and
// gives the exit status.
int RunMenuReport(const ReportSettings& settings, const ReportSubject& subject,
                  const ReportWriter& write, BatchEnvironment& env);

}  // namespace kestra::batch
