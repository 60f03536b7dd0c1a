// The process's working directory, which stands in for the old current drive and directory.
#pragma once

#include <string>

#include "values/result.h"

namespace kestra::platform {

// The working directory as an absolute path; empty when the system cannot tell it.
std::string WorkingDirectory();

Status ChangeWorkingDirectory(const std::string& path);

// The directory the running program was started from (where its executable is); empty when the
// system cannot tell.
std::string ProgramDirectory();

}  // namespace kestra::platform
