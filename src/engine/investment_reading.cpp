/*
 * Reads one record's bytes from the investment file and decodes them; a failed read passes its
 * error on unchanged.
 */
#include "engine/investment_reading.h"

namespace kestra::engine {

Result<records::TransactionRecord> ReadTransaction(records::RecordFile& file,
                                                   int32_t recordNumber) {
  records::TransactionBytes bytes;
  if (Status read = file.ReadRecord(recordNumber, bytes); !read) return Failure{read.error()};
  return records::DecodeTransactionRecord(bytes);
}

}  // namespace kestra::engine
