// The report behind Transactions/List and Transactions/Combined IRR: the listing of the open
// investment, or of every investment of the index as one portfolio, to the screen, the printer
// or a file, ending with the internal rate of return of their cash flows.
//
//   1. ChooseReportDestination ("List Trans." or "Combined IRR"): where to, for which dates;
//      opens the stream.
//   2. List: the open investment's transaction keys are loaded; the cash-flow table gets one
//      element per transaction and one for the terminal value.
//      Combined IRR: the index in name order, sample files left out (a name found anywhere in
//      "EXAMPLE,DJ_30,SP_500,MRLD_M"); each investment is opened in slot 2 and listed under its
//      own header, and the table grows by its keys and its terminal element. A file of another
//      version is skipped with the alert File/Open shows.
//   3. ListTransactions; then each terminal element: minus the value held at the end, on the
//      end day (on the last day when the holding was never valued on an end day).
//   4. The rate line, when anything was listed: "Internal Rate of Return = " and the rate
//      ("Overflow" when the iteration fails); in a file "IRR:" and the signed rate. A combined
//      rate is compounded to the latest last day of the files and ends " Consolidated Portfolio"
//      (in a file: " Cons." and "Portfol."). "Please Wait" blinks on the screen meanwhile.
//   5. A line end; the stream and every window are closed. Combined IRR leaves the last file it
//      listed open as the current investment.
#pragma once

#include <string>
#include <string_view>

#include "reports/report_stream.h"
#include "shell/program.h"
#include "store/tables.h"
#include "values/result.h"

namespace kestra::reports {

// The names of the sample files that come with the program, separated by commas.
inline constexpr std::string_view kSampleFileNames = "EXAMPLE,DJ_30,SP_500,MRLD_M";

// True for an index name (blank padded) that is one of kSampleFileNames, or blank. Only whole
// names count: an investment of the user's called "DJ", "SP" or "E" is part of the portfolio.
bool IsSampleFile(std::string_view name);

// How a report opens the investment files it lists.
enum class InvestmentAccess {
  kReadWrite,         // as the menus do: read and write, a missing file is created empty
  kExistingReadOnly,  // as the batch commands do: read only, a missing file is refused
};

// Makes an index entry the current investment for a report, open in slot 2 with the header
// lines naming it. Refused, with an alert, when its name could leave the directory, when the
// file is of another version (the alert File/Open shows), or when it cannot be opened or read;
// a refused file leaves slot 2 and the current investment as they were.
[[nodiscard]] bool OpenReportInvestment(shell::Program& program, const store::IndexEntry& entry,
                                        InvestmentAccess access);

// What became of a report, beyond what it wrote and showed.
struct ReportOutcome {
  int refusedFiles = 0;    // investment files skipped as OpenReportInvestment refused them
  int readError = 0;       // the error that ended the report: a file or the index unreadable
  std::string failedFile;  // that file, as messages name it ("FUND.DAT", "Kestra.dat")
  int writeError = 0;      // the report's first failure to write or close its stream
  bool rateWritten = false;
};

// The report to the stream `out` (already open, the date masks set): every step after the
// destination dialog, up to the closing of the stream. A read or write failure ends the report
// without its rate line; the caller tells the user.
ReportOutcome WriteTransactionReport(ReportStream& out, bool combined,
                                     InvestmentAccess access = InvestmentAccess::kReadWrite);

// The menu command: `combined` false lists the open investment, true the portfolio.
void TransactionReport(shell::Program& program, bool combined);

}  // namespace kestra::reports
