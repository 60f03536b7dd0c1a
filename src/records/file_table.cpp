#include "records/file_table.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/error_codes.h"
#include "values/text.h"

namespace kestra::records {

using platform::Access;
using platform::Disposition;

namespace {

constexpr size_t kReadWindow = 128 * 1024;
constexpr size_t kOutputBuffer = 64 * 1024;
constexpr char kEndOfText = 0x1A;  // Ctrl-Z

}  // namespace

// One open file with its read window and buffered sequential output.
struct FileTable::OpenFile {
  std::unique_ptr<platform::File> file;
  char mode = 'R';
  bool readable = false;
  bool writable = false;
  uint64_t position = 0;
  std::optional<uint64_t> length;
  std::vector<char> window;
  uint64_t windowStart = 0;
  size_t windowValid = 0;
  std::string pending;      // sequential output not yet written
  bool unbuffered = false;  // a device: output is written as it comes
  bool knownSound = false;  // the checks before writing passed
  std::string damage;       // what they found instead

  Status Flush() {
    if (pending.empty()) return {};
    if (Status written = file->WriteAt(position, pending); !written) {
      pending.clear();
      length.reset();
      return written;
    }
    position += pending.size();
    length = std::max(length.value_or(0), position);
    pending.clear();
    return {};
  }

  Result<uint64_t> Length() {
    if (Status flushed = Flush(); !flushed) return Failure{flushed.error()};
    if (!length) {
      auto measured = file->Length();
      if (!measured) return measured;
      length = *measured;
    }
    return *length;
  }

  Result<size_t> Read(uint64_t offset, std::span<char> out) {
    if (!readable) return Failure{platform::kPathFileAccessError};
    if (Status flushed = Flush(); !flushed) return Failure{flushed.error()};
    const bool inWindow = offset >= windowStart && offset + out.size() <= windowStart + windowValid;
    if (!inWindow) {
      if (out.size() > kReadWindow / 2) return file->ReadAt(offset, out);
      window.resize(kReadWindow);
      windowValid = 0;
      auto got = file->ReadAt(offset, window);
      if (!got) return got;
      windowStart = offset;
      windowValid = *got;
    }
    const size_t skip = static_cast<size_t>(offset - windowStart);
    const size_t n = std::min(out.size(), windowValid - std::min(skip, windowValid));
    if (n > 0) std::memcpy(out.data(), window.data() + skip, n);
    return n;
  }

  Status Write(uint64_t offset, std::span<const char> data) {
    if (!writable) return Failure{platform::kPathFileAccessError};
    if (Status flushed = Flush(); !flushed) return flushed;
    const Status written = file->WriteAt(offset, data);
    const uint64_t end = offset + data.size();
    if (offset >= windowStart && end <= windowStart + windowValid) {
      if (written)
        std::memcpy(window.data() + (offset - windowStart), data.data(), data.size());
      else
        windowValid = 0;  // a failed write may have left part of its bytes
    } else if (offset < windowStart + windowValid && end > windowStart) {
      windowValid = 0;
    }
    if (written && length) length = std::max(*length, end);
    if (!written) length.reset();
    return written;
  }

  Status Truncate(uint64_t at) {
    if (!writable) return Failure{platform::kPathFileAccessError};
    if (Status flushed = Flush(); !flushed) return flushed;
    length.reset();
    windowValid = 0;
    return file->Truncate(at);
  }
};

FileTable::FileTable(platform::FileServices& files) : files_(files) {}

FileTable::~FileTable() {
  (void)CloseAll();
}

FileTable::Slot* FileTable::SlotAt(int slot) {
  return slot >= 1 && slot <= kSlotCount ? &slots_[static_cast<size_t>(slot - 1)] : nullptr;
}

const FileTable::Slot* FileTable::SlotAt(int slot) const {
  return slot >= 1 && slot <= kSlotCount ? &slots_[static_cast<size_t>(slot - 1)] : nullptr;
}

FileTable::OpenFile* FileTable::FileIn(int slot) {
  Slot* s = SlotAt(slot);
  return s != nullptr && s->handle > 0 ? s->file.get() : nullptr;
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
  for (int16_t candidate = 1;; ++candidate) {
    if (std::none_of(slots_.begin(), slots_.end(),
                     [&](const Slot& s) { return s.handle == candidate; })) {
      return candidate;
    }
  }
}

Result<std::unique_ptr<FileTable::OpenFile>> FileTable::OpenWith(std::string_view name, char mode,
                                                                 std::optional<Access> access) {
  // Without an access word a file is opened for whatever its mode needs.
  Access how = access.value_or(mode == 'I'   ? Access::kRead
                               : mode == 'O' ? Access::kWrite
                                             : Access::kReadWrite);
  Disposition disposition = Disposition::kCreate;
  if (mode == 'I') disposition = Disposition::kExisting;
  if (mode == 'O') disposition = Disposition::kTruncate;

  auto opened = files_.Open(name, how, disposition);
  if (!opened) return Failure{opened.error()};
  auto file = std::make_unique<OpenFile>();
  file->file = std::move(*opened);
  file->mode = mode;
  file->readable = how != Access::kWrite;
  file->writable = how != Access::kRead;
  if (mode == 'A') {
    auto length = file->Length();
    if (!length) return Failure{length.error()};
    file->position = *length;
  }
  return file;
}

void FileTable::OpenRecordFile(int slot, std::string_view name, std::string_view mode,
                               std::string_view access, std::string_view /*reserved*/,
                               int recordLength) {
  Slot* s = SlotAt(slot);
  if (s == nullptr) return;
  if (s->handle > 0) (void)Close(slot);

  const std::string modeLetter = values::UpperAscii(mode);
  const std::string accessWord = values::UpperAscii(access);
  int error = 0;
  std::optional<Access> how;
  if (accessWord == "R") how = Access::kRead;
  if (accessWord == "W") how = Access::kWrite;
  if (accessWord == "RW") how = Access::kReadWrite;
  const bool known = modeLetter.size() == 1 &&
                     std::string_view("IOARB").find(modeLetter[0]) != std::string_view::npos;
  const bool combinationAllowed =
      known && how &&
      ((modeLetter == "I" && *how == Access::kRead) ||
       (modeLetter == "O" && *how == Access::kWrite) ||
       (modeLetter == "A" && *how == Access::kReadWrite) || modeLetter == "R" || modeLetter == "B");
  if (!combinationAllowed || (modeLetter == "R" && recordLength <= 0))
    error = platform::kBadFileMode;

  const int16_t handle = NextFreeHandle();
  if (error == 0) {
    Result<std::unique_ptr<OpenFile>> opened = Failure{platform::kFeatureUnavailable};
    if (!accessClausesUnsupported_) {
      opened = OpenWith(name, modeLetter[0], how);
      if (!opened && opened.error() == platform::kFeatureUnavailable) {
        accessClausesUnsupported_ = true;
      }
    }
    if (accessClausesUnsupported_) opened = OpenWith(name, modeLetter[0], std::nullopt);
    if (opened)
      s->file = std::move(*opened);
    else
      error = opened.error();
  }
  s->recordLength = static_cast<int16_t>(recordLength);
  s->handle = error == 0 ? handle : static_cast<int16_t>(-error);
}

void FileTable::AttachDevice(int slot, std::unique_ptr<platform::File> device, int recordLength) {
  Slot* s = SlotAt(slot);
  if (s == nullptr) return;
  if (s->handle > 0) (void)Close(slot);
  auto file = std::make_unique<OpenFile>();
  file->file = std::move(device);
  file->mode = 'O';
  file->writable = true;
  file->unbuffered = true;
  s->file = std::move(file);
  s->recordLength = static_cast<int16_t>(recordLength);
  s->handle = NextFreeHandle();
}

bool FileTable::KnownSound(int slot) const {
  const Slot* s = SlotAt(slot);
  return s != nullptr && s->handle > 0 && s->file->knownSound;
}

void FileTable::NoteSound(int slot) {
  if (OpenFile* f = FileIn(slot)) {
    f->knownSound = true;
    f->damage.clear();
  }
}

void FileTable::NoteDamage(int slot, std::string what) {
  if (OpenFile* f = FileIn(slot)) {
    f->knownSound = false;
    f->damage = std::move(what);
  }
}

std::string FileTable::Damage(int slot) const {
  const Slot* s = SlotAt(slot);
  return s != nullptr && s->handle > 0 ? s->file->damage : std::string();
}

Status FileTable::Close(int slot) {
  Slot* s = SlotAt(slot);
  if (s == nullptr) return {};
  Status result;
  if (s->file) result = s->file->Flush();
  s->file.reset();
  s->handle = 0;
  return result;
}

Status FileTable::CloseAll() {
  Status result;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    if (Status closed = Close(slot); !closed && result) result = closed;
  }
  return result;
}

Result<uint64_t> FileTable::Length(int slot) {
  OpenFile* f = FileIn(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  return f->Length();
}

Result<int32_t> FileTable::RecordCount(int slot) {
  auto length = Length(slot);
  if (!length) return Failure{length.error()};
  const int16_t recordLength = RecordLength(slot);
  if (recordLength <= 0) return Failure{platform::kBadFileMode};
  return static_cast<int32_t>(
      std::min<uint64_t>(*length / static_cast<uint64_t>(recordLength), INT32_MAX));
}

Status FileTable::ReadRecord(int slot, int32_t number, std::span<char> record) {
  OpenFile* f = FileIn(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  if (number < 1) return Failure{platform::kBadRecordNumber};
  const uint64_t offset =
      static_cast<uint64_t>(number - 1) * static_cast<uint64_t>(RecordLength(slot));
  auto got = f->Read(offset, record);
  if (!got) return Failure{got.error()};
  std::fill(record.begin() + static_cast<ptrdiff_t>(*got), record.end(), '\0');
  return {};
}

Status FileTable::WriteRecord(int slot, int32_t number, std::span<const char> record) {
  OpenFile* f = FileIn(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  if (number < 1) return Failure{platform::kBadRecordNumber};
  const uint64_t offset =
      static_cast<uint64_t>(number - 1) * static_cast<uint64_t>(RecordLength(slot));
  return f->Write(offset, record);
}

Status FileTable::Seek(int slot, uint64_t position) {
  OpenFile* f = FileIn(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  if (Status flushed = f->Flush(); !flushed) return flushed;
  f->position = position;
  return {};
}

uint64_t FileTable::Position(int slot) const {
  const Slot* s = SlotAt(slot);
  return s != nullptr && s->file ? s->file->position + s->file->pending.size() : 0;
}

Result<size_t> FileTable::ReadBytes(int slot, std::span<char> buffer) {
  OpenFile* f = FileIn(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  auto got = f->Read(f->position, buffer);
  if (got) f->position += *got;
  return got;
}

Status FileTable::WriteBytes(int slot, std::span<const char> data) {
  OpenFile* f = FileIn(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  Status written = f->Write(f->position, data);
  if (written) f->position += data.size();
  return written;
}

Status FileTable::TruncateAtPosition(int slot) {
  OpenFile* f = FileIn(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  if (Status flushed = f->Flush(); !flushed) return flushed;
  return f->Truncate(f->position);
}

Result<std::optional<std::string>> FileTable::ReadLine(int slot) {
  OpenFile* f = FileIn(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  std::string line;
  char chunk[256];
  bool sawAnything = false;
  for (;;) {
    auto got = f->Read(f->position, chunk);
    if (!got) return Failure{got.error()};
    if (*got == 0) break;
    for (size_t i = 0; i < *got; ++i) {
      const char c = chunk[i];
      if (c == kEndOfText) {
        f->position += i;
        return sawAnything ? std::optional<std::string>(line) : std::nullopt;
      }
      sawAnything = true;
      if (c == '\n' || c == '\r') {
        f->position += i + 1;
        if (c == '\r') {  // CR LF is one line end
          char next = 0;
          auto peek = f->Read(f->position, std::span<char>(&next, 1));
          if (peek && *peek == 1 && next == '\n') f->position += 1;
        }
        return std::optional<std::string>(line);
      }
      line += c;
    }
    f->position += *got;
  }
  return sawAnything ? std::optional<std::string>(line) : std::nullopt;
}

Status FileTable::WriteText(int slot, std::string_view text) {
  OpenFile* f = FileIn(slot);
  if (f == nullptr) return Failure{platform::kBadFileMode};
  if (!f->writable) return Failure{platform::kPathFileAccessError};
  if (f->mode != 'O' && f->mode != 'A') return WriteBytes(slot, {text.data(), text.size()});
  f->pending += text;
  if (f->unbuffered || f->pending.size() >= kOutputBuffer) return f->Flush();
  return {};
}

}  // namespace kestra::records
