#include "convert/file_conversion.h"

#include <memory>

#include "convert/convert_open.h"
#include "platform/error_codes.h"
#include "records/block_writer.h"
#include "records/record_layouts.h"

namespace kestra::convert {
namespace {

constexpr int kOldSlot = records::kInvestmentSlot;  // slot 2 holds the old file being read

std::string ScratchName(std::string_view name) {
  return std::string(name) + ".converting";
}

ConversionOutcome Missing() {
  ConversionOutcome outcome;
  outcome.kind = ConversionOutcome::Kind::kMissing;
  return outcome;
}

ConversionOutcome Failed(int code, std::string failedName, std::string keptIn) {
  ConversionOutcome outcome;
  outcome.kind = ConversionOutcome::Kind::kFailed;
  outcome.error = code;
  outcome.failedName = std::move(failedName);
  outcome.keptIn = std::move(keptIn);
  return outcome;
}

}  // namespace

std::string BackupName(std::string_view name) {
  const size_t dot = name.find('.');
  return std::string(name.substr(0, dot == std::string_view::npos ? name.size() : dot)) + ".bak";
}

ConversionOutcome ConvertRecordFile(records::FileTable& table, platform::MessageSink& sink,
                                    std::string_view name, FileKind kind, OldVersion version) {
  platform::FileServices& files = table.files();
  const std::string oldName(name);
  const std::string backup = BackupName(name);
  const std::string scratch = ScratchName(name);
  const bool isIndex = kind == FileKind::kIndex;
  const int oldLength = isIndex ? OldIndexRecordLength(version) : records::kTransactionRecordLength;
  const int newLength = isIndex ? records::kIndexRecordLength : records::kTransactionRecordLength;

  if (!files.Exists(name)) return Missing();
  // The rename to the backup name would be refused; refuse before anything is written.
  if (files.Exists(backup)) return Failed(platform::kFileAlreadyExists, backup, oldName);

  std::unique_ptr<platform::File> newFile;
  // Before the first rename a failure only has the scratch file to remove.
  auto fail = [&](int code, const std::string& failedName) {
    (void)table.Close(kOldSlot);
    if (newFile) {
      newFile.reset();
      (void)files.Delete(scratch);
    }
    return Failed(code, failedName, oldName);
  };

  auto handle = OpenRecordFile(table, kOldSlot, name, "R", "R", oldLength);
  if (!handle) return fail(handle.error(), oldName);
  if (*handle == kNotFoundHandle) {
    (void)table.Close(kOldSlot);
    return Missing();
  }
  auto count = table.RecordCount(kOldSlot);
  if (!count) return fail(count.error(), oldName);

  auto created = files.Open(scratch, platform::Access::kWrite, platform::Disposition::kTruncate);
  if (!created) return fail(created.error(), oldName);
  newFile = std::move(*created);
  records::BlockWriter writer(*newFile);
  // Record 1 is written whole: a file of a 6-byte header alone would count as holding no
  // record, and the next record allocated in it would overwrite the header.
  if (Status written = writer.Append(NewHeaderRecord(newLength)); !written) {
    return fail(written.error(), oldName);
  }

  ConversionOutcome outcome;
  std::vector<char> record(static_cast<size_t>(oldLength));
  for (int32_t r = 2; r <= *count; ++r) {
    sink.Write(".");
    if (Status read = table.ReadRecord(kOldSlot, r, record); !read) {
      return fail(read.error(), oldName);
    }
    Status written;
    if (isIndex) {
      if (!IsLiveIndexRecord(version, record)) continue;
      outcome.names.push_back(OldIndexName(record));
      written = writer.Append(ReformatIndexRecord(version, record));
    } else {
      if (!IsLiveTransaction(version, record)) continue;
      auto reformatted = ReformatTransaction(version, record);
      if (!reformatted) return fail(reformatted.error(), oldName);
      written = writer.Append(*reformatted);
    }
    if (!written) return fail(written.error(), oldName);
  }
  if (Status written = writer.Flush(); !written) return fail(written.error(), oldName);
  if (Status synced = newFile->Sync(); !synced) return fail(synced.error(), oldName);
  (void)table.Close(kOldSlot);

  if (Status renamed = files.Rename(name, backup); !renamed) return fail(renamed.error(), oldName);
  newFile.reset();
  if (Status renamed = files.Rename(scratch, name); !renamed) {
    // The old data are the backup now; put them back under their name if the system lets us.
    const bool restored = files.Rename(backup, name).ok();
    (void)files.Delete(scratch);
    return Failed(renamed.error(), oldName, restored ? oldName : backup);
  }
  return outcome;
}

}  // namespace kestra::convert
