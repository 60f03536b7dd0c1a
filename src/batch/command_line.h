// The command line of the batch commands, read with CLI11:
//
//   kestra list NAME [--begin MMDDYYYY] [--end MMDDYYYY] [--price P] [--today YYYYMMDD] [--csv]
//                    [--out FILE]
//   kestra combined [--begin MMDDYYYY] [--end MMDDYYYY] [--price NAME=P]... [--today YYYYMMDD]
//                   [--csv] [--out FILE]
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

namespace kestra::batch {

// Exit statuses of a batch command.
inline constexpr int kDone = 0;
inline constexpr int kWrongCommandLine = 1;
inline constexpr int kWrongData = 2;

// The words that name a batch command. Only the reports can run so far; the others are refused
// with a message rather than starting the menus.
inline constexpr std::string_view kReportCommands[] = {"list", "combined"};
inline constexpr std::string_view kCommandWords[] = {"list", "combined", "basis", "import",
                                                     "chart"};

bool IsBatchCommandLine(const std::vector<std::string>& args);

// A report asked for on the command line, its texts checked.
struct ReportRequest {
  bool combined = false;
  std::string name;  // list: the investment as typed
  int32_t beginMask = 0;
  int32_t endMask = 99999999;
  // Today's price: list's --price, and combined's NAME=P (the name as typed).
  std::optional<double> price;
  std::vector<std::pair<std::string, double>> prices;
  std::optional<int32_t> today;  // stored date YYYYMMDD
  bool csv = false;
  std::optional<std::string> outFile;
};

// What the command line asks: a report to run, or nothing more to do (help, the version, or a
// wrong command line, told on `out` or `err`) with the exit status.
struct ParsedCommandLine {
  std::optional<ReportRequest> request;
  int status = kDone;
};

// `args` without the program's name.
ParsedCommandLine ParseBatchCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                        std::ostream& err);

// The program's name and version, as --version prints it.
std::string VersionText();

}  // namespace kestra::batch
