/*
 * Loads the live records of the index file and of an investment file into key tables, each sorted
 * once filled. Both share one pass that reads records 2 to the file's record count and skips any
 * whose leading 16-bit field is 0. Each entry keeps its record number, so the record can be read
 * again from it.
 */
#include "engine/loaders.h"

#include <array>

#include "engine/sort_table.h"
#include "records/record_layouts.h"

namespace kestra::engine {
namespace {

// Reads records 2 to the end of the file, handing every live one to `take`.
template <size_t kLength, class Take>
Status ForEachLiveRecord(records::RecordFile& file, Take take) {
  auto count = file.RecordCount();
  if (!count) return Failure{count.error()};
  std::array<char, kLength> record;
  for (int32_t n = 2; n <= *count; ++n) {
    if (Status read = file.ReadRecord(n, record); !read) return read;
    if (records::GetInt16(record, 0) != 0) take(record, n);
  }
  return {};
}

}  // namespace

Result<std::vector<IndexEntry>> LoadIndexEntries(records::RecordFile& file) {
  std::vector<IndexEntry> entries;
  // The reserve is only a size hint: a failed count is left for the pass to report, and a file of
  // one record reserves nothing.
  if (auto count = file.RecordCount(); count && *count > 1) {
    entries.reserve(static_cast<size_t>(*count - 1));
  }
  Status read =
      ForEachLiveRecord<records::kIndexRecordLength>(file, [&](const auto& record, int32_t n) {
        const records::IndexRecord r = records::DecodeIndexRecord(record);
        entries.push_back(IndexEntry{r.name, r.description, n});
      });
  if (!read) return Failure{read.error()};
  SortUniqueKeys(entries, IndexOutOfOrder);
  return entries;
}

Result<std::vector<TransactionKey>> LoadTransactionKeys(records::RecordFile& file) {
  std::vector<TransactionKey> keys;
  if (auto count = file.RecordCount(); count && *count > 1) {
    keys.reserve(static_cast<size_t>(*count - 1));
  }
  Status read = ForEachLiveRecord<records::kTransactionRecordLength>(file, [&](const auto& record,
                                                                               int32_t n) {
    // The key is the 32-bit field at offset 2 and the 16-bit field at offset 6.
    keys.push_back(TransactionKey{records::GetInt32(record, 2), records::GetInt16(record, 6), n});
  });
  if (!read) return Failure{read.error()};
  SortTransactionKeys(keys);
  return keys;
}

}  // namespace kestra::engine
