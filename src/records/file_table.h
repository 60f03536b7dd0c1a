// The file table: five numbered slots through which the converter (kesmend) opens and addresses
// its files, as the old program's table had them: slot 1 the index file, 2 the open investment
// file, 3 report output, 4 unused, 5 short-lived sequential files. The menus, the engine and the
// batch commands open RecordFile objects instead. Each slot holds the file's handle (a positive
// file number when open, the negated error code after a failed open, 0 when never used or released)
// and the record length given to its last open.
//
// Invariants:
//  1. A file is open in at most one slot at a time; its cached length and read window are kept
//     up to date by that slot's own writes.
//  2. Record writes go straight to the file; only sequential output is buffered (until Close).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_services.h"
#include "records/record_file.h"
#include "values/result.h"

namespace kestra::records {

inline constexpr int kSlotCount = 5;

class FileTable {
 public:
  explicit FileTable(platform::FileServices& files);
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  platform::FileServices& files() { return files_; }

  // The file open in `slot`, or nothing.
  RecordFile* File(int slot);

  // Opens `name` into `slot` (1-5). Mode letters: I sequential input, O sequential output,
  // A append, R random (records), B binary; access words R, W, RW; both compared in upper
  // case. A random or binary open creates a missing file. `reserved` has no effect. Nothing is
  // reported: afterwards Handle(slot) is the new handle or the negated error code.
  void OpenRecordFile(int slot, std::string_view name, std::string_view mode,
                      std::string_view access, std::string_view reserved, int recordLength);

  // Opens `name` into `slot` as RecordFile::Open opens it (without an access, for whatever the
  // mode needs); on failure the slot is left empty and the error returned.
  Status Open(int slot, std::string_view name, FileMode mode,
              std::optional<platform::Access> access, int recordLength);

  // Opens `slot` for sequential output to a device the caller provides (the screen, for reports
  // shown there), as mode "O" with access "W" opens a file. Output to a device is not buffered:
  // every WriteText reaches it at once, in step with what the program shows by other means.
  void AttachDevice(int slot, std::unique_ptr<platform::File> device, int recordLength);

  int16_t Handle(int slot) const;
  int16_t RecordLength(int slot) const;
  bool IsOpen(int slot) const { return Handle(slot) > 0; }
  // Releases the slot (handle 0); a failure to write buffered output is returned.
  Status Close(int slot);
  Status CloseAll();

  // Set for the rest of the run once the system refuses access words (error 73).
  bool accessClausesUnsupported() const { return accessClausesUnsupported_; }

  // --- records (random files) ---
  Result<uint64_t> Length(int slot);
  // Whole records in the file; a partial record at the end does not count.
  Result<int32_t> RecordCount(int slot);
  // Reads record `number` (from 1) whole; bytes past the end of the file read as zeros.
  Status ReadRecord(int slot, int32_t number, std::span<char> record);
  Status WriteRecord(int slot, int32_t number, std::span<const char> record);

  // --- binary files: a byte position, counted from 0 ---
  Status Seek(int slot, uint64_t position);
  uint64_t Position(int slot) const;
  // Reads up to buffer.size() bytes at the position and advances it; returns the count read.
  Result<size_t> ReadBytes(int slot, std::span<char> buffer);
  Status WriteBytes(int slot, std::span<const char> data);
  // Cuts the file at its current position.
  Status TruncateAtPosition(int slot);

  // --- sequential text ---
  // The next line without its line end (CR LF, LF or CR); empty at the end of the file
  // (a Ctrl-Z counts as the end, as in files written on DOS).
  Result<std::optional<std::string>> ReadLine(int slot);
  Status WriteText(int slot, std::string_view text);

 private:
  struct Slot {
    int16_t handle = 0;
    int16_t recordLength = 0;
    std::optional<RecordFile> file;
  };

  Slot* SlotAt(int slot);
  const Slot* SlotAt(int slot) const;
  int16_t NextFreeHandle() const;
  // The open of a slot: 0, or the error, which the slot's handle then holds negated.
  int OpenSlot(int slot, std::string_view name, FileMode mode,
               std::optional<platform::Access> access, int recordLength);
  void Refuse(int slot, int error, int recordLength);

  platform::FileServices& files_;
  std::array<Slot, kSlotCount> slots_;
  bool accessClausesUnsupported_ = false;
};

}  // namespace kestra::records
