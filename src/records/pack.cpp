/*
 * Rebuilds a record file by copying its header record and only its live data records, in order,
 * into a copy beside it, then putting that copy in the file's place. A first read-only open tells
 * a missing file apart from other failures. The record-mode open then measures the file, and
 * FindDamage describes any damage so that it can be reported as a repair after the counts. Every
 * failure from then on goes through one helper that closes the source, deletes the partial copy
 * and reports the error.
 */
#include "records/pack.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/error_codes.h"
#include "records/block_writer.h"
#include "records/record_file.h"
#include "records/record_file_check.h"
#include "records/record_layouts.h"
#include "values/number_text.h"

namespace kestra::records {
namespace {

// The packed copy's name: beside the file, so that the final rename stays on one disk.
std::string PackingName(std::string_view name) {
  // A suffix keeps the copy in the same directory as `name`: for example, "data.dat" is packed
  // into "data.dat.packing".
  return std::string(name) + ".packing";
}

}  // namespace

Result<PackOutcome> PackRecordFile(platform::FileServices& files, platform::MessageSink& sink,
                                   std::string_view name, int recordLength) {
  sink.Write("Rebuilding ");
  sink.Write(name);

  // The probe is a temporary that closes at the end of this statement; only whether it opened is
  // kept.
  const bool exists = RecordFile::Open(files, name, FileMode::kInput, platform::Access::kRead,
                                       kSequentialBufferSize)
                          .ok();
  if (!exists) {
    sink.WriteLine(" The pathname does not exist.");
    return PackOutcome{PackOutcome::Kind::kMissing, 0, 0, {}};
  }

  const std::string packing = PackingName(name);
  std::optional<RecordFile> file;
  // The source is closed before the partial copy is deleted. The delete's own result is ignored,
  // since the error returned is the one that caused the failure.
  auto failWith = [&](int code) -> Result<PackOutcome> {
    file.reset();
    (void)files.Delete(packing);
    sink.WriteLine(" Not rebuilt (error" + platform::ErrorNumberAndWords(code) +
                   "); the file is unchanged.");
    return Failure{code};
  };

  auto opened =
      RecordFile::Open(files, name, FileMode::kRecords, platform::Access::kReadWrite, recordLength);
  if (!opened) return failWith(opened.error());
  file.emplace(std::move(*opened));
  auto count = file->RecordCount();
  auto length = file->Length();
  if (!count || !length) return failWith(!count ? count.error() : length.error());
  // An empty file is reported and returned before any copy is created.
  if (*length == 0) {
    sink.WriteLine(" There is nothing in the file.");
    return PackOutcome{PackOutcome::Kind::kEmpty, 0, 0, {}};
  }

  // Both counts start at 1 for the header record, which is always copied.
  PackOutcome outcome{PackOutcome::Kind::kPacked, 1, 1, {}};
  auto damage = FindDamage(*file);
  if (!damage) return failWith(damage.error());
  const auto whole = static_cast<uint64_t>(recordLength);
  // With 100-byte records, a 60-byte file has a short header, and ReadRecord below fills its last
  // 40 bytes with zeros. A 250-byte file counts 2 records, so the loop never reads its last 50
  // bytes.
  if (*length < whole) {
    outcome.repairs.push_back("  The header record was cut short (" + std::to_string(*length) +
                              " of " + std::to_string(whole) + " bytes): completed with zeros.");
  } else if (*length % whole != 0) {
    outcome.repairs.push_back("  A partial record of " + std::to_string(*length % whole) +
                              " bytes at the end was dropped.");
  }
  // When the header is short, FindDamage's text already describes that, so the free-list line is
  // added only for a whole header.
  if (*damage && *length >= whole) {
    outcome.repairs.push_back("  The free list was damaged (" + **damage +
                              "): rebuilt from the records themselves.");
  }

  auto copy = files.Open(packing, platform::Access::kWrite, platform::Disposition::kTruncate);
  if (!copy) return failWith(copy.error());
  BlockWriter writer(**copy);

  // Record 1 keeps its version and other bytes; only its free-list head is cleared.
  std::vector<char> record(static_cast<size_t>(recordLength));
  if (Status read = file->ReadRecord(1, record); !read) return failWith(read.error());
  // The link field at byte 2 is set to end-of-chain, so the copy's free list starts empty.
  PutInt32(record, 2, kEndOfChain);
  if (Status written = writer.Append(record); !written) return failWith(written.error());

  // A status word of 0 marks a free record, which is skipped; live records keep their order and
  // close up the gaps.
  for (int32_t r = 2; r <= *count; ++r) {
    sink.Write(".");
    if (Status read = file->ReadRecord(r, record); !read) return failWith(read.error());
    ++outcome.recordsIn;
    if (GetInt16(record, 0) != 0) {
      if (Status written = writer.Append(record); !written) return failWith(written.error());
      ++outcome.recordsOut;
    }
  }
  // The copy is flushed and synced before Replace, so the data is on disk before the copy takes
  // the original's place.
  if (Status written = writer.Flush(); !written) return failWith(written.error());
  if (Status synced = (*copy)->Sync(); !synced) return failWith(synced.error());
  copy->reset();
  // Both files are closed before the replace; a later failWith only resets an already empty
  // optional.
  file.reset();
  if (Status replaced = files.Replace(packing, name); !replaced) return failWith(replaced.error());

  sink.WriteLine(values::PrintedNumber(outcome.recordsIn, values::Precision::kDouble) + "Recs In " +
                 values::PrintedNumber(outcome.recordsOut, values::Precision::kDouble) +
                 "Recs Out");
  for (const std::string& repair : outcome.repairs) sink.WriteLine(repair);
  return outcome;
}

}  // namespace kestra::records
