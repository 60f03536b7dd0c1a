/*
 * Translates system errno values into the program's numbered error codes and turns codes back into
 * text for messages. ErrorCodeFromErrno folds several errno values onto one code. ErrorWords maps
 * most codes to a representative errno and uses strerror's text for it, so that text comes from
 * the C library. ErrorNumberAndWords joins the printed number and those words.
 */
#include "platform/error_codes.h"

#include <cerrno>
#include <cstring>

#include "values/number_text.h"

namespace kestra::platform {

int ErrorCodeFromErrno(int systemError) {
  // Any errno not listed below, EIO included, becomes 57.
  switch (systemError) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    // A read-only file system, a directory or a busy file are all reported as access error 75,
    // just like a permission refusal.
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
    // EINVAL is read as a bad name (64), since the services here pass names straight to the
    // system.
    case EINVAL:
      return kBadFileName;
    default:
      return kDeviceIoError;
  }
}

std::string ErrorWords(int code) {
  // The usual cause of each code the system has words for; the old names of the others.
  switch (code) {
    // Codes shared with the system take strerror's text for one errno each, so 61 reads as
    // ENOSPC's text even when it came from EDQUOT or EFBIG.
    case kOutOfMemory:
      return std::strerror(ENOMEM);
    case kFileNotFound:
      return std::strerror(ENOENT);
    case kPathNotFound:
      return std::strerror(ENOTDIR);
    case kPathFileAccessError:
      return std::strerror(EACCES);
    case kDiskFull:
      return std::strerror(ENOSPC);
    case kTooManyFiles:
      return std::strerror(EMFILE);
    case kFileAlreadyExists:
      return std::strerror(EEXIST);
    case kDeviceIoError:
      return std::strerror(EIO);
    case kInterpreterCannotRun:
      return "The command interpreter cannot run";
    case kBadFileMode:
      return "Bad file mode";
    case kInputPastEnd:
      return "Input past end of file";
    case kBadRecordNumber:
      return "Bad record number";
    case kBadFileName:
      return "Bad file name";
    case kDamagedFile:
      return "The file is damaged";
    case kFeatureUnavailable:
      return "Feature unavailable";
    default:
      // Codes without words fall through to here, and ErrorNumberAndWords then shows the number
      // alone.
      return "";
  }
}

std::string ErrorNumberAndWords(int code) {
  std::string text = values::NumberText(code, values::Precision::kSingle);
  const std::string words = ErrorWords(code);
  // The colon and words are added only when there are words, so an unlisted code prints as its
  // number alone.
  if (!words.empty()) text += ": " + words;
  return text;
}

}  // namespace kestra::platform
