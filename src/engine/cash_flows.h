// The cash-flow table: every sum of money that went into or came out of the investments of one
// report, from which the internal rate of return is computed. The reports fill it (one element
// per transaction up to the end of the range, then one terminal element per investment); the
// rate iteration only writes the years.
#pragma once

#include <cstdint>

namespace kestra::engine {

struct CashFlow {
  // Money moved: positive into the investment (the opening value, purchases), negative out of
  // it (sales, cash dividends, the terminal value). 0 is no flow and is skipped.
  double amount = 0;
  // Day number of the flow.
  int32_t day = 0;
  // (end day - day) / 365.25, set by the rate iteration.
  float years = 0;
};

}  // namespace kestra::engine
