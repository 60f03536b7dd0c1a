// The Transactions menu's Add and Change commands, and the store of a new transaction that
// Add and the import share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/program.h"
#include "values/result.h"

namespace kestra::transactions {

// AppendTransaction's value when it refused a duplicate and stored nothing.
inline constexpr int32_t kDuplicateRefused = 0;

// Stores the transaction record buffer as a new live record of the investment file open in
// slot 2 and returns its record number. Its sequence number becomes one more than the highest
// of the live records with the same date (0 when there are none); the status word becomes the
// file version. Without allowDuplicates, a live record with the same date and exactly the same
// 9-character description refuses it: nothing is stored, the buffer is left holding that record
// and the result is kDuplicateRefused. The record number is the head of the free list or the
// one past the end (2 in an empty file, which gets its header record first).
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

}  // namespace kestra::transactions
