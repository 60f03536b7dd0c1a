/*
 * Builds the sorted key tables of the index and investment files with one sequential read of each.
 * A shared template walks records 2 onward, skips any record whose first 16-bit field is 0, and
 * hands each remaining record with its number to a lambda that appends the key. The vector is
 * reserved from the record count before the pass, and sorting happens only after every record has
 * been read.
 */
#include "store/loaders.h"

#include <array>

#include "records/record_layouts.h"
#include "store/sort_table.h"

namespace kestra::store {
namespace {

// Reads records 2 to the end of the file in `slot`, handing every live one to `take`.
template <size_t kLength, class Take>
Status ForEachLiveRecord(records::FileTable& table, int slot, Take take) {
  auto count = table.RecordCount(slot);
  if (!count) return Failure{count.error()};
  std::array<char, kLength> record;
  // Record 1 is never handed on, so a count of 0 or 1 yields an empty table rather than an error.
  for (int32_t n = 2; n <= *count; ++n) {
    if (Status read = table.ReadRecord(slot, n, record); !read) return read;
    if (records::GetInt16(record, 0) != 0) take(record, n);
  }
  return {};
}

}  // namespace

Result<std::vector<IndexEntry>> LoadIndexEntries(records::FileTable& table) {
  std::vector<IndexEntry> entries;
  // Reserving is only a hint: a failed count here is reported by ForEachLiveRecord, and count - 1
  // is an upper bound because skipped records add nothing.
  if (auto count = table.RecordCount(records::kIndexSlot); count && *count > 1) {
    entries.reserve(static_cast<size_t>(*count - 1));
  }
  Status read = ForEachLiveRecord<records::kIndexRecordLength>(
      table, records::kIndexSlot, [&](const auto& record, int32_t n) {
        const records::IndexRecord r = records::DecodeIndexRecord(record);
        entries.push_back(IndexEntry{r.name, r.description, n});
      });
  if (!read) return Failure{read.error()};
  SortUniqueKeys(entries, IndexOutOfOrder);
  return entries;
}

Result<std::vector<TransactionKey>> LoadTransactionKeys(records::FileTable& table) {
  std::vector<TransactionKey> keys;
  if (auto count = table.RecordCount(records::kInvestmentSlot); count && *count > 1) {
    keys.reserve(static_cast<size_t>(*count - 1));
  }
  Status read = ForEachLiveRecord<records::kTransactionRecordLength>(
      table, records::kInvestmentSlot, [&](const auto& record, int32_t n) {
        keys.push_back(
            TransactionKey{records::GetInt32(record, 2), records::GetInt16(record, 6), n});
      });
  if (!read) return Failure{read.error()};
  SortTransactionKeys(keys);
  return keys;
}

}  // namespace kestra::store
