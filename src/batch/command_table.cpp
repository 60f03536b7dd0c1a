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
     kImport, MakeCommand<ImportOptions, RunImport>},
    {"chart",
     "A chart of the share price, share balance or balance over the years of up to 15 saved "
     "listings, drawn as a PNG picture",
     kChart, MakeCommand<ChartOptions, RunChart>},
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
     kExport, MakeCommand<ExportOptions, RunExport>},
    {"returns",
     "Money-weighted and time-weighted returns over periods ending today, of each investment "
     "and of the portfolio",
     kReturns, MakeCommand<ReturnsOptions, RunReturns>},
    {"report",
     "An HTML page of the holdings, the returns and charts of the investments and the "
     "portfolio",
     kReturns, MakeCommand<HtmlReportOptions, RunHtmlReport>},
    {"holdings",
     "Every investment but the sample files valued on a day (today, or --today): shares, "
     "price, value, the cost basis of the shares held, the unrealized gain, the oldest lot, "
     "the part held long term and the internal rate of return since the first transaction, "
     "and the portfolio's totals",
     kLots, MakeCommand<HoldingsOptions, RunHoldings>},
    {"gains",
     "The gains realized in one year by the sales and the fees paid in shares, investment by "
     "investment, each split into the lots it took its shares from, with short- and long-term "
     "totals of proceeds, basis and gain",
     kLots, MakeCommand<GainsOptions, RunGains>},
    {"income",
     "Year by year, the cash dividends, the reinvested distributions and the charges of each "
     "investment (or of those named), with the portfolio's totals of each year",
     kLots, MakeCommand<IncomeOptions, RunIncome>},
    {"init", "An empty kestra.dat made in the current directory, to start a new set of data",
     kSetup, MakeCommand<InitOptions, RunInit>},
    {"completion",
     "A script that completes kestra's commands, options and investment names in a shell", kSetup,
     MakeCommand<CompletionOptions, RunCompletion>},
};

}  // namespace

std::span<const BatchCommand> BatchCommands() {
  return kCommands;
}

const BatchCommand* FindCommand(std::string_view word) {
  const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                   [word](const BatchCommand& row) { return row.word == word; });
  return found == std::end(kCommands) ? nullptr : found;
}

std::string CommandWordsSentence() {
  std::vector<const BatchCommand*> rows;
  for (const BatchCommand& row : kCommands) rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(), [](const BatchCommand* a, const BatchCommand* b) {
    return a->family < b->family;
  });
  std::string sentence;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i != 0) sentence += i + 1 == rows.size() ? " and " : ", ";
    sentence += rows[i]->word;
  }
  return sentence;
}

}  // namespace kestra::batch
