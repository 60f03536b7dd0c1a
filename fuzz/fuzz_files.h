// What every fuzz target shares: the file services of a directory held in memory, and the
// split of one fuzz input into the several files a reader is given.
//
// An input is one or more files. Its bytes up to the first header are the target's default
// file; a header is a line "#file NAME" at the input's start or right after a line end (that
// line end belongs to the header), and the bytes after it, up to the next header, are the file
// NAME. A later file of the same name replaces an earlier one. An input without any header is
// the default file alone, so a plain data file is a valid seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/file_services.h"

namespace kestra::fuzz {

struct InputFile {
  std::string name;
  std::string bytes;
};

// The files of an input, in the order they appear; the default file first (possibly empty).
std::vector<InputFile> SplitInput(std::string_view input, std::string_view defaultName);

// A directory in memory with the semantics of the local one: names found ignoring case (an
// exact-case match first, otherwise the first match in name order), a rename onto an existing
// name refused, Replace atomic. Files stay valid while a handle to them is open.
class MemoryFiles final : public platform::FileServices {
 public:
  // Puts a file in the directory (replacing one of the same exact name).
  void Put(std::string_view name, std::string_view bytes);

  Result<std::unique_ptr<platform::File>> Open(std::string_view name, platform::Access access,
                                               platform::Disposition disposition) override;
  bool Exists(std::string_view name) override;
  Status Delete(std::string_view name) override;
  Status Rename(std::string_view from, std::string_view to) override;
  Status Replace(std::string_view from, std::string_view to) override;
  // The lock of a directory of this process's own on the disk, as the memory is this
  // process's alone: a writer takes it and gives it back as a real one does.
  platform::DirectoryLock LockForWriting(std::string_view program) override;

  // The names held, in name order.
  std::vector<std::string> Names() const;

 private:
  using Bytes = std::shared_ptr<std::string>;
  // The stored name a name stands for; empty when none matches.
  std::string Find(std::string_view name) const;

  std::map<std::string, Bytes> files_;
};

// Converts the fuzzer's buffer to a view.
inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Puts every file of the input in `files` (see SplitInput) and returns them, in order.
inline std::vector<InputFile> PutInput(MemoryFiles& files, const uint8_t* data, size_t size,
                                       std::string_view defaultName) {
  std::vector<InputFile> input = SplitInput(AsText(data, size), defaultName);
  for (const InputFile& file : input) files.Put(file.name, file.bytes);
  return input;
}

// The investments an input's files stand for: the name of each ".dat" file but kestra.dat,
// without that ending, as a user would type it.
std::vector<std::string> InvestmentNames(const std::vector<InputFile>& input);

// Today, for every target: a fixed moment, so that a run repeats.
inline constexpr platform::DateTime kToday{2025, 1, 31, 9, 5, 7};

}  // namespace kestra::fuzz
