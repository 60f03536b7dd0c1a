#include "convert/file_info.h"

namespace kestra::convert {

bool FileExists(platform::FileServices& files, std::string_view name) {
  // Opening for reading refuses directories, which a plain existence test would accept.
  if (!files.Exists(name)) return false;
  return files.Open(name, platform::Access::kRead, platform::Disposition::kExisting).ok();
}

}  // namespace kestra::convert
