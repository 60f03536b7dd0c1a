/*
 * Implements RecordFile over a platform::File with reads and writes at absolute offsets, with
 * position_ serving as the cursor for byte and text access. Reads go through a 128 KiB window that
 * caches one run of the file. Writes go straight to the file and either patch or drop the window
 * and the cached length, so later reads see them. Only sequential text output collects in
 * pending_. Every read, seek, length query and truncation calls Flush first, so buffered text
 * lands at position_ before anything else touches the file.
 */
#include "records/record_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/error_codes.h"

namespace kestra::records {

using platform::Access;
using platform::Disposition;

namespace {

// Reads larger than half of this bypass the window (see Read).
constexpr size_t kReadWindow = 128 * 1024;
constexpr size_t kOutputBuffer = 64 * 1024;
constexpr char kEndOfText = 0x1A;  // Ctrl-Z

bool IsSequentialOutput(FileMode mode) {
  return mode == FileMode::kOutput || mode == FileMode::kAppend;
}

}  // namespace

RecordFile::RecordFile(RecordFile&&) noexcept = default;
RecordFile& RecordFile::operator=(RecordFile&&) noexcept = default;

// A moved-from object has no file_ and skips the flush; a flush error is dropped here because a
// destructor cannot return it.
RecordFile::~RecordFile() {
  if (file_) (void)Flush();
}

Result<RecordFile> RecordFile::Open(platform::FileServices& files, std::string_view name,
                                    FileMode mode, std::optional<Access> access, int recordLength,
                                    std::optional<Disposition> disposition) {
  if (mode == FileMode::kRecords && recordLength <= 0) return Failure{platform::kBadFileMode};
  // Input only reads and output only writes; records, binary and append both read and write.
  const Access how = access.value_or(mode == FileMode::kInput    ? Access::kRead
                                     : mode == FileMode::kOutput ? Access::kWrite
                                                                 : Access::kReadWrite);
  // Without a disposition, the file is created if missing, except that input needs an existing
  // file and output empties it.
  Disposition byMode = Disposition::kCreate;
  if (mode == FileMode::kInput) byMode = Disposition::kExisting;
  if (mode == FileMode::kOutput) byMode = Disposition::kTruncate;

  auto opened = files.Open(name, how, disposition.value_or(byMode));
  if (!opened) return Failure{opened.error()};
  RecordFile file;
  file.file_ = std::move(*opened);
  file.mode_ = mode;
  file.recordLength_ = recordLength;
  file.readable_ = how != Access::kWrite;
  file.writable_ = how != Access::kRead;
  // Append starts the cursor at the current end, so the first Flush writes after what the file
  // holds.
  if (mode == FileMode::kAppend) {
    auto length = file.Length();
    if (!length) return Failure{length.error()};
    file.position_ = *length;
  }
  return file;
}

// unbuffered_ makes TextBuffered flush after every write. recordLength_ stays 0, so RecordCount on
// a device fails with kBadFileMode.
RecordFile RecordFile::OnDevice(std::unique_ptr<platform::File> device) {
  RecordFile file;
  file.file_ = std::move(device);
  file.mode_ = FileMode::kOutput;
  file.writable_ = true;
  file.unbuffered_ = true;
  return file;
}

Status RecordFile::Flush() {
  if (pending_.empty()) return {};
  // A failed write drops the text and forgets the length, since part of it may have reached the
  // disk. On success the cursor moves past the text: position 100 with 20 pending bytes becomes
  // 120, and the length becomes at least that.
  if (Status written = file_->WriteAt(position_, pending_); !written) {
    pending_.clear();
    length_.reset();
    return written;
  }
  position_ += pending_.size();
  length_ = std::max(length_.value_or(0), position_);
  pending_.clear();
  return {};
}

void RecordFile::NoteSound() {
  knownSound_ = true;
  damage_.clear();
}

void RecordFile::NoteDamage(std::string what) {
  knownSound_ = false;
  damage_ = std::move(what);
}

Result<uint64_t> RecordFile::Length() {
  if (Status flushed = Flush(); !flushed) return Failure{flushed.error()};
  // The length is measured once; after that, this object's writes keep it current.
  if (!length_) {
    auto measured = file_->Length();
    if (!measured) return measured;
    length_ = *measured;
  }
  return *length_;
}

Result<int32_t> RecordFile::RecordCount() {
  auto length = Length();
  if (!length) return Failure{length.error()};
  if (recordLength_ <= 0) return Failure{platform::kBadFileMode};
  // Counts whole records, capped at INT32_MAX: 250 bytes of 100-byte records count 2.
  return static_cast<int32_t>(
      std::min<uint64_t>(*length / static_cast<uint64_t>(recordLength_), INT32_MAX));
}

Result<size_t> RecordFile::Read(uint64_t offset, std::span<char> out) {
  if (!readable_) return Failure{platform::kPathFileAccessError};
  if (Status flushed = Flush(); !flushed) return Failure{flushed.error()};
  // A hit needs the whole requested range inside the valid part of the window.
  const bool inWindow =
      offset >= windowStart_ && offset + out.size() <= windowStart_ + windowValid_;
  if (!inWindow) {
    // A large read goes straight to the file and leaves the window as it was. A smaller read
    // refills the window from `offset`; near the end of the file, fewer bytes than the window's
    // size are valid.
    if (out.size() > kReadWindow / 2) return file_->ReadAt(offset, out);
    window_.resize(kReadWindow);
    windowValid_ = 0;
    auto got = file_->ReadAt(offset, window_);
    if (!got) return got;
    windowStart_ = offset;
    windowValid_ = *got;
  }
  // After a refill, skip is 0 and n is the bytes read, capped at the request, so a read at the end
  // of the file returns a short count rather than failing.
  const size_t skip = static_cast<size_t>(offset - windowStart_);
  const size_t n = std::min(out.size(), windowValid_ - std::min(skip, windowValid_));
  if (n > 0) std::memcpy(out.data(), window_.data() + skip, n);
  return n;
}

Status RecordFile::Write(uint64_t offset, std::span<const char> data) {
  if (!writable_) return Failure{platform::kPathFileAccessError};
  if (Status flushed = Flush(); !flushed) return flushed;
  const Status written = file_->WriteAt(offset, data);
  const uint64_t end = offset + data.size();
  // A write wholly inside the window is copied into it so that cached reads match the file. A
  // write that only overlaps the window drops it. The length grows only if it was already known.
  if (offset >= windowStart_ && end <= windowStart_ + windowValid_) {
    if (written)
      std::memcpy(window_.data() + (offset - windowStart_), data.data(), data.size());
    else
      windowValid_ = 0;  // a failed write may have left part of its bytes
  } else if (offset < windowStart_ + windowValid_ && end > windowStart_) {
    windowValid_ = 0;
  }
  if (written && length_) length_ = std::max(*length_, end);
  if (!written) length_.reset();
  return written;
}

Status RecordFile::ReadRecord(int32_t number, std::span<char> record) {
  if (number < 1) return Failure{platform::kBadRecordNumber};
  // Record 3 of 100-byte records starts at offset 200.
  const uint64_t offset = static_cast<uint64_t>(number - 1) * static_cast<uint64_t>(recordLength_);
  auto got = Read(offset, record);
  if (!got) return Failure{got.error()};
  // Bytes past the end of the file read as zeros, so a short read still fills the record.
  std::fill(record.begin() + static_cast<ptrdiff_t>(*got), record.end(), '\0');
  return {};
}

Status RecordFile::WriteRecord(int32_t number, std::span<const char> record) {
  if (number < 1) return Failure{platform::kBadRecordNumber};
  const uint64_t offset = static_cast<uint64_t>(number - 1) * static_cast<uint64_t>(recordLength_);
  return Write(offset, record);
}

Status RecordFile::Seek(uint64_t position) {
  // Buffered text is written at the old position before the cursor moves.
  if (Status flushed = Flush(); !flushed) return flushed;
  position_ = position;
  return {};
}

Result<size_t> RecordFile::ReadBytes(std::span<char> buffer) {
  auto got = Read(position_, buffer);
  if (got) position_ += *got;
  return got;
}

Status RecordFile::WriteBytes(std::span<const char> data) {
  Status written = Write(position_, data);
  if (written) position_ += data.size();
  return written;
}

Status RecordFile::TruncateAtPosition() {
  if (!writable_) return Failure{platform::kPathFileAccessError};
  if (Status flushed = Flush(); !flushed) return flushed;
  // Both the cached length and the window may describe bytes past the cut, so both are forgotten.
  length_.reset();
  windowValid_ = 0;
  return file_->Truncate(position_);
}

Result<std::optional<std::string>> RecordFile::ReadLine() {
  // The view points into window_ or longLine_, which the next operation may overwrite, so ReadLine
  // copies it.
  const Result<std::optional<std::string_view>> line = ReadLineView();
  if (!line) return Failure{line.error()};
  if (!*line) return std::optional<std::string>();
  return std::optional<std::string>(**line);
}

Result<std::optional<std::string_view>> RecordFile::ReadLineView() {
  if (!readable_) return Failure{platform::kPathFileAccessError};
  if (Status flushed = Flush(); !flushed) return Failure{flushed.error()};
  // The line is looked for in the read window from the position, filling the window from there
  // once when the window ends first; only a line longer than the window is read byte by byte.
  for (bool refilled = false;; refilled = true) {
    const uint64_t windowEnd = windowStart_ + windowValid_;
    // A position just past the valid bytes still counts as in the window; the scan then finds
    // nothing and the window is refilled from the position.
    if (position_ >= windowStart_ && position_ <= windowEnd) {
      const char* begin = window_.data() + (position_ - windowStart_);
      const char* end = window_.data() + windowValid_;
      const char* stop = std::find_if(
          begin, end, [](char c) { return c == '\n' || c == '\r' || c == kEndOfText; });
      // A CR at the window's end may be followed by the LF of the same line end.
      const bool whole = stop != end && (*stop != '\r' || stop + 1 != end);
      // After a refill, fewer valid bytes than the window's size means the file ended, so an
      // unterminated rest is the last line.
      const bool atEndOfFile = refilled && windowValid_ < kReadWindow;
      if (whole || atEndOfFile) {
        const std::string_view line(begin, static_cast<size_t>(stop - begin));
        // The cursor stops before a Ctrl-Z, so every later read finds it at once and returns
        // nothing. An empty rest at the end of the file is no line, while a non-empty one is
        // returned.
        if (stop == end || *stop == kEndOfText) {
          // The end of the file, or a Ctrl-Z, which stays to end every later read too.
          position_ += line.size();
          if (line.empty()) return std::optional<std::string_view>();
        } else {
          // The terminator is skipped, plus an LF after a CR: "ab\r\n" advances the cursor by 4
          // and returns "ab".
          position_ += line.size() + 1;
          if (*stop == '\r' && stop + 1 != end && stop[1] == '\n') position_ += 1;
        }
        return std::optional<std::string_view>(line);
      }
      // Even a freshly filled window holds no line end here, so the line is longer than the
      // window, or a CR ends a full window.
      if (refilled) break;
    } else if (refilled) {
      break;
    }
    window_.resize(kReadWindow);
    windowValid_ = 0;
    auto got = file_->ReadAt(position_, window_);
    if (!got) return Failure{got.error()};
    windowStart_ = position_;
    windowValid_ = *got;
  }
  Result<std::optional<std::string>> line = ReadLongLine();
  if (!line) return Failure{line.error()};
  if (!*line) return std::optional<std::string_view>();
  // The line is kept in longLine_ so that the returned view stays valid.
  longLine_ = std::move(**line);
  return std::optional<std::string_view>(longLine_);
}

// Reads 256-byte chunks at the cursor, moving it past each chunk. sawAnything separates an empty
// line ending in a line end, which returns "", from the end of the file, which returns nothing.
// After a CR, one byte is peeked so that a following LF is consumed with it.
Result<std::optional<std::string>> RecordFile::ReadLongLine() {
  std::string line;
  char chunk[256];
  bool sawAnything = false;
  for (;;) {
    auto got = Read(position_, chunk);
    if (!got) return Failure{got.error()};
    if (*got == 0) break;
    for (size_t i = 0; i < *got; ++i) {
      const char c = chunk[i];
      if (c == kEndOfText) {
        position_ += i;
        return sawAnything ? std::optional<std::string>(line) : std::nullopt;
      }
      sawAnything = true;
      if (c == '\n' || c == '\r') {
        position_ += i + 1;
        if (c == '\r') {  // CR LF is one line end
          char next = 0;
          auto peek = Read(position_, std::span<char>(&next, 1));
          if (peek && *peek == 1 && next == '\n') position_ += 1;
        }
        return std::optional<std::string>(line);
      }
      line += c;
    }
    position_ += *got;
  }
  return sawAnything ? std::optional<std::string>(line) : std::nullopt;
}

Status RecordFile::WriteText(std::string_view text) {
  if (!writable_) return Failure{platform::kPathFileAccessError};
  // Record and binary modes write text at the cursor at once; sequential modes buffer it in
  // pending_.
  if (!IsSequentialOutput(mode_)) return WriteBytes({text.data(), text.size()});
  pending_ += text;
  return TextBuffered();
}

bool RecordFile::BuffersText() const {
  return writable_ && IsSequentialOutput(mode_);
}

Status RecordFile::TextBuffered() {
  // The buffer is written out once it reaches 64 KiB, or after every write on a device.
  if (unbuffered_ || pending_.size() >= kOutputBuffer) return Flush();
  return {};
}

}  // namespace kestra::records
