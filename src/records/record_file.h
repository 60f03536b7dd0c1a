// One open file of the program's own kinds: a record file (fixed-length records from 1), a
// binary file (bytes from 0 at a position), or sequential text read line by line or written
// through a buffer. The file table's slots hold these; the engine opens them directly.
//
// Invariants:
//  1. The cached length and the read window are kept up to date by this object's own writes;
//     a failed write forgets them rather than guess what reached the disk.
//  2. Record and byte writes go straight to the file; only sequential output is buffered (until
//     Flush, a read, a seek or the object's end). Output to a device is never buffered, so it
//     reaches the device in step with what the program shows by other means.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_services.h"
#include "values/result.h"

namespace kestra::records {

// What sequential opens pass as their record length.
inline constexpr int kSequentialBufferSize = 512;

enum class FileMode {
  kRecords,  // fixed-length records; a missing file is created
  kBinary,   // bytes at a position; a missing file is created
  kInput,    // sequential text in; the file must exist
  kOutput,   // sequential text out; the file is created or emptied
  kAppend,   // sequential text out after what the file holds; a missing file is created
};

class RecordFile {
 public:
  // Opens `name`. Without an access the file is opened for whatever its mode needs; without a
  // disposition, as its mode says above. A record file needs a record length above 0
  // (kBadFileMode otherwise).
  static Result<RecordFile> Open(platform::FileServices& files, std::string_view name,
                                 FileMode mode, std::optional<platform::Access> access,
                                 int recordLength,
                                 std::optional<platform::Disposition> disposition = std::nullopt);
  // Sequential output to a device the caller provides (the screen, standard output).
  static RecordFile OnDevice(std::unique_ptr<platform::File> device);

  RecordFile(RecordFile&&) noexcept;
  RecordFile& operator=(RecordFile&&) noexcept;
  ~RecordFile();

  FileMode mode() const { return mode_; }
  int recordLength() const { return recordLength_; }

  // Writes what sequential output is still buffered; the first failure to write it.
  Status Flush();

  // What the checks before writing (record_file_check.h) found since the file was opened: a
  // file found sound stays so under its own writes.
  bool knownSound() const { return knownSound_; }
  void NoteSound();
  void NoteDamage(std::string what);
  // The damage found, empty when none was.
  const std::string& damage() const { return damage_; }

  // --- records ---
  Result<uint64_t> Length();
  // Whole records in the file; a partial record at the end does not count.
  Result<int32_t> RecordCount();
  // Reads record `number` (from 1) whole; bytes past the end of the file read as zeros.
  Status ReadRecord(int32_t number, std::span<char> record);
  Status WriteRecord(int32_t number, std::span<const char> record);

  // --- bytes at a position, counted from 0 ---
  Status Seek(uint64_t position);
  uint64_t Position() const { return position_ + pending_.size(); }
  // Reads up to buffer.size() bytes at the position and advances it; returns the count read.
  Result<size_t> ReadBytes(std::span<char> buffer);
  Status WriteBytes(std::span<const char> data);
  // Cuts the file at its current position.
  Status TruncateAtPosition();

  // --- sequential text ---
  // The next line without its line end (CR LF, LF or CR); nothing at the end of the file
  // (a Ctrl-Z counts as the end, as in files written on DOS).
  Result<std::optional<std::string>> ReadLine();
  // The same line seen where it lies in the file's read buffer, without a copy: valid until the
  // next operation on the file.
  Result<std::optional<std::string_view>> ReadLineView();
  Status WriteText(std::string_view text);
  // Sequential text that `fill` appends straight to the output buffer (a report's row, which
  // then needs no string of its own), written out as WriteText writes text.
  template <class Fill>
  Status WriteTextWith(Fill fill) {
    if (!BuffersText()) {
      std::string text;
      fill(text);
      return WriteText(text);
    }
    fill(pending_);
    return TextBuffered();
  }

 private:
  RecordFile() = default;
  bool BuffersText() const;
  // Writes the buffer out when it is full (or always, on a device written unbuffered).
  Status TextBuffered();
  // ReadLine byte by byte, for a line longer than the read buffer.
  Result<std::optional<std::string>> ReadLongLine();
  Result<size_t> Read(uint64_t offset, std::span<char> out);
  Status Write(uint64_t offset, std::span<const char> data);

  std::unique_ptr<platform::File> file_;
  FileMode mode_ = FileMode::kRecords;
  int recordLength_ = 0;
  bool readable_ = false;
  bool writable_ = false;
  bool unbuffered_ = false;
  uint64_t position_ = 0;
  std::optional<uint64_t> length_;
  std::vector<char> window_;
  uint64_t windowStart_ = 0;
  size_t windowValid_ = 0;
  std::string pending_;   // sequential output not yet written
  std::string longLine_;  // the last line ReadLineView found too long for the read buffer
  bool knownSound_ = false;
  std::string damage_;
};

}  // namespace kestra::records
