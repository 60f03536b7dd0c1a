#include "batch/command_line.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <memory>
#include <utility>

#include "batch/batch_run.h"
#include "batch/command_table.h"
#include "engine/program_title.h"

namespace kestra::batch {

namespace {

constexpr const char* kDescription =
    "kestra: an investment tracker.\n"
    "Without a command it shows its menus (the old switches /NS, /L n and /G n still apply;\n"
    "/X adds the Analysis menu: holdings, returns, gains, income, the HTML page, exports).\n"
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

// The parser of the whole command line: a part for each command of the table, in its order.
struct CommandLine {
  CLI::App app{kDescription, "kestra"};
  std::vector<std::pair<CLI::App*, std::unique_ptr<Command>>> commands;

  CommandLine() {
    app.set_version_flag("--version", VersionText());
    app.footer(kExamples);
    app.require_subcommand(1);
    for (const BatchCommand& row : BatchCommands()) {
      CLI::App* part = app.add_subcommand(std::string(row.word), std::string(row.summary));
      std::unique_ptr<Command> command = row.make();
      command->AddOptions(*part);
      if (!row.help.empty()) part->footer(std::string(row.help));
      commands.emplace_back(part, std::move(command));
    }
    // Every message starts with the program's name, the parser's own included.
    app.failure_message([](const CLI::App* from, const CLI::Error& e) {
      return "kestra: " + CLI::FailureMessage::simple(from, e);
    });
  }
};

// The first word must be the command (or a request for help or the version); anything else is
// told, with the commands there are.
bool StartsWithCommand(const std::string& first, std::ostream& err) {
  if (FindCommand(first) != nullptr || first == "--help" || first == "-h" || first == "--version") {
    return true;
  }
  if (first.starts_with('-')) {
    err << "kestra: " << first << " stands before the command; options follow it, as in "
        << "kestra list NAME --price 12.5\n";
  } else {
    err << "kestra: unknown command '" << first << "'\n";
  }
  err << "The commands are " << CommandWordsSentence() << "; kestra --help tells more.\n";
  return false;
}

}  // namespace

std::vector<std::string_view> CommandWords() {
  std::vector<std::string_view> words;
  for (const BatchCommand& row : BatchCommands()) words.push_back(row.word);
  return words;
}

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

int RunBatch(const std::vector<std::string>& args, BatchEnvironment& env) {
  if (!StartsWithCommand(args.front(), env.err)) return kWrongCommandLine;
  CommandLine line;
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    line.app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    return line.app.exit(e, env.out, env.err) == 0 ? kDone : kWrongCommandLine;
  } catch (const std::exception& e) {
    env.err << "kestra: " << e.what() << "\n";
    return kWrongCommandLine;
  }
  for (auto& [part, command] : line.commands) {
    if (part->parsed()) return command->Run(env);
  }
  return kWrongCommandLine;  // the parser asks for one command: not reached
}

}  // namespace kestra::batch
