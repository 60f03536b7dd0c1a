// One investment's cost-basis worksheet as data: every transaction processed in date order by
// the ledger of a cost-basis method, whatever the range; the range only decides which rows the
// observer is given (rows without a per-share basis, such as splits, service charges and fees
// in shares, whatever their date). The observer may stop the reading (Esc on the screen); a
// sale of more shares than the lots hold stops it too. The remaining basis and the totals are
// then the ledger's (BasisLedger::ComputeRemainingBasis).
#pragma once

#include "engine/basis_ledger.h"
#include "engine/date_range.h"
#include "engine/investment_reading.h"
#include "engine/run_observer.h"
#include "values/result.h"

namespace kestra::engine {

class BasisObserver : public RunObserver {
 public:
  virtual void Row(const BasisRow& row) = 0;
  // A sale wanted more shares than the lots held: the worksheet ends here.
  virtual void UnmatchedSale() = 0;
};

struct BasisRun {
  Status ended;  // the investment could not be read: the worksheet ended there
  bool unmatched = false;
};

BasisRun RunBasis(const InvestmentReading& investment, const DateRange& range, BasisLedger& ledger,
                  BasisObserver& observer);

}  // namespace kestra::engine
