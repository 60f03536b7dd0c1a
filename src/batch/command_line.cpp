#include "batch/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <exception>

#include "engine/basis_ledger.h"
#include "engine/chart_series.h"
#include "engine/date_range.h"
#include "engine/program_title.h"
#include "exports/journal_names.h"
#include "performance/periods.h"
#include "values/dates.h"
#include "values/number_reading.h"
#include "values/text.h"

namespace kestra::batch {

namespace {

constexpr const char* kDescription =
    "kestra: an investment tracker.\n"
    "Without a command it shows its menus (the old switches /NS, /L n and /G n still apply).\n"
    "With a command it does one job of the menus on the data files in the current directory and\n"
    "never touches the screen: a report (list, combined, basis) written to standard output or to\n"
    "a file exactly as the menus write it, an import of a quotation download into the\n"
    "investments, an import of a broker's OFX/QFX download or of a CSV file (price histories,\n"
    "kestra's own export, any layout a rules file describes), a chart of saved listings drawn\n"
    "as a PNG picture, or an export of the transactions as CSV, JSON or a ledger or beancount\n"
    "journal; or figures the menus do not have: the holdings valued today (holdings), the\n"
    "gains realized in a year (gains), money- and time-weighted returns over periods (returns)\n"
    "and a page to look at in a browser (report --html). kestra init makes an empty kestra.dat\n"
    "to start from; kestra completion bash|zsh|fish prints a script that completes commands,\n"
    "options and investment names in that shell.\n"
    "Messages go to standard error.\n\n"
    "Exit status: 0 done (also when there are no transactions to list); 1 the command line is\n"
    "wrong; 2 the data are wrong or missing (no kestra.dat, an unknown investment, a file of\n"
    "another version, a file that cannot be read or written, a block that could not be\n"
    "imported).";

constexpr const char* kExamples =
    "Examples:\n"
    "  kestra init                                  an empty kestra.dat in a new directory\n"
    "  kestra list fund --csv --out fund.csv        the listing as the menus save it\n"
    "  kestra list fund --price 12.5                printed, valued at today's price 12.5\n"
    "  kestra combined --end 12311995 --price fund=12.5 --price bonds=101\n"
    "  kestra basis fund --method 1 --csv --out basis.csv\n"
    "  kestra import quotes.txt --target \"XYZ FUND\"=xyz --skip ABC\n"
    "  kestra import-ofx broker.ofx --target 123456789=fund --dry-run\n"
    "  kestra import-csv prices.csv --into fund\n"
    "  kestra chart fund.csv bonds.csv --element balance --png chart.png\n"
    "  kestra export --format beancount --out kestra.beancount\n"
    "  kestra basis fund --method lifo\n"
    "  kestra holdings --price fund=12.5 --method hifo --json\n"
    "  kestra gains --year 1995 --method average --csv\n"
    "  kestra returns --periods 1y,all --json     money- and time-weighted returns\n"
    "  kestra report --html portfolio.html        a page to look at in a browser";

constexpr const char* kMethodHelp =
    "The cost-basis method: 1 \"Cost, FIFO\", 2 \"Cost, Dynamic\", 3 \"Average, Single "
    "category\", 4 \"Average, Dbl category, FIFO\", 5 \"Average, Dbl category, Dynamic\", lifo "
    "\"Cost, LIFO\" (the newest lot first), hifo \"Cost, HIFO\" (the highest cost per share "
    "first, the older of equal ones)";

constexpr const char* kLotMethodHelp =
    "How the lots are matched, in money: fifo (the oldest lot first, the default), lifo (the "
    "newest first), hifo (the highest cost per share first), average (one running average cost "
    "of all the shares)";

constexpr const char* kDatesHelp =
    "Date masks are entry dates, MMDDYYYY (12311995, or 1011995 for 1 January 1995);\n"
    "0 and 99999999 stand for no bound, as in the menus.";

struct Texts {
  std::string name;
  std::string method;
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
  if (mask == engine::kNoBeginMask || mask == engine::kNoEndMask || values::ValidDate(mask)) {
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

// A cost-basis method as typed: 1-5, lifo or hifo (either case).
std::optional<int> ReadMethod(std::string_view text) {
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '5') return text[0] - '0';
  const std::string word = values::UpperAscii(text);
  if (word == "LIFO") return static_cast<int>(engine::BasisMethod::kCostLifo);
  if (word == "HIFO") return static_cast<int>(engine::BasisMethod::kCostHighest);
  return std::nullopt;
}

enum class Report { kList, kCombined, kBasis };

void AddReportOptions(CLI::App& command, Texts& texts, Report report) {
  const bool combined = report == Report::kCombined;
  command.add_option("--begin", texts.begin, "Begin date mask, MMDDYYYY (default: no bound)")
      ->type_name("MMDDYYYY");
  command.add_option("--end", texts.end, "End date mask, MMDDYYYY (default: no bound)")
      ->type_name("MMDDYYYY");
  if (report == Report::kBasis) {
    command.add_option("--method", texts.method, kMethodHelp)->type_name("N|lifo|hifo")->required();
  } else if (combined) {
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

// --price NAME=P, once for each investment, into `prices`; false once a wrong one is told.
bool ReadNamedPrices(const std::vector<std::string>& texts,
                     std::vector<std::pair<std::string, double>>& prices, std::ostream& err) {
  for (const std::string& text : texts) {
    const size_t equals = text.find('=');
    const std::optional<double> price =
        equals == std::string::npos ? std::nullopt : ReadPrice(text.substr(equals + 1));
    if (!price || equals == 0) {
      err << "kestra: --price " << text << " is not NAME=P.\n";
      return false;
    }
    prices.emplace_back(text.substr(0, equals), *price);
  }
  return true;
}

// --today YYYYMMDD, when given, into `today`; false once a wrong one is told.
bool ReadTodayOption(const std::string& text, std::optional<int32_t>& today, std::ostream& err) {
  if (text.empty()) return true;
  today = ReadToday(text);
  if (!today) err << "kestra: --today " << text << " is not a date YYYYMMDD.\n";
  return today.has_value();
}

// The texts checked and turned into a request; a wrong one is told on `err`.
std::optional<ReportRequest> MakeRequest(const Texts& texts, Report report, std::ostream& err) {
  ReportRequest request;
  request.combined = report == Report::kCombined;
  request.basis = report == Report::kBasis;
  request.name = texts.name;
  request.csv = texts.csv;
  const auto refuse = [&err](const std::string& message) {
    err << "kestra: " << message << "\n";
    return std::nullopt;
  };
  if (request.basis) {
    const std::optional<int> method = ReadMethod(texts.method);
    if (!method) return refuse("--method " + texts.method + " is not a method 1-5.");
    request.method = *method;
  }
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
  if (!ReadNamedPrices(texts.prices, request.prices, err)) return std::nullopt;
  if (!ReadTodayOption(texts.today, request.today, err)) return std::nullopt;
  if (!texts.out.empty()) request.outFile = texts.out;
  return request;
}

struct ImportTexts {
  std::string source;
  std::vector<std::string> targets;
  std::vector<std::string> skipped;
  bool noPreamble = false;
  bool allowDuplicates = false;
  bool deleteSource = false;
};

void AddImportOptions(CLI::App& command, ImportTexts& texts) {
  command.add_option("SOURCE", texts.source, "The quotation download")->required();
  command
      .add_option("--target", texts.targets,
                  "Store the block of SYMBOL (as the download spells it) in the investment NAME; "
                  "once for each such block (default: the name the block dialog offers, the "
                  "symbol with its blanks as _)")
      ->type_name("SYMBOL=NAME")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  command.add_option("--skip", texts.skipped, "Read the block of SYMBOL and store nothing from it")
      ->type_name("SYMBOL")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  command.add_flag("--no-preamble", texts.noPreamble,
                   "The source has no CIS MQdata preamble: its blocks start on the first line");
  command.add_flag("--allow-duplicates", texts.allowDuplicates,
                   "Store records equal to records the investment already has");
  command.add_flag("--delete-source", texts.deleteSource,
                   "Delete the source after every block of it was imported or skipped as asked");
  command.footer(
      "Each block's records stored and duplicates dropped are printed on standard output. A "
      "block\nwhose target is not an investment is skipped with a message, the other blocks are "
      "still\nimported, the source is kept and the exit status is 2; so is a block whose file is "
      "damaged,\nwhich is left untouched (File/Rebuild repairs it). While another program "
      "changes the data\nof the directory (kestra on the screen, kesmend), nothing is imported "
      "and the exit status\nis 2.");
}

struct IngestTexts {
  std::string file;
  std::vector<std::string> targets;
  std::string into;
  std::string rules;
  bool create = false;
  bool allowDuplicates = false;
  bool dryRun = false;
  bool openingBalances = false;
};

void AddIngestFlags(CLI::App& command, IngestTexts& texts) {
  command.add_flag("--allow-duplicates", texts.allowDuplicates,
                   "Store records that are (same date, kind, amount, price and shares, or same "
                   "download id) records the investment already has");
  command.add_flag("--dry-run", texts.dryRun,
                   "Read and check everything, print what would be stored, change nothing");
}

constexpr const char* kIngestFooter =
    "Nothing is stored until the whole file has been read and every investment checked; a "
    "line\nthat cannot be used is told with its line number and stored nowhere. A transaction "
    "already\nstored (same date, kind, amount, price and shares; for OFX, same FITID, kept in "
    "kestra.ids)\nis a duplicate; two equal ones of a day in the file are both stored. Standard "
    "output gets\na line per investment: the records stored, the duplicates dropped, the "
    "lines unusable\n(with --dry-run, first the records that would be stored, as kestra's "
    "CSV). Exit status: 0\ndone, duplicates dropped included; 1 a wrong command line; 2 "
    "something refused: the file\n(not readable, not of a layout kestra reads, malformed, "
    "nothing stored), an unusable line,\nan unknown investment or security, a damaged file, "
    "or another program changing the data.";

void AddOfxImportOptions(CLI::App& command, IngestTexts& texts) {
  command.add_option("FILE", texts.file, "The OFX or QFX download (OFX 1.x or 2.x)")->required();
  command
      .add_option("--target", texts.targets,
                  "Store the records of SECURITY (its ticker or unique id, such as its CUSIP) in "
                  "the investment NAME; once for each such security (default: the investment "
                  "named as the ticker)")
      ->type_name("SECURITY=NAME")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  command.add_flag("--create", texts.create,
                   "Make an investment for a security that has none and gets a transaction: "
                   "named as --target says, else by its ticker's letters and digits (its id's "
                   "when it has none; the first 8, numbered when the name is taken), described "
                   "by its name (default: list it and skip it)");
  command.add_flag("--opening-balances", texts.openingBalances,
                   "For a security whose investment has no earlier transaction, store an "
                   "\"Opening\" purchase of the shares its position holds beyond what the "
                   "statement's transactions explain, at the position's price, the day before "
                   "the statement's first transaction");
  AddIngestFlags(command, texts);
  command.footer(std::string(kIngestFooter) +
                 "\nA position of the statement's position list becomes a price update; one "
                 "whose units differ\nfrom kestra's share balance at its date is told (the "
                 "status stays 0).\n"
                 "Dates are the days the file states, in its own zone; a security's name is "
                 "read in the file's\nencoding and kept in code page 437 (what has no form "
                 "there is counted). Signs are never\nturned round: a buy, reinvestment or "
                 "transfer in of negative units, a negative unit price\nor a number that is "
                 "not finite is unusable; income taken back is a charge. A 401(k)\n"
                 "download's plan details are left out and said so. A long statement is read "
                 "in parts,\nshowing how far on a terminal.");
}

void AddCsvImportOptions(CLI::App& command, IngestTexts& texts) {
  command.add_option("FILE", texts.file, "The CSV file")->required();
  command
      .add_option("--into", texts.into,
                  "The investment the records go to; needed for a price history and a rules "
                  "file; with kestra's export, only that investment's rows are taken")
      ->type_name("NAME");
  command
      .add_option("--rules", texts.rules,
                  "A rules file that says how to read the layout (see the manual, section 20)")
      ->type_name("RULES");
  command.add_flag("--create", texts.create,
                   "Make the investments the file names (or --into names) that there are not, "
                   "when they get a transaction (default: skip their records)");
  AddIngestFlags(command, texts);
  command.footer(std::string(kIngestFooter) +
                 "\nLayouts read without rules: a price history headed\n"
                 "Date,Open,High,Low,Close,Adj Close,Volume (each close a price update) and "
                 "kestra's export\nheaded Investment,Date,Description,Amount,Price,Shares,Kind.\n"
                 "A rules file holds one KEY = VALUE a line (# starts a comment):\n"
                 "  date, description, amount, price, shares, action = COLUMN (its number from 1 "
                 "or\n    its heading)\n"
                 "  date format = mm/dd/yyyy (yyyy or yy, mm or mmm, dd, and what stands "
                 "between)\n"
                 "  skip = N (lines before the records, default 1)   separator = , (or ; or tab)"
                 "\n  decimal = . (or ,)\n"
                 "  kind WORD = purchase|charge|reinvestment|sale|dividend|price|split|fee|skip\n"
                 "    (a * in WORD stands for any characters: kind sale = Verkoop *)\n"
                 "  skip unknown = yes (a line of an action no kind names is passed over)\n"
                 "  only COLUMN = VALUE (only lines whose COLUMN holds VALUE are read)\n"
                 "  encoding = UTF-8|ISO-8859-1|Windows-1252|CP437 (default: UTF-8 when the "
                 "bytes are,\n    else Windows-1252)\n"
                 "A time and zone after a date (2023-01-03 00:00:00+00:00) are read with it: "
                 "the date is\nthe one the file states.\n"
                 "With an action column the kind sets the signs (money or shares moving out "
                 "read as their\nsize; a negative dividend is a charge; a sign no file gives "
                 "the kind makes the line\nunusable); without one the figures are stored as "
                 "signed in the file. A number that is\nnot finite (nan, inf, 1e999) makes its "
                 "line unusable.");
}

std::optional<OfxImportRequest> MakeOfxImportRequest(const IngestTexts& texts, std::ostream& err) {
  OfxImportRequest request;
  request.file = texts.file;
  request.create = texts.create;
  request.allowDuplicates = texts.allowDuplicates;
  request.dryRun = texts.dryRun;
  request.openingBalances = texts.openingBalances;
  for (const std::string& text : texts.targets) {
    const size_t equals = text.rfind('=');
    if (equals == std::string::npos || values::Trimmed(text.substr(0, equals)).empty() ||
        values::Trimmed(text.substr(equals + 1)).empty()) {
      err << "kestra: --target " << text << " is not SECURITY=NAME.\n";
      return std::nullopt;
    }
    request.targets.emplace_back(values::Trimmed(text.substr(0, equals)), text.substr(equals + 1));
  }
  return request;
}

CsvImportRequest MakeCsvImportRequest(const IngestTexts& texts) {
  CsvImportRequest request;
  request.file = texts.file;
  if (!texts.into.empty()) request.into = texts.into;
  if (!texts.rules.empty()) request.rules = texts.rules;
  request.create = texts.create;
  request.allowDuplicates = texts.allowDuplicates;
  request.dryRun = texts.dryRun;
  return request;
}

std::optional<ImportRequest> MakeImportRequest(const ImportTexts& texts, std::ostream& err) {
  ImportRequest request;
  request.source = texts.source;
  request.skipPreamble = !texts.noPreamble;
  request.allowDuplicates = texts.allowDuplicates;
  request.deleteSource = texts.deleteSource;
  for (const std::string& text : texts.targets) {
    const size_t equals = text.rfind('=');
    if (equals == std::string::npos || values::Trimmed(text.substr(0, equals)).empty() ||
        values::Trimmed(text.substr(equals + 1)).empty()) {
      err << "kestra: --target " << text << " is not SYMBOL=NAME.\n";
      return std::nullopt;
    }
    request.targets.emplace_back(values::Trimmed(text.substr(0, equals)), text.substr(equals + 1));
  }
  for (const std::string& symbol : texts.skipped) {
    request.skipped.push_back(values::Trimmed(symbol));
  }
  return request;
}

struct ChartTexts {
  std::vector<std::string> files;
  std::string element;
  bool changesOnly = false;
  bool percent = false;
  bool noGrid = false;
  std::string mode;
  std::string png;
};

void AddChartOptions(CLI::App& command, ChartTexts& texts) {
  command.add_option("FILE", texts.files, "Transaction listings saved comma-separated, 1 to 15")
      ->required();
  command
      .add_option("--element", texts.element,
                  "What is drawn over the years: the share price, the share balance or the "
                  "balance in dollars (default: price)")
      ->type_name("price|shares|balance");
  command.add_flag("--changes-only", texts.changesOnly, "Only the points where the value changed");
  command.add_flag("--percent", texts.percent, "The % change from each point to the next");
  command.add_flag("--no-grid", texts.noGrid, "No grid lines");
  command
      .add_option("--mode", texts.mode,
                  "The graphics mode whose resolution and colours the picture has, as /G gives "
                  "it (default: 12, 640 x 480 in 16 colours)")
      ->type_name("N");
  command.add_option("--png", texts.png, "Write the chart to this PNG file, replacing it")
      ->type_name("OUT.png")
      ->required();
  command.footer(
      "The listings are those the menus or kestra list NAME --csv --out FILE save.\n"
      "Modes: 1 320x200 in 4 colours, 2 640x200 in 2, 3 720x348 in 2, 4 640x400 in 2,\n"
      "7 320x200 in 16, 8 640x200 in 16, 9 640x350 in 16, 10 640x350 in 4, 11 640x480 in 2,\n"
      "12 640x480 in 16, 13 320x200 in 256. A 200-line picture is doubled in height, a\n"
      "320-wide one in width too, as their screens showed them.");
}

std::optional<ChartRequest> MakeChartRequest(const ChartTexts& texts, std::ostream& err) {
  ChartRequest request;
  request.files = texts.files;
  request.changesOnly = texts.changesOnly;
  request.percentChange = texts.percent;
  request.grid = !texts.noGrid;
  request.png = texts.png;
  const auto refuse = [&err](const std::string& message) {
    err << "kestra: " << message << "\n";
    return std::nullopt;
  };
  if (request.files.size() > static_cast<size_t>(engine::kMaxChartFiles)) {
    return refuse("a chart takes at most 15 files.");
  }
  if (!texts.element.empty()) {
    constexpr std::string_view kElements[] = {"price", "shares", "balance"};
    const auto found = std::find(std::begin(kElements), std::end(kElements), texts.element);
    if (found == std::end(kElements)) {
      return refuse("--element " + texts.element + " is not price, shares or balance.");
    }
    request.element = static_cast<int>(found - std::begin(kElements)) + 1;
  }
  if (!texts.mode.empty()) {
    if (!AllDigits(texts.mode) || texts.mode.size() > 2) {
      return refuse("--mode " + texts.mode + " is not a graphics mode.");
    }
    request.mode = std::stoi(texts.mode);
  }
  return request;
}

struct AnalysisTexts {
  std::string method;
  std::vector<std::string> prices;
  std::string today;
  std::string year;
  bool csv = false;
  bool json = false;
};

void AddAnalysisOptions(CLI::App& command, AnalysisTexts& texts, AnalysisRequest::Kind kind) {
  if (kind == AnalysisRequest::Kind::kGains) {
    command.add_option("--year", texts.year, "The calendar year whose sales are shown")
        ->type_name("YYYY")
        ->required();
  } else {
    command
        .add_option("--price", texts.prices,
                    "The share price of an investment on the day, as combined takes it; once for "
                    "each such investment (default: the price on the day)")
        ->type_name("NAME=P")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command
        .add_option("--today", texts.today,
                    "The day the holdings are valued on: the records after it are left out, "
                    "and the holding terms are reckoned from it (default: the clock's today)")
        ->type_name("YYYYMMDD");
  }
  command.add_option("--method", texts.method, kLotMethodHelp)->type_name("fifo|lifo|hifo|average");
  CLI::Option* csv = command.add_flag("--csv", texts.csv,
                                      "Comma-separated lines for a spreadsheet (default: a table)");
  command.add_flag("--json", texts.json, "A JSON document")->excludes(csv);
}

std::optional<AnalysisRequest> MakeAnalysisRequest(const AnalysisTexts& texts,
                                                   AnalysisRequest::Kind kind, std::ostream& err) {
  AnalysisRequest request;
  request.kind = kind;
  request.form = texts.json  ? AnalysisRequest::Form::kJson
                 : texts.csv ? AnalysisRequest::Form::kCsv
                             : AnalysisRequest::Form::kTable;
  const auto refuse = [&err](const std::string& message) {
    err << "kestra: " << message << "\n";
    return std::nullopt;
  };
  if (!texts.method.empty()) {
    const std::optional<engine::LotMethod> method = engine::LotMethodOfWord(texts.method);
    if (!method) {
      return refuse("--method " + texts.method + " is not fifo, lifo, hifo or average.");
    }
    request.method = *method;
  }
  if (kind == AnalysisRequest::Kind::kGains) {
    if (!AllDigits(texts.year) || texts.year.size() != 4) {
      return refuse("--year " + texts.year + " is not a year YYYY.");
    }
    request.year = std::stoi(texts.year);
  }
  if (!ReadNamedPrices(texts.prices, request.prices, err)) return std::nullopt;
  if (!ReadTodayOption(texts.today, request.today, err)) return std::nullopt;
  return request;
}

struct ReturnsTexts {
  std::vector<std::string> names;
  std::string periods = std::string(performance::kDefaultPeriods);
  std::string today;
  std::vector<std::string> prices;
  bool csv = false;
  bool json = false;
  std::string html;
};

constexpr const char* kReturnsFooter =
    "Money-weighted: the rate that balances the value at the period's start, the money put in\n"
    "or taken out and the value at its end. Time-weighted: the returns of the sub-periods\n"
    "between the days money was put in or taken out, chained. Both for the period itself up\n"
    "to a year, per year (365.25 days) beyond. A period that begins before the first\n"
    "transaction says where the history starts; a holding sold beyond its shares has no\n"
    "figures (exit status 2). The manual (section 22) gives every definition.";

void AddPricesOption(CLI::App& command, ReturnsTexts& texts) {
  command
      .add_option("--today", texts.today,
                  "Today's date, the end of every period (default: the clock's)")
      ->type_name("YYYYMMDD");
  command
      .add_option("--price", texts.prices,
                  "Today's share price of an investment; once for each (default: its last share "
                  "price)")
      ->type_name("NAME=P")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void AddReturnsOptions(CLI::App& command, ReturnsTexts& texts) {
  command.add_option("NAME", texts.names,
                     "Investments, as typed in the Open dialog (default: every one but the sample "
                     "files, and the portfolio)");
  command
      .add_option("--periods", texts.periods,
                  "The periods, each ending today: ytd, Ny (N years, 1 to 99) and all (from the "
                  "first transaction)")
      ->type_name("LIST")
      ->capture_default_str();
  AddPricesOption(command, texts);
  auto* csv = command.add_flag("--csv", texts.csv, "Comma-separated rows, returns as fractions");
  command.add_flag("--json", texts.json, "A JSON document, returns as fractions")->excludes(csv);
  command.footer(kReturnsFooter);
}

void AddHtmlReportOptions(CLI::App& command, ReturnsTexts& texts) {
  command
      .add_option("--html", texts.html,
                  "Write the page to FILE, replacing it; a name ending in .DAT is refused")
      ->type_name("FILE")
      ->required();
  AddPricesOption(command, texts);
  command.footer(
      "One self-contained page (no scripts, nothing fetched): the holdings (cost basis by method\n"
      "1), the returns over ytd, 1y, 3y, 5y, 10y and all of every investment but the sample\n"
      "files and of the portfolio, and charts of each investment's value and of the\n"
      "portfolio's value against the money put in.");
}

std::optional<ReturnsRequest> MakeReturnsRequest(const ReturnsTexts& texts, std::ostream& err) {
  ReturnsRequest request;
  request.names = texts.names;
  const auto refuse = [&err](const std::string& message) {
    err << "kestra: " << message << "\n";
    return std::nullopt;
  };
  if (!performance::ReadPeriods(texts.periods)) {
    return refuse("--periods " + texts.periods +
                  " is not a list of periods such as ytd,1y,3y,5y,10y,all.");
  }
  request.periods = texts.periods;
  if (!ReadTodayOption(texts.today, request.today, err)) return std::nullopt;
  if (!ReadNamedPrices(texts.prices, request.prices, err)) return std::nullopt;
  if (texts.csv) request.form = ReturnsForm::kCsv;
  if (texts.json) request.form = ReturnsForm::kJson;
  if (!texts.html.empty()) request.html = texts.html;
  return request;
}

struct ExportTexts {
  std::vector<std::string> names;
  std::string format;
  std::string out;
  std::string cashAccount;
  std::string currency;
};

void AddExportOptions(CLI::App& command, ExportTexts& texts) {
  command.add_option("NAME", texts.names,
                     "The investments, as typed in the Open dialog (default: every investment of "
                     "kestra.dat, sample files included)");
  command
      .add_option("--format", texts.format,
                  "csv: kestra's own comma-separated form, which import-csv reads back; json: "
                  "an object per investment with its transactions; ledger: a journal for "
                  "ledger; beancount: a journal for beancount")
      ->type_name("csv|json|ledger|beancount")
      ->required();
  command
      .add_option("--out", texts.out,
                  "Write the export to FILE, overwriting it (default: standard output); a name "
                  "ending in .DAT is refused")
      ->type_name("FILE");
  command
      .add_option("--cash-account", texts.cashAccount,
                  std::string("ledger, beancount: the account purchases are paid from and sales, "
                              "dividends and charges are paid into (default: ") +
                      exports::kDefaultCashAccount + ")")
      ->type_name("ACCOUNT");
  command
      .add_option("--currency", texts.currency,
                  std::string("ledger, beancount: the currency of amounts and prices, 2-24 "
                              "capital letters (default: ") +
                      exports::kDefaultCurrency + ")")
      ->type_name("WORD");
  command.footer(
      "Every transaction of the investments, in date order, with its date, description, amount,\n"
      "price, shares and kind as the listing reads it (purchase, charge, reinvestment, sale,\n"
      "dividend, price, split, fee, other). The journals hold each investment as a commodity\n"
      "named after it in Assets:Investments:NAME, with Income:Dividends:NAME, Income:Gains:NAME,\n"
      "Expenses:Charges:NAME, Expenses:Fees:NAME, Equity:Splits:NAME and Equity:Other:NAME;\n"
      "their share balances are the listing's. Nothing of the data is changed. The manual's\n"
      "section \"Exporting your data\" tells more.");
}

std::optional<ExportRequest> MakeExportRequest(const ExportTexts& texts, std::ostream& err) {
  ExportRequest request;
  const auto refuse = [&err](const std::string& message) {
    err << "kestra: " << message << "\n";
    return std::nullopt;
  };
  constexpr std::pair<std::string_view, ExportFormat> kFormats[] = {
      {"csv", ExportFormat::kCsv},
      {"json", ExportFormat::kJson},
      {"ledger", ExportFormat::kLedger},
      {"beancount", ExportFormat::kBeancount}};
  const auto* format =
      std::find_if(std::begin(kFormats), std::end(kFormats),
                   [&texts](const auto& known) { return known.first == texts.format; });
  if (format == std::end(kFormats)) {
    return refuse("--format " + texts.format + " is not csv, json, ledger or beancount.");
  }
  request.format = format->second;
  const bool journal =
      request.format == ExportFormat::kLedger || request.format == ExportFormat::kBeancount;
  if ((!texts.cashAccount.empty() || !texts.currency.empty()) && !journal) {
    return refuse("--cash-account and --currency are for the ledger and beancount forms.");
  }
  request.cashAccount =
      texts.cashAccount.empty() ? exports::kDefaultCashAccount : texts.cashAccount;
  if (!exports::IsJournalAccount(request.cashAccount)) {
    return refuse("--cash-account " + texts.cashAccount +
                  " is not an account ledger and beancount both accept, such as Assets:Cash or "
                  "Assets:Bank:Checking.");
  }
  request.currency = texts.currency.empty() ? exports::kDefaultCurrency : texts.currency;
  if (!exports::IsCurrencyWord(request.currency)) {
    return refuse("--currency " + texts.currency + " is not a word of 2-24 capital letters.");
  }
  request.names = texts.names;
  if (!texts.out.empty()) request.outFile = texts.out;
  return request;
}

// The completion table, read off the parser itself so that the scripts offer exactly the
// commands and options it takes. A placeholder tells what a value is (NAME, FILE, a|b|c).
CompletedOption CompletedOf(const CLI::Option& option) {
  CompletedOption completed;
  for (const std::string& name : option.get_snames()) completed.flags.push_back("-" + name);
  for (const std::string& name : option.get_lnames()) completed.flags.push_back("--" + name);
  completed.summary = option.get_description();
  if (option.get_items_expected_max() > 0) completed.value = FillOf(option.get_type_name());
  return completed;
}

CompletionTable TableOf(CLI::App& app) {
  CompletionTable table;
  for (const CLI::Option* option : app.get_options()) {
    if (option->nonpositional()) table.options.push_back(CompletedOf(*option));
  }
  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
    CompletedCommand completed{command->get_name(), command->get_description(), {}, {}, false};
    for (const CLI::Option* option : command->get_options()) {
      if (option->nonpositional()) {
        completed.options.push_back(CompletedOf(*option));
        continue;
      }
      const std::string type = option->get_type_name();
      completed.arguments.push_back(
          FillOf(type.find('|') != std::string::npos ? type : option->get_name()));
      completed.lastRepeats = option->get_items_expected_max() > 1;
    }
    table.commands.push_back(std::move(completed));
  }
  return table;
}

}  // namespace

bool IsBatchCommandLine(const std::vector<std::string>& args) {
  // Only the old switches start the menus; any other first word is the batch parser's to run
  // or refuse, so that a mistyped command never opens the screen or creates a file.
  return !args.empty() && !args.front().starts_with('/');
}

std::string VersionText() {
  // The title is "QUILLFUND 5.92": the program keeps its version.
  const std::string title = engine::ProgramTitle();
  return "kestra " + title.substr(title.rfind(' ') + 1);
}

ParsedCommandLine ParseBatchCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                        std::ostream& err) {
  ParsedCommandLine parsed;
  CLI::App app(kDescription, "kestra");
  app.set_version_flag("--version", VersionText());
  app.footer(kExamples);
  app.require_subcommand(1);
  Texts listTexts;
  Texts combinedTexts;
  Texts basisTexts;
  ImportTexts importTexts;
  ChartTexts chartTexts;
  IngestTexts ofxTexts;
  IngestTexts csvTexts;
  ExportTexts exportTexts;
  CLI::App* list = app.add_subcommand(
      "list", "The transaction listing of one investment, ending with its internal rate of return");
  list->add_option("NAME", listTexts.name, "The investment, as typed in the Open dialog")
      ->required();
  AddReportOptions(*list, listTexts, Report::kList);
  CLI::App* combined = app.add_subcommand(
      "combined",
      "The listing of every investment but the sample files, ending with the internal rate of "
      "return of them all as one portfolio");
  AddReportOptions(*combined, combinedTexts, Report::kCombined);
  CLI::App* basis = app.add_subcommand(
      "basis",
      "The basis worksheet of one investment: the lots each sale took its shares from, their "
      "cost, the gain and its holding term, and the basis of the shares still held");
  basis->add_option("NAME", basisTexts.name, "The investment, as typed in the Open dialog")
      ->required();
  AddReportOptions(*basis, basisTexts, Report::kBasis);
  basis->footer(std::string(kDatesHelp) +
                "\nA sale of more shares than the lots hold ends the worksheet with its error line "
                "and\nthe exit status 2.");
  CLI::App* importCommand = app.add_subcommand(
      "import",
      "Price updates, purchases and sales from a quotation download stored in the investments, "
      "one block of the download per security");
  AddImportOptions(*importCommand, importTexts);
  CLI::App* chart = app.add_subcommand(
      "chart",
      "A chart of the share price, share balance or balance over the years of up to 15 saved "
      "listings, drawn as a PNG picture");
  AddChartOptions(*chart, chartTexts);
  CLI::App* importOfx = app.add_subcommand(
      "import-ofx",
      "A broker's OFX or QFX download stored in the investments: buys, sales, reinvestments, "
      "income, expenses, transfers, splits and the positions' prices");
  AddOfxImportOptions(*importOfx, ofxTexts);
  CLI::App* importCsv = app.add_subcommand(
      "import-csv",
      "A CSV file stored in an investment: a price history, kestra's own export, or any layout "
      "a rules file describes");
  AddCsvImportOptions(*importCsv, csvTexts);
  CLI::App* exportCommand = app.add_subcommand(
      "export",
      "Every transaction of the investments written for other programs: as CSV, as JSON, or as "
      "a journal for ledger or beancount");
  AddExportOptions(*exportCommand, exportTexts);
  ReturnsTexts returnsTexts;
  ReturnsTexts reportTexts;
  CLI::App* returns = app.add_subcommand(
      "returns",
      "Money-weighted and time-weighted returns over periods ending today, of each investment "
      "and of the portfolio");
  AddReturnsOptions(*returns, returnsTexts);
  CLI::App* report = app.add_subcommand(
      "report",
      "An HTML page of the holdings, the returns and charts of the investments and the "
      "portfolio");
  AddHtmlReportOptions(*report, reportTexts);
  AnalysisTexts holdingsTexts;
  AnalysisTexts gainsTexts;
  CLI::App* holdings = app.add_subcommand(
      "holdings",
      "Every investment but the sample files valued on a day (today, or --today): shares, "
      "price, value, the cost basis of the shares held, the unrealized gain, the oldest lot, "
      "the part held long term and the internal rate of return since the first transaction, "
      "and the portfolio's totals");
  AddAnalysisOptions(*holdings, holdingsTexts, AnalysisRequest::Kind::kHoldings);
  holdings->footer(
      "Only the records dated up to the day count. Price: the one given, else the last price\n"
      "recorded on or before the day (the last entered on its date). Value = shares x price.\n"
      "Cost basis: the money paid for the shares the lots hold (a purchase's amount, a\n"
      "reinvestment's price x shares); a split restates the lots' shares and keeps their cost,\n"
      "a fee in shares takes shares and their cost from the lots. Unrealized = value - cost\n"
      "basis. Long term: bought before the same day a year before. IRR: as kestra list NAME\n"
      "--end DAY gives it with the same price (the total's as kestra combined). Money is\n"
      "counted in cents: a total is the sum of the rows. A holding whose sales or fees take\n"
      "more shares than it held is named, its basis shows n/a, and the exit status is 2.");
  CLI::App* gainsCommand = app.add_subcommand(
      "gains",
      "The gains realized in one year by the sales and the fees paid in shares, investment by "
      "investment, each split into the lots it took its shares from, with short- and long-term "
      "totals of proceeds, basis and gain");
  AddAnalysisOptions(*gainsCommand, gainsTexts, AnalysisRequest::Kind::kGains);
  gainsCommand->footer(
      "Proceeds: a sale's money (a fee's shares at the price of its day), shared among its lots\n"
      "by shares to the cent. Basis: the cost of the shares taken from the lot. Gain = proceeds -\n"
      "basis. Long term: the lot was bought before the same day a year before. A holding whose\n"
      "sales or fees take more shares than it held is named and left out (from that year on);\n"
      "the exit status is 2.");

  CLI::App* init = app.add_subcommand(
      "init", "An empty kestra.dat made in the current directory, to start a new set of data");
  init->footer(
      "Refused when the directory has a kestra.dat already (in any case of its name): nothing is\n"
      "changed then, and the exit status is 2. kestra on its own makes one too, as it starts.");
  std::string completionShell;
  CLI::App* completion = app.add_subcommand(
      "completion",
      "A script that completes kestra's commands, options and investment names in a shell");
  completion->add_option("SHELL", completionShell, "The shell the script is for")
      ->type_name("bash|zsh|fish")
      ->required();
  completion->footer(
      "For the current shell: source <(kestra completion bash), or in zsh\n"
      "source <(kestra completion zsh), or in fish kestra completion fish | source. The Debian\n"
      "package installs the three where the shells look for them. A NAME is completed from\n"
      "the kestra.dat of the directory the shell is in.");

  // The first word must be the command (or a request for help or the version).
  const std::string& first = args.front();
  const bool isCommand = std::find(std::begin(kCommandWords), std::end(kCommandWords), first) !=
                         std::end(kCommandWords);
  const bool asksAbout = first == "--help" || first == "-h" || first == "--version";
  if (!isCommand && !asksAbout) {
    if (first.starts_with('-')) {
      err << "kestra: " << first << " stands before the command; options follow it, as in "
          << "kestra list NAME --price 12.5\n";
    } else {
      err << "kestra: unknown command '" << first << "'\n";
    }
    err << "The commands are list, combined, basis, import, import-ofx, import-csv, chart, "
           "export, holdings, gains, returns, report, init and completion; kestra --help tells "
           "more.\n";
    parsed.status = kWrongCommandLine;
    return parsed;
  }
  // Every message starts with the program's name, the parser's own included.
  app.failure_message([](const CLI::App* from, const CLI::Error& e) {
    return "kestra: " + CLI::FailureMessage::simple(from, e);
  });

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

  if (init->parsed()) {
    parsed.init = true;
    return parsed;
  }
  if (completion->parsed()) {
    // "names" is the scripts' own word, left out of the help.
    const std::optional<CompletionShell> shell = CompletionShellNamed(completionShell);
    if (!shell && completionShell != "names") {
      err << "kestra: completion " << completionShell << ": the shells are bash, zsh and fish.\n";
      parsed.status = kWrongCommandLine;
      return parsed;
    }
    parsed.completion = CompletionRequest{shell, TableOf(app)};
    return parsed;
  }
  if (importOfx->parsed()) {
    parsed.ofx = MakeOfxImportRequest(ofxTexts, err);
    if (!parsed.ofx) parsed.status = kWrongCommandLine;
    return parsed;
  }
  if (importCsv->parsed()) {
    parsed.csv = MakeCsvImportRequest(csvTexts);
    return parsed;
  }
  if (exportCommand->parsed()) {
    parsed.exportRequest = MakeExportRequest(exportTexts, err);
  } else if (returns->parsed()) {
    parsed.returns = MakeReturnsRequest(returnsTexts, err);
  } else if (report->parsed()) {
    parsed.returns = MakeReturnsRequest(reportTexts, err);
  } else if (holdings->parsed()) {
    parsed.analysis = MakeAnalysisRequest(holdingsTexts, AnalysisRequest::Kind::kHoldings, err);
  } else if (gainsCommand->parsed()) {
    parsed.analysis = MakeAnalysisRequest(gainsTexts, AnalysisRequest::Kind::kGains, err);
  } else if (importCommand->parsed()) {
    parsed.import = MakeImportRequest(importTexts, err);
  } else if (chart->parsed()) {
    parsed.chart = MakeChartRequest(chartTexts, err);
  } else if (basis->parsed()) {
    parsed.request = MakeRequest(basisTexts, Report::kBasis, err);
  } else if (combined->parsed()) {
    parsed.request = MakeRequest(combinedTexts, Report::kCombined, err);
  } else {
    parsed.request = MakeRequest(listTexts, Report::kList, err);
  }
  if (!parsed.request && !parsed.import && !parsed.chart && !parsed.exportRequest &&
      !parsed.analysis && !parsed.returns) {
    parsed.status = kWrongCommandLine;
  }
  return parsed;
}

}  // namespace kestra::batch
