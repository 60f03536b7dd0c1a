/*
 * Keeps the files open in the five slots and answers the slot-numbered calls on them. Opens go
 * through OpenSlot, which closes whatever the slot held, takes the smallest free handle and opens
 * a RecordFile; on failure the negated error is left in the handle. OpenRecordFile first checks
 * the mode letter and access word, while Open clears the slot on failure. AttachDevice puts a
 * caller's device in a slot. Each read and write call finds its file through File(slot), forwards
 * to it, and fails with bad file mode when no file is open.
 */
#include "records/file_table.h"

#include <algorithm>
#include <utility>

#include "platform/error_codes.h"
#include "values/text.h"

namespace kestra::records {

using platform::Access;

namespace {

// Only a single letter matches, once upper-cased by the caller, so "IN" or "" give nothing.
std::optional<FileMode> ModeOfLetter(std::string_view letter) {
  if (letter == "I") return FileMode::kInput;
  if (letter == "O") return FileMode::kOutput;
  if (letter == "A") return FileMode::kAppend;
  if (letter == "R") return FileMode::kRecords;
  if (letter == "B") return FileMode::kBinary;
  return std::nullopt;
}

}  // namespace

FileTable::FileTable(platform::FileServices& files) : files_(files) {}

// Flush failures during destruction are dropped; a caller who needs them must call CloseAll first.
FileTable::~FileTable() {
  (void)CloseAll();
}

FileTable::Slot* FileTable::SlotAt(int slot) {
  // Slots count from 1: slot 1 is slots_[0] and slot 5 is slots_[4], while 0, 6 or a negative
  // number give null.
  return slot >= 1 && slot <= kSlotCount ? &slots_[static_cast<size_t>(slot - 1)] : nullptr;
}

const FileTable::Slot* FileTable::SlotAt(int slot) const {
  return slot >= 1 && slot <= kSlotCount ? &slots_[static_cast<size_t>(slot - 1)] : nullptr;
}

RecordFile* FileTable::File(int slot) {
  Slot* s = SlotAt(slot);
  // A refused slot holds a negative handle and no file, so it reads as not open.
  return s != nullptr && s->handle > 0 && s->file ? &*s->file : nullptr;
}

int16_t FileTable::Handle(int slot) const {
  const Slot* s = SlotAt(slot);
  return s != nullptr ? s->handle : 0;
}

int16_t FileTable::RecordLength(int slot) const {
  const Slot* s = SlotAt(slot);
  return s != nullptr ? s->recordLength : 0;
}

int16_t FileTable::NextFreeHandle() const {
  // No two slots ever share a handle. The loop always ends, because five slots hold at most five
  // handles, so one of 1 to 6 is free. Example: slots holding handles 1 and 3 give 2.
  for (int16_t candidate = 1;; ++candidate) {
    if (std::none_of(slots_.begin(), slots_.end(),
                     [&](const Slot& s) { return s.handle == candidate; })) {
      return candidate;
    }
  }
}

void FileTable::OpenRecordFile(int slot, std::string_view name, std::string_view mode,
                               std::string_view access, std::string_view /*reserved*/,
                               int recordLength) {
  const std::string modeLetter = values::UpperAscii(mode);
  const std::string accessWord = values::UpperAscii(access);
  std::optional<Access> how;
  // Any other access word, or none, leaves `how` empty, and then every mode is refused, R and B
  // included.
  if (accessWord == "R") how = Access::kRead;
  if (accessWord == "W") how = Access::kWrite;
  if (accessWord == "RW") how = Access::kReadWrite;
  const std::optional<FileMode> fileMode = ModeOfLetter(modeLetter);
  const bool combinationAllowed =
      fileMode && how &&
      ((*fileMode == FileMode::kInput && *how == Access::kRead) ||
       (*fileMode == FileMode::kOutput && *how == Access::kWrite) ||
       (*fileMode == FileMode::kAppend && *how == Access::kReadWrite) ||
       *fileMode == FileMode::kRecords || *fileMode == FileMode::kBinary);
  if (!combinationAllowed) {
    Refuse(slot, platform::kBadFileMode, recordLength);
    return;
  }
  (void)OpenSlot(slot, name, *fileMode, how, recordLength);
}

Status FileTable::Open(int slot, std::string_view name, FileMode mode, std::optional<Access> access,
                       int recordLength) {
  // Unlike OpenRecordFile, a failure is not kept in the handle: Close below resets it to 0 and
  // empties the slot.
  const int error = OpenSlot(slot, name, mode, access, recordLength);
  if (error == 0) return {};
  (void)Close(slot);
  return Failure{error};
}

void FileTable::Refuse(int slot, int error, int recordLength) {
  Slot* s = SlotAt(slot);
  if (s == nullptr) return;
  // An open file is closed, and so flushed, before its handle is overwritten.
  if (s->handle > 0) (void)Close(slot);
  s->recordLength = static_cast<int16_t>(recordLength);
  // An error e leaves the handle at -e, which Handle(slot) reports and which IsOpen treats as
  // closed.
  s->handle = static_cast<int16_t>(-error);
}

int FileTable::OpenSlot(int slot, std::string_view name, FileMode mode,
                        std::optional<Access> access, int recordLength) {
  Slot* s = SlotAt(slot);
  // An out-of-range slot has nowhere to hold an error, so it only reports bad file mode.
  if (s == nullptr) return platform::kBadFileMode;
  // Closing first frees the slot's old handle, so a reopened slot can get the same number back.
  if (s->handle > 0) (void)Close(slot);
  // A random file needs a positive record length, or the slot is refused.
  if (mode == FileMode::kRecords && recordLength <= 0) {
    Refuse(slot, platform::kBadFileMode, recordLength);
    return platform::kBadFileMode;
  }

  const int16_t handle = NextFreeHandle();
  // A placeholder that one of the opens below replaces.
  Result<RecordFile> opened = Failure{platform::kFeatureUnavailable};
  // The first try passes the access. If the system answers kFeatureUnavailable, the flag is set
  // and the open is retried without an access. From then on every open, in any slot, skips the
  // first try.
  if (!accessClausesUnsupported_) {
    opened = RecordFile::Open(files_, name, mode, access, recordLength);
    if (!opened && opened.error() == platform::kFeatureUnavailable) {
      accessClausesUnsupported_ = true;
    }
  }
  if (accessClausesUnsupported_) {
    opened = RecordFile::Open(files_, name, mode, std::nullopt, recordLength);
  }
  if (!opened) {
    // Refuse keeps the negated error in the slot's handle.
    Refuse(slot, opened.error(), recordLength);
    return opened.error();
  }
  // The handle is written last, so the slot counts as open only once its file is in place.
  s->file.emplace(std::move(*opened));
  s->recordLength = static_cast<int16_t>(recordLength);
  s->handle = handle;
  return 0;
}

void FileTable::AttachDevice(int slot, std::unique_ptr<platform::File> device, int recordLength) {
  Slot* s = SlotAt(slot);
  if (s == nullptr) return;
  if (s->handle > 0) (void)Close(slot);
  // Attaching a device cannot fail, so the slot always gets a new handle here.
  s->file.emplace(RecordFile::OnDevice(std::move(device)));
  s->recordLength = static_cast<int16_t>(recordLength);
  s->handle = NextFreeHandle();
}

Status FileTable::Close(int slot) {
  Slot* s = SlotAt(slot);
  if (s == nullptr) return {};
  Status result;
  // The flush result is returned, but the slot is released whatever it is.
  if (s->file) result = s->file->Flush();
  s->file.reset();
  // This also clears a negative refusal code. Out-of-range slots succeed with nothing done.
  s->handle = 0;
  return result;
}

Status FileTable::CloseAll() {
  Status result;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    // Every slot is closed even after a failure, and the first failure is the one returned.
    if (Status closed = Close(slot); !closed && result) result = closed;
  }
  return result;
}

// An operation on a slot with no open file fails as the old run time did: bad file mode.
Result<uint64_t> FileTable::Length(int slot) {
  RecordFile* f = File(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  return f->Length();
}

Result<int32_t> FileTable::RecordCount(int slot) {
  RecordFile* f = File(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  return f->RecordCount();
}

Status FileTable::ReadRecord(int slot, int32_t number, std::span<char> record) {
  RecordFile* f = File(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  return f->ReadRecord(number, record);
}

Status FileTable::WriteRecord(int slot, int32_t number, std::span<const char> record) {
  RecordFile* f = File(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  return f->WriteRecord(number, record);
}

Status FileTable::Seek(int slot, uint64_t position) {
  RecordFile* f = File(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  return f->Seek(position);
}

Result<size_t> FileTable::ReadBytes(int slot, std::span<char> buffer) {
  RecordFile* f = File(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  return f->ReadBytes(buffer);
}

Status FileTable::WriteBytes(int slot, std::span<const char> data) {
  RecordFile* f = File(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  return f->WriteBytes(data);
}

Status FileTable::TruncateAtPosition(int slot) {
  RecordFile* f = File(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  return f->TruncateAtPosition();
}

Result<std::optional<std::string>> FileTable::ReadLine(int slot) {
  RecordFile* f = File(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  return f->ReadLine();
}

Status FileTable::WriteText(int slot, std::string_view text) {
  RecordFile* f = File(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  return f->WriteText(text);
}

uint64_t FileTable::Position(int slot) const {
  const Slot* s = SlotAt(slot);
  // An out-of-range or empty slot reports position 0 rather than failing.
  return s != nullptr && s->file ? s->file->Position() : 0;
}

}  // namespace kestra::records
