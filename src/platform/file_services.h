// The file services every layer above goes through. Names are found ignoring case, as DOS did:
// an existing file is the directory entry that matches ignoring case (an exact-case match first,
// otherwise the first match in name order); a new file gets the case the program wrote.
// Failures are error codes (error_codes.h), never exceptions.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/directory_lock.h"
#include "values/result.h"

namespace kestra::platform {

class File {
 public:
  virtual ~File() = default;
  // Reads up to buffer.size() bytes at offset; returns how many were read (fewer at the end).
  virtual Result<size_t> ReadAt(uint64_t offset, std::span<char> buffer) = 0;
  // Writes all of data at offset, growing the file as needed.
  virtual Status WriteAt(uint64_t offset, std::span<const char> data) = 0;
  virtual Result<uint64_t> Length() = 0;
  virtual Status Truncate(uint64_t length) = 0;
  // Makes what was written durable.
  virtual Status Sync() = 0;
};

enum class Access { kRead, kWrite, kReadWrite };

enum class Disposition {
  kExisting,  // fail with "file not found" when it does not exist
  kCreate,    // open, creating an empty file when it does not exist
  kTruncate,  // create, or empty an existing file
};

class FileServices {
 public:
  virtual ~FileServices() = default;
  virtual Result<std::unique_ptr<File>> Open(std::string_view name, Access access,
                                             Disposition disposition) = 0;
  virtual bool Exists(std::string_view name) = 0;
  virtual Status Delete(std::string_view name) = 0;
  // Fails with kFileAlreadyExists when `to` exists, as DOS did.
  virtual Status Rename(std::string_view from, std::string_view to) = 0;
  // Atomically puts `from` in place of `to` (which keeps its name and permissions), so that a
  // reader sees either the old or the new file, never a mixture.
  virtual Status Replace(std::string_view from, std::string_view to) = 0;
  // Takes the one-writer lock of the directory these files are in, for `program`.
  virtual DirectoryLock LockForWriting(std::string_view program) = 0;
};

// The printer's device name. Output sent to it goes to the file or device named by
// KESTRA_PRINTER, or else is appended to LPT1.PRN in the base directory, so nothing printed is
// lost; the bytes are exactly those sent.
inline constexpr const char* kPrinterDevice = "LPT1:";
inline constexpr const char* kPrinterFallbackFile = "LPT1.PRN";

// True for the printer's names: LPT1 or PRN, with or without a colon, in either case.
bool IsPrinterDevice(std::string_view name);

// Files on the local disk, names relative to a base directory (the current one by default).
class LocalFiles final : public FileServices {
 public:
  explicit LocalFiles(std::string baseDirectory = ".");
  Result<std::unique_ptr<File>> Open(std::string_view name, Access access,
                                     Disposition disposition) override;
  bool Exists(std::string_view name) override;
  Status Delete(std::string_view name) override;
  Status Rename(std::string_view from, std::string_view to) override;
  Status Replace(std::string_view from, std::string_view to) override;
  DirectoryLock LockForWriting(std::string_view program) override;

  // The path a name stands for: the existing entry matched ignoring case, else the name as given.
  std::string Resolve(std::string_view name) const;

 private:
  std::string base_;
};

}  // namespace kestra::platform
