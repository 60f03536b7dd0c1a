// Loading the live records' keys of the index and of an investment file into sorted tables: one
// sequential pass over the file, the table sized once from the file length.
#pragma once

#include <vector>

#include "engine/tables.h"
#include "records/record_file.h"
#include "values/result.h"

namespace kestra::engine {

// The index file, sorted by name.
Result<std::vector<IndexEntry>> LoadIndexEntries(records::RecordFile& file);

// An investment file, sorted by date and sequence number.
Result<std::vector<TransactionKey>> LoadTransactionKeys(records::RecordFile& file);

}  // namespace kestra::engine
