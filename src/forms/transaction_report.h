// The report behind Transactions/List and Transactions/Combined IRR, written to an open report
// stream: the listing of one investment, or of every investment of the index as one portfolio,
// ending with the internal rate of return of their cash flows.
//
//   1. List: the investment's listing (engine/listing_run.h), its cash flows and its terminal
//      element. Combined IRR: the index in name order, sample files left out; each investment
//      the front end opens is listed under its own header, a line end after each; one it
//      refuses (a file of another version, say) is skipped.
//   2. The rate line, when anything was listed: "Internal Rate of Return = " and the rate
//      ("Overflow" when the iteration fails); in a file "IRR:" and the signed rate. A combined
//      rate is compounded to the latest last day of the files and ends " Consolidated Portfolio"
//      (in a file: " Cons." and "Portfol."). "Please Wait" blinks on the screen meanwhile, when
//      there is one.
//   3. A line end; on the screen a key wait first; the stream is closed.
// A read or write failure ends the report without its rate line; the caller tells the user.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/investment_reading.h"
#include "engine/listing_run.h"
#include "engine/tables.h"
#include "forms/listing_layout.h"
#include "forms/report_stream.h"
#include "values/result.h"

namespace kestra::forms {

// What became of a report, beyond what it wrote and showed.
struct ReportOutcome {
  int refusedFiles = 0;    // investment files the front end refused
  Status ended;            // what ended the report early: a file or the index unreadable
  std::string failedFile;  // that file, as messages name it ("FUND.DAT", "Kestra.dat")
  Status written;          // the report's stream closed: ok, or its first failure to write or close
  bool rateWritten = false;
};

// The listing of one investment; `investment` is its reading, or the failure to read it.
ReportOutcome WriteInvestmentReport(ReportStream& out,
                                    const Result<engine::InvestmentReading>& investment,
                                    std::string_view nameKey, const engine::ReportDates& dates,
                                    DateMasks masks);

// The portfolio of the index (or the failure to read it); the front end opens each investment.
ReportOutcome WritePortfolioReport(ReportStream& out,
                                   const Result<std::vector<engine::IndexEntry>>& index,
                                   const engine::ReportDates& dates, DateMasks masks);

// An investment's file as messages name it: "FUND.DAT".
std::string MessageName(std::string_view nameKey);

}  // namespace kestra::forms
