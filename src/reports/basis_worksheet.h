// Transactions/Basis Worksheet: which lots each sale of the open investment took its shares
// from, their cost, the gain and its holding term, and the basis of the shares still held, by
// one of the five cost-basis methods, to the screen, the printer or a file.
//
//   1. ChooseReportDestination ("Basis Worksheet"): where to, for which dates, which method;
//      opens the stream.
//   2. The date masks give the range. The index table is released and the transaction keys
//      loaded.
//   3. Every transaction is processed in date order, whatever the range: the range only decides
//      which rows are printed (rows without a per-share basis, such as splits, service charges
//      and fees in shares, are printed whatever their date). Esc stops the reading; a sale of
//      more shares than the lots hold prints "Error: # shares sold exceeds # shares bought.
//      Aborting." and stops it.
//   4. With no row printed: "No transactions available", and nothing more. Otherwise the
//      remaining basis from today's date, the totals and the notes.
//   5. The stream and every window are closed; on the screen a key is waited for.
#pragma once

#include <string>

#include "reports/report_stream.h"
#include "shell/program.h"

namespace kestra::reports {

// What became of a worksheet, beyond what it wrote and showed.
struct WorksheetOutcome {
  bool rowsPrinted = false;  // the remaining basis and the totals followed
  bool unmatched = false;    // a sale wanted more shares than the lots held
  int readError = 0;         // the error that ended the reading: the investment unreadable
  std::string failedFile;    // that file, as messages name it ("FUND.DAT")
  int writeError = 0;        // the report's first failure to write or close its stream
};

// The worksheet of the investment open in slot 2 to the stream `out` (already open), by the
// program's cost-basis method (1-5), date masks and today: every step after the destination
// dialog, up to the closing of the stream and, on the screen, the last key wait. A read or write
// failure ends the worksheet there, without the key wait; the caller tells the user.
WorksheetOutcome WriteBasisWorksheet(ReportStream& out);

// The menu command: the dialog, the worksheet, and an alert for a failure.
void BasisWorksheet(shell::Program& program);

}  // namespace kestra::reports
