// Writing a new file from its first byte on, in large blocks: the copies that packing and
// conversion build beside a file before they put it in the file's place.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/file_services.h"
#include "values/result.h"

namespace kestra::records {

class BlockWriter {
 public:
  explicit BlockWriter(platform::File& file) : file_(file) {}

  // Adds bytes at the end; they reach the file a block at a time.
  Status Append(std::span<const char> bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return buffer_.size() >= kBlockSize ? Flush() : Status{};
  }

  // Writes what is still held.
  Status Flush() {
    if (buffer_.empty()) return {};
    const Status written = file_.WriteAt(offset_, buffer_);
    offset_ += buffer_.size();
    buffer_.clear();
    return written;
  }

 private:
  static constexpr size_t kBlockSize = 256 * 1024;
  platform::File& file_;
  std::vector<char> buffer_;
  uint64_t offset_ = 0;
};

}  // namespace kestra::records
