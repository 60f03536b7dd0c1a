// The Transactions menu's Add and Change commands, and the store of a new transaction that
// Add and the import share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/transaction_writer.h"
#include "shell/program.h"
#include "values/result.h"

namespace kestra::transaction_entry {

// AppendTransaction's value when it refused a duplicate and stored nothing.
inline constexpr int32_t kDuplicateRefused = engine::kDuplicateRefused;

// Stores the transaction record buffer as a new live record of the investment file open in
// slot 2 by the transaction writer's rules (engine/transaction_writer.h) and returns its record
// number, or kDuplicateRefused with the buffer holding the record that refused it.
Result<int32_t> AppendTransaction(shell::Program& program, bool allowDuplicates);

// Transactions/Add: new transactions one after another through the form, each appended as soon
// as it is confirmed, the last one shown under "Last record added:", until Cancel.
void AddTransactions(shell::Program& program);

// Transactions/Change: the list of the open file's transactions ("No entries to change" when
// there are none); the chosen one in the form, to change (OK), delete (after "Delete this
// record?") or step to its neighbours with Page Up / Page Down. After a change or a deletion
// the list is loaded again, so the line moves to its new place or disappears.
void ChangeTransactions(shell::Program& program);

// The Change list's lines, one per element of the loaded transaction key table, read through
// the transaction record buffer.
Result<std::vector<std::string>> BuildChangeList(shell::Program& program);

}  // namespace kestra::transaction_entry
