/*
 * Keeps the session's index table and transaction keys in step with the files open in slots 1 and
 * 2. It also tracks the last record read in each slot, so that record number 0 continues
 * sequentially. Loading resets the affected tables before reading, so a failed load leaves them
 * unloaded rather than stale. Loading the index also drops the transaction keys.
 */
#include "store/program_tables.h"

#include <array>

#include "engine/loaders.h"
#include "engine/sort_table.h"
#include "platform/error_codes.h"
#include "shell/messages.h"

namespace kestra::store {

Status LoadIndexTable(shell::Program& program) {
  shell::WorkingMessage reading(program, "Reading...");
  program.session.transactionKeys.reset();
  program.session.indexTable.reset();
  records::RecordFile* index = program.session.table.File(records::kIndexSlot);
  // A slot with no open file is reported as a bad file mode and nothing is read.
  if (index == nullptr) return Failure{platform::kBadFileMode};
  auto entries = engine::LoadIndexEntries(*index);
  if (!entries) return Failure{entries.error()};
  program.session.indexTable = std::move(*entries);
  SortTable(program, 1);
  return {};
}

Status LoadTransactionKeys(shell::Program& program) {
  shell::WorkingMessage reading(program, "Reading...");
  program.session.transactionKeys.reset();
  records::RecordFile* investment = program.session.table.File(records::kInvestmentSlot);
  if (investment == nullptr) return Failure{platform::kBadFileMode};
  auto keys = engine::LoadTransactionKeys(*investment);
  if (!keys) return Failure{keys.error()};
  program.session.transactionKeys = std::move(*keys);
  SortTable(program, 2);
  return {};
}

int IndexTableMissing(const shell::Program& program) {
  return program.session.indexTable ? 0 : -1;
}

Status ReadIndexRecord(shell::Program& program, int32_t recordNumber) {
  // With lastIndexRecord 7, a request for record 0 reads record 8. The buffer and the counter
  // change only after a successful read, so a failed read leaves both as they were.
  const int32_t n = recordNumber == 0 ? program.session.lastIndexRecord + 1 : recordNumber;
  std::array<char, records::kIndexRecordLength> bytes;
  if (Status read = program.session.table.ReadRecord(records::kIndexSlot, n, bytes); !read)
    return read;
  program.session.indexRecord = records::DecodeIndexRecord(bytes);
  program.session.lastIndexRecord = n;
  return {};
}

Status ReadTransactionRecord(shell::Program& program, int32_t recordNumber) {
  const int32_t n = recordNumber == 0 ? program.session.lastTransactionRecord + 1 : recordNumber;
  std::array<char, records::kTransactionRecordLength> bytes;
  if (Status read = program.session.table.ReadRecord(records::kInvestmentSlot, n, bytes); !read) {
    return read;
  }
  program.session.transaction = records::DecodeTransactionRecord(bytes);
  program.session.lastTransactionRecord = n;
  return {};
}

void SortTable(shell::Program& program, int mode) {
  // The row is saved before the "Sorting..." window opens, and the inner block closes that window
  // before Locate runs.
  const int row = program.screen().cursorRow();
  {
    shell::WorkingMessage sorting(program, "Sorting...");
    // A table that is not loaded, or a mode other than 1 or 2, is left untouched.
    if (mode == 1 && program.session.indexTable)
      engine::SortUniqueKeys(*program.session.indexTable, engine::IndexOutOfOrder);
    if (mode == 2 && program.session.transactionKeys) {
      engine::SortTransactionKeys(*program.session.transactionKeys);
    }
  }
  program.screen().Locate(row, 1);
}

}  // namespace kestra::store
