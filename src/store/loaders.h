// Loading the live records' keys of the index and of the open investment file into sorted
// tables: one sequential pass over the file, the table sized once from the file length.
#pragma once

#include <vector>

#include "records/file_table.h"
#include "store/tables.h"
#include "values/result.h"

namespace kestra::store {

// The index file open in slot 1, sorted by name.
Result<std::vector<IndexEntry>> LoadIndexEntries(records::FileTable& table);

// The investment file open in slot 2, sorted by date and sequence number.
Result<std::vector<TransactionKey>> LoadTransactionKeys(records::FileTable& table);

}  // namespace kestra::store
