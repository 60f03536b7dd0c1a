#include "platform/error_codes.h"

#include <cerrno>

namespace kestra::platform {

int ErrorCodeFromErrno(int systemError) {
  switch (systemError) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return kPathFileAccessError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case ENOMEM:
      return kOutOfMemory;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case EEXIST:
    case ENOTEMPTY:
      return kFileAlreadyExists;
    case ENAMETOOLONG:
    case EINVAL:
      return kBadFileName;
    default:
      return kDeviceIoError;
  }
}

}  // namespace kestra::platform
