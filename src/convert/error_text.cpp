/*
 * Maps the platform layer's error codes, plus the converter's own overflow code, to the fixed
 * messages printed when the converter ends with a failure.
 */
#include "convert/error_text.h"

#include "platform/error_codes.h"

namespace kestra::convert {

std::string ErrorText(int code) {
  namespace p = platform;
  switch (code) {
    case p::kInterpreterCannotRun:
      return "Illegal function call";
    case kOverflow:
      return "Overflow";
    case p::kOutOfMemory:
      return "Out of memory";
    case p::kFileNotFound:
      return "File not found";
    case p::kBadFileMode:
      return "Bad file mode";
    case p::kDeviceIoError:
      return "Device I/O error";
    case p::kFileAlreadyExists:
      return "File already exists";
    case p::kDiskFull:
      return "Disk full";
    case p::kInputPastEnd:
      return "Input past end of file";
    case p::kBadRecordNumber:
      return "Bad record number";
    case p::kBadFileName:
      return "Bad file name";
    case p::kTooManyFiles:
      return "Too many files";
    case p::kFeatureUnavailable:
      return "Advanced feature unavailable";
    case p::kPathFileAccessError:
      return "Path/File access error";
    case p::kPathNotFound:
      return "Path not found";
    // Any code not listed, zero and negative values included, gets this text rather than a number,
    // so every failure prints some message.
    default:
      return "Unprintable error";
  }
}

}  // namespace kestra::convert
