/*
 * Reads and changes the process working directory and finds the directory of the running
 * executable. ErrorCodeFromErrno turns chdir failures into the program's codes.
 */
#include "platform/directories.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/error_codes.h"

namespace kestra::platform {

std::string WorkingDirectory() {
  std::vector<char> buffer(256);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // The buffer doubles from 256 on ERANGE and gives up, returning empty, once it exceeds 1 MiB.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

Status ChangeWorkingDirectory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) return Failure{ErrorCodeFromErrno(errno)};
  return {};
}

std::string ProgramDirectory() {
  std::vector<char> buffer(4096);
  // readlink does not terminate the text, so only the returned length n is used.
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  std::string path(buffer.data(), static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace kestra::platform
