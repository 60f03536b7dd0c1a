// The batch commands: the same report code the menus run, on a program whose console is
// headless (batch_console.h) and whose report stream goes to a file or to standard output.
//
// A report run (list, combined, basis): kestra.dat opened read-only in slot 1 (never created); for
// list, NAME reduced to its name key, found in the index and opened read-only (never created,
// refused when of another version); the date masks and today set; the stream opened on --out
// (overwritten) or standard output as a report file (--csv) or as the printer; then everything the
// menus do after their destination dialog.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "batch/command_line.h"
#include "platform/clock.h"
#include "platform/file_services.h"

namespace kestra::batch {

struct BatchEnvironment {
  platform::FileServices& files;  // the current directory's
  platform::Clock& clock;
  std::ostream& out;  // standard output
  std::ostream& err;  // standard error
};

// Runs the batch command of `args` (without the program's name); returns the exit status.
int RunBatch(const std::vector<std::string>& args, BatchEnvironment& env);

// Runs one report; returns the exit status.
int RunReport(const ReportRequest& request, BatchEnvironment& env);

// Makes an empty kestra.dat in the current directory, under the directory's lock; refused
// (kWrongData, nothing written) when there is one.
int RunInit(BatchEnvironment& env);

// Prints a completion script, or the investments' names for one.
int RunCompletion(const CompletionRequest& request, BatchEnvironment& env);

// Imports a quotation download: every block into the investment its --target names, or else the
// one the block dialog would offer, skipped when --skip names it. Per block a line on standard
// output: the records stored and the duplicates dropped, or that it was skipped. A block whose
// target is not an investment (or cannot be opened, or is of another version) is skipped and
// told; the others are still imported; the status is then kWrongData and the source kept.
int RunImport(const ImportRequest& request, BatchEnvironment& env);

// Imports a broker's OFX or QFX download (import-ofx) or a CSV file (import-csv): the whole file
// read and checked, unusable lines told and left out, each investment's records stored through
// the one writer (or, with --dry-run, printed as kestra's CSV). A summary line per investment on
// standard output; the status is kWrongData when anything was refused.
int RunImportOfx(const OfxImportRequest& request, BatchEnvironment& env);
int RunImportCsv(const CsvImportRequest& request, BatchEnvironment& env);

// Draws a chart of saved listings in a graphics mode's resolution and colours and writes it as
// a PNG picture (the 200-line modes' pixels twice as tall, as their screens showed them).
int RunChart(const ChartRequest& request, BatchEnvironment& env);

// Exports the histories of the investments named (all of the index when none is) in one form,
// to --out (overwritten) or standard output. Only reads: nothing of the data is created or
// changed, and the output is opened only once the whole export has been made.
int RunExport(const ExportRequest& request, BatchEnvironment& env);

// Works out the returns over periods of the investments asked (or of every one but the sample
// files, and of the portfolio) and writes them as a table, comma-separated rows or JSON on
// standard output, or, with --html, the report page to its file. An investment that cannot be
// opened is told and left out, and the status is then kWrongData; so it is when a holding's cost
// basis cannot be worked out for the page (a sale of more shares than its lots held).
int RunReturns(const ReturnsRequest& request, BatchEnvironment& env);

// The holdings or the realized gains of the portfolio (sample files left out), on standard
// output. A file of another version is skipped and told, a cost basis the lots cannot give is
// told; either makes the status kWrongData after the output.
int RunAnalysis(const AnalysisRequest& request, BatchEnvironment& env);

}  // namespace kestra::batch
