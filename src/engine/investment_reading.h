// An investment open for reading: its file, its name key and description as the index holds
// them, and its live records' keys in date and sequence order.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/tables.h"
#include "records/record_file.h"
#include "records/record_layouts.h"
#include "values/result.h"

namespace kestra::engine {

struct InvestmentReading {
  records::RecordFile& file;
  std::span<const TransactionKey> keys;
  std::string nameKey;      // 8 characters
  std::string description;  // 52 characters
};

// Reads the transaction record `recordNumber` of an investment file.
Result<records::TransactionRecord> ReadTransaction(records::RecordFile& file, int32_t recordNumber);

}  // namespace kestra::engine
