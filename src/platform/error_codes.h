// The error codes the program tests, numbered as the old run-time errors were, so that callers
// and messages keep their meaning. Anything not listed here is a general failure.
#pragma once

#include <string>

namespace kestra::platform {

inline constexpr int kInterpreterCannotRun = 5;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kBadFileMode = 54;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
// A record file whose header or free list cannot be trusted; nothing is written to it. The old
// "disk-media error" is the nearest of the old codes.
inline constexpr int kDamagedFile = 72;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFeatureUnavailable = 73;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;

// Maps a system errno value onto the codes above.
int ErrorCodeFromErrno(int systemError);

// The reason for a code in words: the system's own text for the code's usual cause, or the old
// name of a code the system has no text for; empty for a code without either.
std::string ErrorWords(int code);

// A code as messages show it: its number with the leading blank of a printed number, then the
// reason in words, as in " 75: Permission denied".
std::string ErrorNumberAndWords(int code);

}  // namespace kestra::platform
