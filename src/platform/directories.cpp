#include "platform/directories.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/error_codes.h"

namespace kestra::platform {

std::string WorkingDirectory() {
  std::vector<char> buffer(256);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

Status ChangeWorkingDirectory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) return Failure{ErrorCodeFromErrno(errno)};
  return {};
}

}  // namespace kestra::platform
