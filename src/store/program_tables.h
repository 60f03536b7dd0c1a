// The program's tables and record buffers as commands use them: loading the index and the open
// investment's transaction keys (with their "Reading..." and "Sorting..." windows), and reading
// single records by number.
#pragma once

#include <cstdint>

#include "shell/program.h"
#include "values/result.h"

namespace kestra::store {

// Loads and sorts the index table from slot 1; the transaction keys become not loaded.
Status LoadIndexTable(shell::Program& program);

// Loads and sorts the transaction keys of the investment open in slot 2.
Status LoadTransactionKeys(shell::Program& program);

// 0 when the index table is loaded, -1 when it is not.
int IndexTableMissing(const shell::Program& program);

// Reads an index record (slot 1) or a transaction record (slot 2) into its buffer; record number
// 0 reads the record after the one last read.
Status ReadIndexRecord(shell::Program& program, int32_t recordNumber);
Status ReadTransactionRecord(shell::Program& program, int32_t recordNumber);

// Sorts the index table (mode 1) or the transaction keys (mode 2) with the "Sorting..." window;
// the cursor goes back to column 1 of its row.
void SortTable(shell::Program& program, int mode);

}  // namespace kestra::store
