/*
 * Reads an investment's transactions in key order, gives each to the ledger and passes the
 * observer the rows the range prints. The walk ends at a key with record number 0, a stop request,
 * a record that cannot be read (kept in ended), a sale the lots cannot cover, or an output error.
 */
#include "engine/basis_run.h"

namespace kestra::engine {

BasisRun RunBasis(const InvestmentReading& investment, const DateRange& range, BasisLedger& ledger,
                  BasisObserver& observer) {
  BasisRun run;
  for (const TransactionKey& key : investment.keys) {
    if (key.recordNumber == 0 || observer.StopWanted()) break;
    Result<records::TransactionRecord> read = ReadTransaction(investment.file, key.recordNumber);
    if (!read) {
      run.ended = Failure{read.error()};
      break;
    }
    // The rules change the record's amount and shares as they read them.
    records::TransactionRecord& t = *read;
    for (const BasisRow& row :
         ledger.ProcessTransaction(t.date, t.description, t.amount, t.price, t.shares)) {
      if (IsPrinted(row, range)) observer.Row(row);
    }
    if (ledger.unmatched()) {
      observer.UnmatchedSale();
      run.unmatched = true;
      break;
    }
    // Checked after this transaction's rows were given, so a failed write stops before the next
    // record is read.
    if (observer.OutputError() != 0) break;
  }
  return run;
}

}  // namespace kestra::engine
