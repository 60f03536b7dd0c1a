/*
 * Lets an output stream serve as a device: the offset is ignored, so writes land in stream order,
 * and a failed stream gives kDeviceIoError.
 */
#include "batch/stream_device.h"

#include "platform/error_codes.h"

namespace kestra::batch {

Status StreamDevice::WriteAt(uint64_t, std::span<const char> data) {
  out_.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!out_) return Failure{platform::kDeviceIoError};
  return {};
}

Status StreamDevice::Sync() {
  out_.flush();
  if (!out_) return Failure{platform::kDeviceIoError};
  return {};
}

}  // namespace kestra::batch
