// Whether a data file is there, as the converter asks before it starts.
#pragma once

#include <string_view>

#include "platform/file_services.h"

namespace kestra::convert {

// True when a normal file of that name (found ignoring case) is in the directory: a directory
// of that name does not count, nor does a file that cannot be opened for reading.
bool FileExists(platform::FileServices& files, std::string_view name);

}  // namespace kestra::convert
