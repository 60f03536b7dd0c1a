// Standard output as a device a report stream can be opened on: what is sent to it is written to
// a C++ output stream as it comes, byte for byte.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>

#include "platform/write_only_device.h"

namespace kestra::batch {

class StreamDevice final : public platform::WriteOnlyDevice {
 public:
  explicit StreamDevice(std::ostream& out) : out_(out) {}

  // A stream that has failed fails every write with "device I/O error".
  Status WriteAt(uint64_t offset, std::span<const char> data) override;
  Status Sync() override;

 private:
  std::ostream& out_;
};

}  // namespace kestra::batch
