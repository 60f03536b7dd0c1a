// The program's tables and record buffer as commands use them: loading the index and the open
// investment's transaction keys (with their "Reading..." and "Sorting..." windows), reading
// single transactions by number, and making an investment the current one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/data_directory.h"
#include "shell/program.h"
#include "values/result.h"

namespace kestra::file_commands {

// Reads the directory's index and loads and sorts the index table from it; the transaction keys
// become not loaded.
Status LoadIndexTable(shell::Program& program);

// Loads and sorts the transaction keys of the current investment.
Status LoadTransactionKeys(shell::Program& program);

// 0 when the index table is loaded, -1 when it is not.
int IndexTableMissing(const shell::Program& program);

// Reads a transaction record of the current investment into the buffer; record number 0 reads
// the record after the one last read.
Status ReadTransactionRecord(shell::Program& program, int32_t recordNumber);

// Opens an index entry's file (read and write, a missing one created empty) as the current
// investment, with the header lines naming it. A file that cannot be used (a name that could
// leave the directory, another version, one that cannot be opened or read) is refused: the
// refusal is returned, and the investment open before stays open and current.
Result<void, engine::DirectoryError> OpenAsCurrent(shell::Program& program,
                                                   const engine::IndexEntry& entry);

// Tells a refusal of a damaged index ("Illegal filename") or of a file of another version, and
// says so; any other refusal is left to the caller, who tells it its own way.
bool AlertedAsDamagedOrOld(shell::Program& program, const engine::DirectoryError& refused,
                           const std::string& name);

// Sorts the index table (mode 1) or the transaction keys (mode 2) with the "Sorting..." window;
// the cursor goes back to column 1 of its row.
void SortTable(shell::Program& program, int mode);

}  // namespace kestra::file_commands
