/*
 * Loads the session's index table and the current investment's transaction keys, each sorted
 * through SortTable, reads single transaction records into the session buffer, and installs an
 * opened investment as the current one. Each loader resets its table before reading, so a failure
 * leaves the table unloaded rather than holding what was read before.
 */
#include "file_commands/program_tables.h"

#include <array>

#include "engine/loaders.h"
#include "engine/sort_table.h"
#include "platform/error_codes.h"
#include "records/record_file_check.h"
#include "shell/messages.h"
#include "values/text.h"

namespace kestra::file_commands {

Status LoadIndexTable(shell::Program& program) {
  shell::WorkingMessage reading(program, "Reading...");
  program.session.transactionKeys.reset();
  program.session.indexTable.reset();
  // No directory is reported as kBadFileMode, with both tables left unloaded.
  if (!program.session.directory) return Failure{platform::kBadFileMode};
  if (Status read = program.session.directory->ReadIndex(); !read) return read;
  program.session.indexTable = program.session.directory->index();
  SortTable(program, 1);
  return {};
}

Status LoadTransactionKeys(shell::Program& program) {
  shell::WorkingMessage reading(program, "Reading...");
  program.session.transactionKeys.reset();
  if (!program.session.investment) return Failure{platform::kBadFileMode};
  auto keys = engine::LoadTransactionKeys(program.session.investment->file());
  if (!keys) return Failure{keys.error()};
  program.session.transactionKeys = std::move(*keys);
  SortTable(program, 2);
  return {};
}

int IndexTableMissing(const shell::Program& program) {
  return program.session.indexTable ? 0 : -1;
}

Status ReadTransactionRecord(shell::Program& program, int32_t recordNumber) {
  // A record number of 0 continues after the last read: after record 7, a 0 reads record 8.
  const int32_t n = recordNumber == 0 ? program.session.lastTransactionRecord + 1 : recordNumber;
  std::array<char, records::kTransactionRecordLength> bytes;
  if (!program.session.investment) return Failure{platform::kBadFileMode};
  if (Status read = program.session.investment->file().ReadRecord(n, bytes); !read) return read;
  program.session.transaction = records::DecodeTransactionRecord(bytes);
  // This is set only after a successful read, so after a failed read the next 0 asks for the same
  // record again.
  program.session.lastTransactionRecord = n;
  return {};
}

Result<void, engine::DirectoryError> OpenAsCurrent(shell::Program& program,
                                                   const engine::IndexEntry& entry) {
  if (!program.session.directory) {
    return engine::DirectoryError{engine::Problem::kCannotRead, platform::kBadFileMode, entry.name};
  }
  auto opened = program.session.directory->OpenInvestment(entry, engine::Access::kReadWrite);
  if (!opened) return opened.failure();
  // The header lines change only once the open has succeeded, so on failure the previous
  // investment and its lines stay as they were.
  program.session.investment.emplace(std::move(*opened));
  program.session.fileNameLine = "Filename: " + values::TrimRight(entry.name) + ".DAT";
  program.session.descriptionLine = values::TrimRight(entry.description);
  return {};
}

bool AlertedAsDamagedOrOld(shell::Program& program, const engine::DirectoryError& refused,
                           const std::string& name) {
  switch (refused.problem) {
    case engine::Problem::kIllegalName:  // a damaged index
      shell::ShowAlert(program, "Illegal filename");
      return true;
    case engine::Problem::kWrongVersion:
      shell::ShowAlert(program, records::WrongVersionMessage(name));
      return true;
    default:
      return false;
  }
}

void SortTable(shell::Program& program, int mode) {
  // The cursor row is saved before the working message and restored, at column 1, after the
  // message closes at the end of the inner block.
  const int row = program.screen().cursorRow();
  {
    shell::WorkingMessage sorting(program, "Sorting...");
    // A mode other than 1 or 2, or a table that is not loaded, sorts nothing.
    if (mode == 1 && program.session.indexTable)
      engine::SortUniqueKeys(*program.session.indexTable, engine::IndexOutOfOrder);
    if (mode == 2 && program.session.transactionKeys) {
      engine::SortTransactionKeys(*program.session.transactionKeys);
    }
  }
  program.screen().Locate(row, 1);
}

}  // namespace kestra::file_commands
