// The basis worksheet written to an open report stream: which lots each sale took its shares
// from, their cost, the gain and its holding term, and the basis of the shares still held, by
// one of the five cost-basis methods.
//
//   1. Every transaction is processed in date order (engine/basis_run.h); the rows in range are
//      printed. A sale of more shares than the lots hold prints "Error: # shares sold exceeds
//      # shares bought.  Aborting." and stops the reading.
//   2. With no row printed: "No transactions available", and nothing more. Otherwise the
//      remaining basis from today's date, the totals and the notes.
//   3. The stream is closed; on the screen a key is waited for.
#pragma once

#include <string>
#include <string_view>

#include "engine/basis_ledger.h"
#include "engine/investment_reading.h"
#include "engine/listing_run.h"
#include "forms/report_stream.h"
#include "values/result.h"

namespace kestra::forms {

// What became of a worksheet, beyond what it wrote and showed.
struct WorksheetOutcome {
  bool rowsPrinted = false;  // the remaining basis and the totals followed
  bool unmatched = false;    // a sale wanted more shares than the lots held
  Status ended;              // what ended the reading early: the investment unreadable
  std::string failedFile;    // that file, as messages name it ("FUND.DAT")
  Status written;  // the report's stream closed: ok, or its first failure to write or close
};

// The worksheet of `investment` (or the failure to read it) by `method`. A read or write
// failure ends it without the key wait; the caller tells the user.
WorksheetOutcome WriteBasisWorksheet(ReportStream& out,
                                     const Result<engine::InvestmentReading>& investment,
                                     std::string_view nameKey, engine::BasisMethod method,
                                     const engine::ReportDates& dates);

}  // namespace kestra::forms
