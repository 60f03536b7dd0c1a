// The report behind Transactions/List: the listing of the open investment to the screen, the
// printer or a file, ending with the internal rate of return of its cash flows.
//
//   1. ChooseReportDestination ("List Trans."): where to, for which dates; opens the stream.
//   2. The investment's transaction keys are loaded; the cash-flow table gets one element per
//      transaction and one for the terminal value.
//   3. ListTransactions; then the terminal element: minus the value held at the end, on the
//      end day.
//   4. The rate line, when anything was listed: "Internal Rate of Return = " and the rate
//      ("Overflow" when the iteration fails); in a file "IRR:" and the signed rate. "Please Wait"
//      blinks on the screen while the rate is computed.
//   5. A line end; the stream and every window are closed.
#pragma once

#include "shell/program.h"

namespace kestra::reports {

// `combined` asks for the report over the whole portfolio instead of the open investment; that
// report is not offered yet, so nothing happens then.
void TransactionReport(shell::Program& program, bool combined);

}  // namespace kestra::reports
