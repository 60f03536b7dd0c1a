/*
 * Opens an old record file in the old slot and streams its converted form to a caller's sink: a
 * new header record first, then each live old record reformatted for the current layout.
 * ReformatOldFile reads only whatever sits in kOldSlot, so OpenOldFile must have returned true
 * before it runs, and the caller closes the slot afterwards.
 */
#include "convert/file_reformat.h"

#include "convert/convert_open.h"
#include "records/record_layouts.h"

namespace kestra::convert {
namespace {

// Investment files keep the transaction record length in both old versions; only the index's
// length depends on the version.
int OldRecordLength(FileKind kind, OldVersion version) {
  return kind == FileKind::kIndex ? OldIndexRecordLength(version)
                                  : records::kTransactionRecordLength;
}

}  // namespace

Result<bool> OpenOldFile(records::FileTable& table, std::string_view name, FileKind kind,
                         OldVersion version) {
  auto handle = OpenRecordFile(table, kOldSlot, name, "R", "R", OldRecordLength(kind, version));
  if (!handle) return Failure{handle.error()};
  // The slot is closed before false is returned, so a missing file leaves kOldSlot free for the
  // next open.
  if (*handle == kNotFoundHandle) {
    (void)table.Close(kOldSlot);
    return false;
  }
  return true;
}

Status ReformatOldFile(records::FileTable& table, FileKind kind, OldVersion version,
                       const NewBytesSink& emit, platform::MessageSink* dots,
                       std::vector<std::string>* names) {
  const bool isIndex = kind == FileKind::kIndex;
  auto count = table.RecordCount(kOldSlot);
  if (!count) return Failure{count.error()};
  // Record 1 is written whole: a file of a 6-byte header alone would count as holding no
  // record, and the next record allocated in it would overwrite the header.
  const int newLength = isIndex ? records::kIndexRecordLength : records::kTransactionRecordLength;
  if (Status sent = emit(NewHeaderRecord(newLength)); !sent) return sent;

  std::vector<char> record(static_cast<size_t>(OldRecordLength(kind, version)));
  // Old record 1 is the old header and is replaced by the new one, so reading starts at 2; a count
  // below 2 emits the header alone.
  for (int32_t r = 2; r <= *count; ++r) {
    if (dots) dots->Write(".");
    if (Status read = table.ReadRecord(kOldSlot, r, record); !read) return read;
    Status sent;
    if (isIndex) {
      // Dead records are skipped without emitting anything, but their dot has already been
      // written.
      if (!IsLiveIndexRecord(version, record)) continue;
      if (names) names->push_back(OldIndexName(record));
      sent = emit(ReformatIndexRecord(version, record));
    } else {
      if (!IsLiveTransaction(version, record)) continue;
      auto reformatted = ReformatTransaction(version, record);
      if (!reformatted) return Failure{reformatted.error()};
      sent = emit(*reformatted);
    }
    if (!sent) return sent;
  }
  return {};
}

}  // namespace kestra::convert
