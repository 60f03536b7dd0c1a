// The command line of the batch commands, read with CLI11:
//
//   kestra list NAME [--begin MMDDYYYY] [--end MMDDYYYY] [--price P] [--today YYYYMMDD] [--csv]
//                    [--out FILE]
//   kestra combined [--begin MMDDYYYY] [--end MMDDYYYY] [--price NAME=P]... [--today YYYYMMDD]
//                   [--csv] [--out FILE]
//   kestra basis NAME --method N|lifo|hifo [--begin MMDDYYYY] [--end MMDDYYYY]
//                     [--today YYYYMMDD] [--csv] [--out FILE]
//   kestra holdings [--today YYYYMMDD] [--price NAME=P]... [--method fifo|lifo|hifo|average]
//                   [--csv|--json]
//   kestra gains --year YYYY [--method fifo|lifo|hifo|average] [--csv|--json]
//   kestra import SOURCE [--target SYMBOL=NAME]... [--skip SYMBOL]... [--no-preamble]
//                        [--allow-duplicates] [--delete-source]
//   kestra import-ofx FILE [--target SECURITY=NAME]... [--create] [--allow-duplicates]
//                         [--dry-run]
//   kestra import-csv FILE [--into NAME] [--rules RULES] [--allow-duplicates] [--dry-run]
//   kestra chart FILE... [--element price|shares|balance] [--changes-only] [--percent]
//                        [--no-grid] [--mode N] --png OUT.png
//   kestra export [NAME...] --format csv|json|ledger|beancount [--out FILE]
//                 [--cash-account ACCOUNT] [--currency WORD]
//   kestra returns [NAME...] [--periods ytd,1y,3y,5y,10y,all] [--today YYYYMMDD]
//                  [--price NAME=P]... [--csv|--json]
//   kestra report --html FILE [--today YYYYMMDD] [--price NAME=P]...
//   kestra init
//   kestra completion bash|zsh|fish
//   kestra --help | kestra COMMAND --help | kestra --version
//
// A command line is a batch one when its first argument is a command word, --help (-h) or
// --version; anything else (nothing, or the old switches /NS, /L n, /G n) starts the menus.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/completion_scripts.h"
#include "engine/lot_ledger.h"

namespace kestra::batch {

// Exit statuses of a batch command.
inline constexpr int kDone = 0;
inline constexpr int kWrongCommandLine = 1;
inline constexpr int kWrongData = 2;

// The words that name a batch command.
inline constexpr std::string_view kCommandWords[] = {
    "list",   "combined", "basis",  "import",   "import-ofx", "import-csv", "chart",
    "export", "returns",  "report", "holdings", "gains",      "init",       "completion"};

bool IsBatchCommandLine(const std::vector<std::string>& args);

// A report asked for on the command line, its texts checked.
struct ReportRequest {
  bool combined = false;
  bool basis = false;  // the basis worksheet, by `method` (1-5, or an engine::BasisMethod beyond)
  int method = 0;
  std::string name;  // list, basis: the investment as typed
  int32_t beginMask = 0;
  int32_t endMask = 99999999;
  // Today's price: list's --price, and combined's NAME=P (the name as typed).
  std::optional<double> price;
  std::vector<std::pair<std::string, double>> prices;
  std::optional<int32_t> today;  // stored date YYYYMMDD
  bool csv = false;
  std::optional<std::string> outFile;
};

// An import asked for: the source, each block's target by its symbol (as the source spells
// it), the symbols to skip, and the dialog's three check boxes.
struct ImportRequest {
  std::string source;
  std::vector<std::pair<std::string, std::string>> targets;  // SYMBOL, NAME as typed
  std::vector<std::string> skipped;
  bool skipPreamble = true;
  bool allowDuplicates = false;
  bool deleteSource = false;
};

// A broker's OFX or QFX download to import: each security's investment by --target (SECURITY
// its ticker or unique id), else its ticker as the investment's name.
struct OfxImportRequest {
  std::string file;
  std::vector<std::pair<std::string, std::string>> targets;  // SECURITY, NAME as typed
  bool create = false;  // make an investment for a security that has none
  bool allowDuplicates = false;
  bool dryRun = false;
  bool openingBalances = false;  // buy what the positions hold beyond what the statement explains
};

// A CSV file to import: a price history or a layout read by rules into --into, or kestra's own
// export into the investments it names.
struct CsvImportRequest {
  std::string file;
  std::optional<std::string> into;
  std::optional<std::string> rules;
  bool create = false;  // make an investment the file names (or --into) that there is not
  bool allowDuplicates = false;
  bool dryRun = false;
};

// A chart asked for: the saved listings, the dialog's choices, the graphics mode, the picture.
struct ChartRequest {
  std::vector<std::string> files;
  int element = 1;  // price 1, shares 2, balance 3
  bool changesOnly = false;
  bool percentChange = false;
  bool grid = true;
  int mode = 12;
  std::string png;
};

// An export asked for: the investments (all of the index when none is named), the form, the
// output and the journals' cash account and currency.
enum class ExportFormat { kCsv, kJson, kLedger, kBeancount };
struct ExportRequest {
  std::vector<std::string> names;  // as typed
  ExportFormat format = ExportFormat::kCsv;
  std::optional<std::string> outFile;
  std::string cashAccount;
  std::string currency;
};

// The holdings (`holdings`) or the realized gains of a year (`gains`) of the portfolio.
struct AnalysisRequest {
  enum class Kind { kHoldings, kGains };
  enum class Form { kTable, kCsv, kJson };
  Kind kind = Kind::kHoldings;
  engine::LotMethod method = engine::LotMethod::kFifo;
  int year = 0;                                        // gains
  std::vector<std::pair<std::string, double>> prices;  // holdings: NAME (as typed), P
  std::optional<int32_t> today;                        // stored date YYYYMMDD
  Form form = Form::kTable;
};

// Returns over periods asked for: the investments as typed (none: every one but the sample
// files, and the portfolio), the periods' names, today, today's prices and the form.
enum class ReturnsForm { kText, kCsv, kJson };
struct ReturnsRequest {
  std::vector<std::string> names;
  std::string periods;  // checked
  std::optional<int32_t> today;
  std::vector<std::pair<std::string, double>> prices;  // NAME as typed, P
  ReturnsForm form = ReturnsForm::kText;
  std::optional<std::string> html;  // the HTML report's file, instead of a table
};

// A completion script for a shell, made from the command line's table; without a shell, the
// names of the investments, one a line, for the scripts to offer.
struct CompletionRequest {
  std::optional<CompletionShell> shell;
  CompletionTable table;
};

// What the command line asks: a command to run, or nothing more to do (help, the version, or a
// wrong command line, told on `out` or `err`) with the exit status.
struct ParsedCommandLine {
  std::optional<ReportRequest> request;
  std::optional<ImportRequest> import;
  std::optional<ChartRequest> chart;
  std::optional<OfxImportRequest> ofx;
  std::optional<CsvImportRequest> csv;
  std::optional<ExportRequest> exportRequest;
  std::optional<ReturnsRequest> returns;  // returns, and report --html
  std::optional<AnalysisRequest> analysis;
  bool init = false;
  std::optional<CompletionRequest> completion;
  int status = kDone;
};

// `args` without the program's name.
ParsedCommandLine ParseBatchCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                        std::ostream& err);

// The program's name and version, as --version prints it.
std::string VersionText();

}  // namespace kestra::batch
