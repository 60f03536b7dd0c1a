// The current drive and directory. Here there are no drive letters: the drive is empty and the
// directory is the working directory in the system's own form.
#pragma once

#include <string>
#include <string_view>

namespace kestra::shell {

std::string GetCurrentDrive();

// The working directory for an empty drive argument; a drive letter names a drive that does not
// exist here, which gives an empty text.
std::string GetCurrentDirectory(std::string_view drive);

}  // namespace kestra::shell
