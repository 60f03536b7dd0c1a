/*
 * Holds every batch command as one constant table and answers what the rest of the batch code asks
 * of it. It gives the rows in table order, the row of a typed word, and the words as one sentence
 * grouped by family. Each row gives a command word, its one-line summary, its family, a factory
 * and an optional help footer. The factory is MakeCommand instantiated with the command's Options
 * type and run function, so each call builds a fresh Command that binds its options, reads them
 * into a request and runs it. The table is fixed at compile time, and nothing in it changes while
 * the program runs.
 */
#include "batch/command_table.h"

#include <algorithm>

#include "batch/basis_command.h"
#include "batch/chart_command.h"
#include "batch/combined_command.h"
#include "batch/completion_command.h"
#include "batch/export_command.h"
#include "batch/gains_command.h"
#include "batch/holdings_command.h"
#include "batch/import_command.h"
#include "batch/import_csv_command.h"
#include "batch/import_ofx_command.h"
#include "batch/income_command.h"
#include "batch/init_command.h"
#include "batch/list_command.h"
#include "batch/report_command.h"
#include "batch/returns_command.h"

namespace kestra::batch {

namespace {

using enum CommandFamily;

// The rows appear in the order --help and the completion scripts show them, and the order in which
// CommandLine adds them as subcommands; the family only decides the order of the sentence printed
// after a wrong command. Because each row's make builds a new Command, the table itself holds no
// parsed state. Help footers carry their own line breaks. A word must not repeat, since
// FindCommand stops at the first row that matches.
constexpr BatchCommand kCommands[] = {
    {"list", "The transaction listing of one investment, ending with its internal rate of return",
     kReport, MakeCommand<ListOptions, RunList>},
    {"combined",
     "The listing of every investment but the sample files, ending with the internal rate of "
     "return of them all as one portfolio",
     kReport, MakeCommand<CombinedOptions, RunCombined>},
    {"basis",
     "The basis worksheet of one investment: the lots each sale took its shares from, their "
     "cost, the gain and its holding term, and the basis of the shares still held",
     kReport, MakeCommand<BasisOptions, RunBasis>},
    {"import",
     "Price updates, purchases and sales from a quotation download stored in the investments, "
     "one block of the download per security",
     kImport, MakeCommand<ImportOptions, RunImport>,
     "Each block's records stored and duplicates dropped are printed on standard output. A "
     "block\nwhose target is not an investment is skipped with a message, the other blocks are "
     "still\nimported, the source is kept and the exit status is 2; so is a block whose file is "
     "damaged,\nwhich is left untouched (File/Rebuild repairs it). While another program "
     "changes the data\nof the directory (kestra on the screen, kesmend), nothing is imported "
     "and the exit status\nis 2."},
    {"chart",
     "A chart of the share price, share balance or balance over the years of up to 15 saved "
     "listings, drawn as a PNG picture",
     kChart, MakeCommand<ChartOptions, RunChart>,
     "The listings are those the menus or kestra list NAME --csv --out FILE save.\n"
     "Modes: 1 320x200 in 4 colours, 2 640x200 in 2, 3 720x348 in 2, 4 640x400 in 2,\n"
     "7 320x200 in 16, 8 640x200 in 16, 9 640x350 in 16, 10 640x350 in 4, 11 640x480 in 2,\n"
     "12 640x480 in 16, 13 320x200 in 256. A 200-line picture is doubled in height, a\n"
     "320-wide one in width too, as their screens showed them."},
    {"import-ofx",
     "A broker's OFX or QFX download stored in the investments: buys, sales, reinvestments, "
     "income, expenses, transfers, splits and the positions' prices",
     kImport, MakeCommand<OfxImportOptions, RunImportOfx>},
    {"import-csv",
     "A CSV file stored in an investment: a price history, kestra's own export, or any layout "
     "a rules file describes",
     kImport, MakeCommand<CsvImportOptions, RunImportCsv>},
    {"export",
     "Every transaction of the investments written for other programs: as CSV, as JSON, or as "
     "a journal for ledger or beancount",
     kExport, MakeCommand<ExportOptions, RunExport>,
     "Every transaction of the investments, in date order, with its date, description, amount,\n"
     "price, shares and kind as the listing reads it (purchase, charge, reinvestment, sale,\n"
     "dividend, price, split, fee, other). The journals hold each investment as a commodity\n"
     "named after it in Assets:Investments:NAME, with Income:Dividends:NAME, Income:Gains:NAME,\n"
     "Expenses:Charges:NAME, Expenses:Fees:NAME, Equity:Splits:NAME and Equity:Other:NAME;\n"
     "their share balances are the listing's. Nothing of the data is changed. The manual's\n"
     "section \"Exporting your data\" tells more."},
    {"returns",
     "Money-weighted and time-weighted returns over periods ending today, of each investment "
     "and of the portfolio",
     kReturns, MakeCommand<ReturnsOptions, RunReturns>,
     "Money-weighted: the rate that balances the value at the period's start, the money put in\n"
     "or taken out and the value at its end. Time-weighted: the returns of the sub-periods\n"
     "between the days money was put in or taken out, chained. Both for the period itself up\n"
     "to a year, per year (365.25 days) beyond. A period that begins before the first\n"
     "transaction says where the history starts; a holding sold beyond its shares has no\n"
     "figures (exit status 2). Benchmark: its price change from the price on the period's\n"
     "first day to today's, per year as the returns are, and the time-weighted return less it.\n"
     "The manual (section 22) gives every definition."},
    {"report",
     "An HTML page of the holdings, the returns and charts of the investments and the "
     "portfolio",
     kReturns, MakeCommand<HtmlReportOptions, RunHtmlReport>,
     "One self-contained page (no scripts, nothing fetched): the holdings (cost basis by method\n"
     "1), the returns over ytd, 1y, 3y, 5y, 10y and all of every investment but the sample\n"
     "files and of the portfolio, and charts of each investment's value and of the\n"
     "portfolio's value against the money put in (and the benchmark's price, rebased to the\n"
     "portfolio's value where the chart starts, with --benchmark)."},
    {"holdings",
     "Every investment but the sample files valued on a day (today, or --today): shares, "
     "price, value, the cost basis of the shares held, the unrealized gain, the oldest lot, "
     "the part held long term and the internal rate of return since the first transaction, "
     "and the portfolio's totals",
     kLots, MakeCommand<HoldingsOptions, RunHoldings>,
     "Only the records dated up to the day count. Price: the one given, else the last price\n"
     "recorded on or before the day (the last entered on its date). Value = shares x price.\n"
     "Cost basis: the money paid for the shares the lots hold (a purchase's amount, a\n"
     "reinvestment's price x shares); a split restates the lots' shares and keeps their cost,\n"
     "a fee in shares takes shares and their cost from the lots. Unrealized = value - cost\n"
     "basis. Long term: bought before the same day a year before. IRR: as kestra list NAME\n"
     "--end DAY gives it with the same price (the total's as kestra combined). Money is\n"
     "counted in cents: a total is the sum of the rows. A holding whose sales or fees take\n"
     "more shares than it held is named, its basis shows n/a, and the exit status is 2."},
    {"gains",
     "The gains realized in one year by the sales and the fees paid in shares, investment by "
     "investment, each split into the lots it took its shares from, with short- and long-term "
     "totals of proceeds, basis and gain",
     kLots, MakeCommand<GainsOptions, RunGains>,
     "Proceeds: a sale's money (a fee's shares at the price of its day), shared among its lots\n"
     "by shares to the cent. Basis: the cost of the shares taken from the lot. Gain = proceeds -\n"
     "basis. Long term: the lot was bought before the same day a year before. A holding whose\n"
     "sales or fees take more shares than it held is named and left out (from that year on);\n"
     "the exit status is 2."},
    {"income",
     "Year by year, the cash dividends, the reinvested distributions and the charges of each "
     "investment (or of those named), with the portfolio's totals of each year",
     kLots, MakeCommand<IncomeOptions, RunIncome>,
     "Dividends: the money of the cash dividends received. Reinvested: the distributions\n"
     "reinvested in shares, each at price x shares (as the listing and holdings value it).\n"
     "Charges: the service charges paid, and the fees paid in shares at their shares x the\n"
     "price of their day (as gains counts them). Each record is counted to the cent, so a\n"
     "year's total is the sum of its rows. A holding whose sales or fees take more shares than\n"
     "it held is named and left out from that year on; the exit status is 2."},
    {"init", "An empty kestra.dat made in the current directory, to start a new set of data",
     kSetup, MakeCommand<InitOptions, RunInit>,
     "Refused when the directory has a kestra.dat already (in any case of its name): nothing is\n"
     "changed then, and the exit status is 2. kestra on its own makes one too, as it starts."},
    {"completion",
     "A script that completes kestra's commands, options and investment names in a shell", kSetup,
     MakeCommand<CompletionOptions, RunCompletion>,
     "For the current shell: source <(kestra completion bash), or in zsh\n"
     "source <(kestra completion zsh), or in fish kestra completion fish | source. The Debian\n"
     "package installs the three where the shells look for them. A NAME is completed from\n"
     "the kestra.dat of the directory the shell is in."},
};

}  // namespace

// Returns a view over the constant array, in declaration order; no row is copied, and the span
// stays valid for the whole run of the program.
std::span<const BatchCommand> BatchCommands() {
  return kCommands;
}

// A linear search with an exact, case-sensitive comparison, so "List" finds nothing.
const BatchCommand* FindCommand(std::string_view word) {
  const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                   [word](const BatchCommand& row) { return row.word == word; });
  // Returns null for an unknown word; otherwise a pointer into the static table, which a caller
  // may keep.
  return found == std::end(kCommands) ? nullptr : found;
}

std::string CommandWordsSentence() {
  // The table is const, so the family order is built on pointers to its rows rather than on the
  // rows themselves.
  std::vector<const BatchCommand*> rows;
  for (const BatchCommand& row : kCommands) rows.push_back(&row);
  // A stable sort keeps table order within a family. The families follow the enum's order, so
  // list, combined and basis come first and init and completion come last.
  std::stable_sort(rows.begin(), rows.end(), [](const BatchCommand* a, const BatchCommand* b) {
    // Compares the enum's values, so a new family's place in the sentence is its place in
    // CommandFamily.
    return a->family < b->family;
  });
  std::string sentence;
  for (size_t i = 0; i < rows.size(); ++i) {
    // A comma goes before each word except the first and the last, and " and " goes before the
    // last. For the fifteen rows this gives "list, combined, basis, import, import-ofx,
    // import-csv, chart, export, holdings, gains, income, returns, report, init and completion".
    // One row gives its word alone, and two rows give "a and b".
    if (i != 0) sentence += i + 1 == rows.size() ? " and " : ", ";
    sentence += rows[i]->word;
  }
  return sentence;
}

}  // namespace kestra::batch
