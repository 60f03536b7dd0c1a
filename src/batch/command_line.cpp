#include "batch/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <exception>

#include "reports/date_range.h"
#include "shell/program.h"
#include "values/dates.h"
#include "values/number_reading.h"

namespace kestra::batch {

namespace {

constexpr const char* kDescription =
    "kestra: an investment tracker.\n"
    "Without a command it shows its menus (the old switches /NS, /L n and /G n still apply).\n"
    "With a command it writes a report of the data files in the current directory to standard\n"
    "output or to a file, exactly as the menus write it, and never touches the screen.\n"
    "Messages go to standard error.\n\n"
    "Exit status: 0 done (also when there are no transactions to list); 1 the command line is\n"
    "wrong; 2 the data are wrong or missing (no kestra.dat, an unknown investment, a file of\n"
    "another version, a file that cannot be read or written).";

constexpr const char* kExamples =
    "Examples:\n"
    "  kestra list fund --csv --out fund.csv        the listing as the menus save it\n"
    "  kestra list fund --price 12.5                printed, valued at today's price 12.5\n"
    "  kestra combined --end 12311995 --price fund=12.5 --price bonds=101";

constexpr const char* kDatesHelp =
    "Date masks are entry dates, MMDDYYYY (12311995, or 1011995 for 1 October 1995);\n"
    "0 and 99999999 stand for no bound, as in the menus.";

struct Texts {
  std::string name;
  std::string begin;
  std::string end;
  std::string price;
  std::vector<std::string> prices;
  std::string today;
  bool csv = false;
  std::string out;
};

bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() <= 8 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A date mask as the command line gives it: a valid entry date, or one of the masks that stand
// for no bound (0, 99999999).
std::optional<int32_t> ReadMask(std::string_view text) {
  if (!AllDigits(text)) return std::nullopt;
  const int32_t mask = std::stoi(std::string(text));
  if (mask == reports::kNoBeginMask || mask == reports::kNoEndMask || values::ValidDate(mask)) {
    return mask;
  }
  return std::nullopt;
}

// YYYYMMDD, a day of the calendar.
std::optional<int32_t> ReadToday(std::string_view text) {
  if (!AllDigits(text) || text.size() != 8) return std::nullopt;
  const int32_t date = std::stoi(std::string(text));
  const std::chrono::year_month_day day{std::chrono::year(date / 10000),
                                        std::chrono::month(static_cast<unsigned>(date / 100 % 100)),
                                        std::chrono::day(static_cast<unsigned>(date % 100))};
  if (!day.ok() || !values::ValidDate(values::SwapDateForm(date))) return std::nullopt;
  return date;
}

std::optional<double> ReadPrice(std::string_view text) {
  if (!values::SpellsANumber(text)) return std::nullopt;
  return values::ReadNumber(text);
}

void AddReportOptions(CLI::App& command, Texts& texts, bool combined) {
  command.add_option("--begin", texts.begin, "Begin date mask, MMDDYYYY (default: no bound)")
      ->type_name("MMDDYYYY");
  command.add_option("--end", texts.end, "End date mask, MMDDYYYY (default: no bound)")
      ->type_name("MMDDYYYY");
  if (combined) {
    command
        .add_option("--price", texts.prices,
                    "Today's share price of an investment still held, as the listing asks it; "
                    "once for each such investment (default: its last share price)")
        ->type_name("NAME=P")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  } else {
    command
        .add_option("--price", texts.price,
                    "Today's share price, when the listing asks it (default: the file's last "
                    "share price)")
        ->type_name("P");
  }
  command.add_option("--today", texts.today, "Today's date (default: the clock's)")
      ->type_name("YYYYMMDD");
  command.add_flag("--csv", texts.csv,
                   "The comma-separated form the menus write to a file (default: the form they "
                   "send to the printer)");
  command
      .add_option("--out", texts.out,
                  "Write the report to FILE, overwriting it (default: standard output); a name "
                  "ending in .DAT is refused")
      ->type_name("FILE");
  command.footer(kDatesHelp);
}

// The texts checked and turned into a request; a wrong one is told on `err`.
std::optional<ReportRequest> MakeRequest(const Texts& texts, bool combined, std::ostream& err) {
  ReportRequest request;
  request.combined = combined;
  request.name = texts.name;
  request.csv = texts.csv;
  const auto refuse = [&err](const std::string& message) {
    err << "kestra: " << message << "\n";
    return std::nullopt;
  };
  if (!texts.begin.empty()) {
    const std::optional<int32_t> mask = ReadMask(texts.begin);
    if (!mask) return refuse("--begin " + texts.begin + " is not a date MMDDYYYY.");
    request.beginMask = *mask;
  }
  if (!texts.end.empty()) {
    const std::optional<int32_t> mask = ReadMask(texts.end);
    if (!mask) return refuse("--end " + texts.end + " is not a date MMDDYYYY.");
    request.endMask = *mask;
  }
  if (!texts.price.empty()) {
    request.price = ReadPrice(texts.price);
    if (!request.price) return refuse("--price " + texts.price + " is not a number.");
  }
  for (const std::string& text : texts.prices) {
    const size_t equals = text.find('=');
    const std::optional<double> price =
        equals == std::string::npos ? std::nullopt : ReadPrice(text.substr(equals + 1));
    if (!price || equals == 0) return refuse("--price " + text + " is not NAME=P.");
    request.prices.emplace_back(text.substr(0, equals), *price);
  }
  if (!texts.today.empty()) {
    request.today = ReadToday(texts.today);
    if (!request.today) return refuse("--today " + texts.today + " is not a date YYYYMMDD.");
  }
  if (!texts.out.empty()) request.outFile = texts.out;
  return request;
}

}  // namespace

bool IsBatchCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  const std::string& first = args.front();
  if (first == "--help" || first == "-h" || first == "--version") return true;
  return std::find(std::begin(kCommandWords), std::end(kCommandWords), first) !=
         std::end(kCommandWords);
}

std::string VersionText() {
  // The title is "QUILLFUND 5.92": the program keeps its version.
  const std::string title = shell::ProgramTitle();
  return "kestra " + title.substr(title.rfind(' ') + 1);
}

ParsedCommandLine ParseBatchCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                        std::ostream& err) {
  ParsedCommandLine parsed;
  if (!args.empty() &&
      std::find(std::begin(kReportCommands), std::end(kReportCommands), args.front()) ==
          std::end(kReportCommands) &&
      std::find(std::begin(kCommandWords), std::end(kCommandWords), args.front()) !=
          std::end(kCommandWords)) {
    err << "kestra: the " << args.front() << " command is not available yet; see kestra --help.\n";
    parsed.status = kWrongCommandLine;
    return parsed;
  }

  CLI::App app(kDescription, "kestra");
  app.set_version_flag("--version", VersionText());
  app.footer(kExamples);
  app.require_subcommand(1);
  Texts listTexts;
  Texts combinedTexts;
  CLI::App* list = app.add_subcommand(
      "list", "The transaction listing of one investment, ending with its internal rate of return");
  list->add_option("NAME", listTexts.name, "The investment, as typed in the Open dialog")
      ->required();
  AddReportOptions(*list, listTexts, false);
  CLI::App* combined = app.add_subcommand(
      "combined",
      "The listing of every investment but the sample files, ending with the internal rate of "
      "return of them all as one portfolio");
  AddReportOptions(*combined, combinedTexts, true);

  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e, out, err);
    parsed.status = status == 0 ? kDone : kWrongCommandLine;
    return parsed;
  } catch (const std::exception& e) {
    err << "kestra: " << e.what() << "\n";
    parsed.status = kWrongCommandLine;
    return parsed;
  }

  const bool isCombined = combined->parsed();
  parsed.request = MakeRequest(isCombined ? combinedTexts : listTexts, isCombined, err);
  if (!parsed.request) parsed.status = kWrongCommandLine;
  return parsed;
}

}  // namespace kestra::batch
