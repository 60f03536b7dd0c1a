// Standard output as a device a report stream can be opened on: what is sent to it is written to
// a C++ output stream as it comes, byte for byte.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>

#include "platform/file_services.h"

namespace kestra::batch {

class StreamDevice final : public platform::File {
 public:
  explicit StreamDevice(std::ostream& out) : out_(out) {}

  // The stream cannot be read, measured or cut; writes ignore the offset. A stream that has
  // failed fails every write with "device I/O error".
  Result<size_t> ReadAt(uint64_t offset, std::span<char> buffer) override;
  Status WriteAt(uint64_t offset, std::span<const char> data) override;
  Result<uint64_t> Length() override { return uint64_t{0}; }
  Status Truncate(uint64_t length) override;
  Status Sync() override;

 private:
  std::ostream& out_;
};

}  // namespace kestra::batch
