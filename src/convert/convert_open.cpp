/*
 * Turns the handle the file table leaves in a slot into a usable handle, the not-found marker, or
 * a Failure.
 */
#include "convert/convert_open.h"

#include "platform/error_codes.h"

namespace kestra::convert {

Result<int16_t> OpenRecordFile(records::FileTable& table, int slot, std::string_view name,
                               std::string_view mode, std::string_view access, int recordLength) {
  table.OpenRecordFile(slot, name, mode, access, "", recordLength);
  const int16_t handle = table.Handle(slot);
  if (handle > 0) return handle;
  if (handle == -platform::kFileNotFound) return kNotFoundHandle;
  // A negative handle is an error code negated; a zero handle carries no code, so kBadFileMode is
  // reported.
  return Failure{handle < 0 ? -handle : platform::kBadFileMode};  // 0: no such slot
}

}  // namespace kestra::convert
