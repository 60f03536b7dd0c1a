/*
 * Answers drive and directory questions where there are no drive letters, so only an empty drive
 * yields a directory.
 */
#include "shell/dos_services.h"

#include "platform/directories.h"

namespace kestra::shell {

std::string GetCurrentDrive() {
  return {};
}

std::string GetCurrentDirectory(std::string_view drive) {
  if (!drive.empty()) return {};
  return platform::WorkingDirectory();
}

}  // namespace kestra::shell
