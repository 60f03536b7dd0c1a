// A device that is only ever written to, as the bytes come (the screen, a stream): it cannot be
// read, measured or cut, and its writes ignore the offset.
#pragma once

#include <cstdint>
#include <span>

#include "platform/error_codes.h"
#include "platform/file_services.h"

namespace kestra::platform {

class WriteOnlyDevice : public File {
 public:
  // Reading and cutting fail with "bad file mode"; the length is always 0.
  Result<size_t> ReadAt(uint64_t /*offset*/, std::span<char> /*buffer*/) final {
    return Failure{kBadFileMode};
  }
  Result<uint64_t> Length() final { return uint64_t{0}; }
  Status Truncate(uint64_t /*length*/) final { return Failure{kBadFileMode}; }
};

}  // namespace kestra::platform
