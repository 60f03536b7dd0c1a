/*
 * Feeds one investment's transactions, read by record number, through a basis ledger, hands each
 * non-empty batch of rows to a callback, and returns the last non-zero price with its date.
 */
#include "analysis/ledger_run.h"

namespace kestra::analysis {

Result<LastPrice> RunLedger(
    const engine::InvestmentReading& investment, engine::BasisLedger& ledger,
    const std::function<void(const std::vector<engine::BasisRow>& rows, double amount)>& rows) {
  LastPrice last;
  for (const engine::TransactionKey& key : investment.keys) {
    // A record number of 0 ends the keys, and a sale the ledger could not match stops the run.
    if (key.recordNumber == 0 || ledger.unmatched()) break;
    Result<records::TransactionRecord> read =
        engine::ReadTransaction(investment.file, key.recordNumber);
    if (!read) return Failure{read.error()};
    records::TransactionRecord& t = *read;
    if (t.price != 0) last = {t.price, t.date};
    // The ledger changes the record's amount and shares as it reads them.
    const std::vector<engine::BasisRow>& made =
        ledger.ProcessTransaction(t.date, t.description, t.amount, t.price, t.shares);
    if (!made.empty()) rows(made, t.amount);
  }
  return last;
}

}  // namespace kestra::analysis
