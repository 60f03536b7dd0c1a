// The transaction listing of one investment: every transaction inside the date masks on a line
// of its own, with the running balance and value and, where the value is known, the returns;
// at the end the holding valued today (the user types today's price) and a summary.
#pragma once

#include <cstddef>
#include <vector>

#include "reports/cash_flows.h"
#include "reports/listing_ledger.h"
#include "reports/report_stream.h"
#include "values/result.h"

namespace kestra::reports {

// Lists the investment open in file slot 2, whose transaction keys are loaded, to the open
// report. Each transaction up to the end of the range takes the next element of `flows` after
// `count` (the table grows where it is short), and `count` ends at the last element used.
// Esc stops the reading; the end of the listing then follows as if the transactions had ended.
// With nothing in range the user is told "No transactions available" and the results are 0.
// A record that cannot be read, or a report that cannot be written, ends the listing with that
// failure.
Result<ListingResults> ListTransactions(ReportStream& out, std::vector<CashFlow>& flows,
                                        size_t& count);

}  // namespace kestra::reports
