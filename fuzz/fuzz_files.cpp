/*
 * Gives the fuzz targets a directory in memory and a way to split one input into files. SplitInput
 * cuts the input at header lines, and PutInput stores each piece through MemoryFiles::Put.
 * MemoryFiles maps each exact stored name to a shared byte string, and Open, Exists, Delete,
 * Rename and Replace all resolve names through Find, so they match case the same way. Each handle
 * holds its own reference to the bytes, so erasing or renaming an entry leaves open handles
 * readable.
 */
#include "fuzz_files.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/error_codes.h"
#include "records/record_layouts.h"

namespace kestra::fuzz {
namespace {

// Matched only at the input's start or right after a line end; the name runs from after the space
// to the next line end.
constexpr std::string_view kHeader = "#file ";

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded; every other byte must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A file's bytes, shared with the directory so that a deleted or replaced file stays readable
// through a handle opened before, as on the local disk.
class MemoryFile final : public platform::File {
 public:
  MemoryFile(std::shared_ptr<std::string> bytes, platform::Access access)
      : bytes_(std::move(bytes)), access_(access) {}

  // A read at or past the end returns 0 bytes; otherwise it is clipped to what remains, e.g. a
  // 10-byte file, offset 8 and a buffer of 5 give 2 bytes.
  Result<size_t> ReadAt(uint64_t offset, std::span<char> buffer) override {
    if (access_ == platform::Access::kWrite) return Failure{platform::kBadFileMode};
    if (offset >= bytes_->size()) return size_t{0};
    const size_t n = std::min<uint64_t>(buffer.size(), bytes_->size() - offset);
    bytes_->copy(buffer.data(), n, offset);
    return n;
  }
  Status WriteAt(uint64_t offset, std::span<const char> data) override {
    if (access_ == platform::Access::kRead) return Failure{platform::kBadFileMode};
    // A write far past the end would need that much memory; a disk would be full first.
    if (offset + data.size() > kMaximumLength) return Failure{platform::kDiskFull};
    // A write past the end first pads the gap with zero bytes, so offset 12 on a 10-byte file
    // leaves bytes 10 and 11 zero.
    if (bytes_->size() < offset + data.size()) bytes_->resize(offset + data.size(), '\0');
    bytes_->replace(offset, data.size(), data.data(), data.size());
    return {};
  }
  Result<uint64_t> Length() override { return uint64_t{bytes_->size()}; }
  // Also grows the file with zero bytes, up to the same limit as a write.
  Status Truncate(uint64_t length) override {
    if (access_ == platform::Access::kRead) return Failure{platform::kBadFileMode};
    if (length > kMaximumLength) return Failure{platform::kDiskFull};
    bytes_->resize(length, '\0');
    return {};
  }
  Status Sync() override { return {}; }

 private:
  static constexpr uint64_t kMaximumLength = uint64_t{64} << 20;
  std::shared_ptr<std::string> bytes_;
  platform::Access access_;
};

}  // namespace

std::vector<InputFile> SplitInput(std::string_view input, std::string_view defaultName) {
  std::vector<InputFile> files{{std::string(defaultName), ""}};
  size_t start = 0;  // of the current file's bytes
  size_t search = 0;
  for (;;) {
    size_t header = input.find(kHeader, search);
    // A match that is neither at the input's start nor right after a line end stays part of the
    // current file's text, and the search moves on one byte.
    while (header != std::string_view::npos && header != 0 && input[header - 1] != '\n') {
      header = input.find(kHeader, header + 1);
    }
    const size_t nameEnd =
        header == std::string_view::npos ? header : input.find('\n', header + kHeader.size());
    // With no further header, or a header line that has no line end after its name, everything
    // from start on, that line included, belongs to the current file.
    if (nameEnd == std::string_view::npos) {
      files.back().bytes = std::string(input.substr(start));
      return files;
    }
    const size_t end = header == 0 ? 0 : header - 1;  // the line end before the header
    // The min keeps the length from underflowing when one header follows another at once: in
    // "#file A\n#file B\n" the second header is at 8, so start is 8 and end is 7, and A gets 0
    // bytes.
    files.back().bytes = std::string(input.substr(start, end - std::min(end, start)));
    const size_t nameStart = header + kHeader.size();
    files.push_back({std::string(input.substr(nameStart, nameEnd - nameStart)), ""});
    start = nameEnd + 1;
    search = start;
  }
}

// Keyed by the exact name, so a file whose name differs only in case stays beside it, and Find
// then prefers the exact one.
void MemoryFiles::Put(std::string_view name, std::string_view bytes) {
  files_[std::string(name)] = std::make_shared<std::string>(bytes);
}

// An exact match wins; otherwise the first case-insensitive match in the map's byte order, e.g.
// with "Fund.dat" and "FUND.dat" both stored, "fund.dat" finds "FUND.dat".
std::string MemoryFiles::Find(std::string_view name) const {
  if (files_.count(std::string(name)) != 0) return std::string(name);
  for (const auto& [stored, bytes] : files_) {  // in name order
    if (SameIgnoringCase(stored, name)) return stored;
  }
  return "";
}

// A missing name is created empty under the name as given, unless the disposition demands an
// existing file; kTruncate clears the shared bytes, so a handle opened earlier sees them emptied
// too.
Result<std::unique_ptr<platform::File>> MemoryFiles::Open(std::string_view name,
                                                          platform::Access access,
                                                          platform::Disposition disposition) {
  if (name.empty()) return Failure{platform::kBadFileName};
  std::string stored = Find(name);
  if (stored.empty()) {
    if (disposition == platform::Disposition::kExisting) return Failure{platform::kFileNotFound};
    stored = std::string(name);
    files_[stored] = std::make_shared<std::string>();
  }
  Bytes& bytes = files_[stored];
  if (disposition == platform::Disposition::kTruncate) bytes->clear();
  return std::unique_ptr<platform::File>(std::make_unique<MemoryFile>(bytes, access));
}

bool MemoryFiles::Exists(std::string_view name) {
  return !Find(name).empty();
}

// Only the map entry goes; any handle still open keeps the bytes alive.
Status MemoryFiles::Delete(std::string_view name) {
  const std::string stored = Find(name);
  if (stored.empty()) return Failure{platform::kFileNotFound};
  files_.erase(stored);
  return {};
}

Status MemoryFiles::Rename(std::string_view from, std::string_view to) {
  const std::string source = Find(from);
  if (source.empty()) return Failure{platform::kFileNotFound};
  const std::string existing = Find(to);
  // A rename that only changes the case of a name finds the source itself as the target.
  if (!existing.empty() && existing != source) return Failure{platform::kFileAlreadyExists};
  // The pointer is copied before the erase, which would otherwise drop the entry's reference; the
  // new entry takes the name as given, so a case-only rename changes the stored case.
  Bytes bytes = files_[source];
  files_.erase(source);
  files_[std::string(to)] = std::move(bytes);
  return {};
}

// Unlike Rename, an existing target is overwritten and keeps its stored name; handles open on the
// old target keep its old bytes.
Status MemoryFiles::Replace(std::string_view from, std::string_view to) {
  const std::string source = Find(from);
  if (source.empty()) return Failure{platform::kFileNotFound};
  std::string target = Find(to);
  if (target.empty()) target = std::string(to);
  Bytes bytes = files_[source];
  files_.erase(source);
  files_[target] = std::move(bytes);
  return {};
}

platform::DirectoryLock MemoryFiles::LockForWriting(std::string_view program) {
  // Made in the system's temporary directory at the first lock, removed when the process ends.
  struct LockDirectory {
    std::string path;
    LockDirectory() {
      std::error_code error;
      // mkdtemp fills in the trailing X's in place, so the name must be a writable buffer.
      std::string name = (std::filesystem::temp_directory_path(error) / "kestra-fuzz-XXXXXX");
      // No run can go on without it.
      if (error || ::mkdtemp(name.data()) == nullptr) std::abort();
      path = name;
    }
    ~LockDirectory() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  };
  // A function-local static: made once per process at the first call, and removed by its
  // destructor at normal exit.
  static const LockDirectory directory;
  return platform::DirectoryLock::Take(directory.path, program);
}

std::vector<std::string> MemoryFiles::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files_) names.push_back(name);
  return names;
}

// Names come in input order, and a name given twice appears twice; the size check leaves out a
// bare ".dat".
std::vector<std::string> InvestmentNames(const std::vector<InputFile>& input) {
  std::vector<std::string> names;
  for (const InputFile& file : input) {
    if (records::EndsInDat(file.name) && file.name.size() > 4 && file.name != "kestra.dat") {
      names.push_back(file.name.substr(0, file.name.size() - 4));
    }
  }
  return names;
}

}  // namespace kestra::fuzz
