// The program's name as its screens and reports show it.
#pragma once

#include <string>

namespace kestra::engine {

// "QUILLFUND 5.92": the name, the file version as plain number text (" 5"), a point and the
// release.
std::string ProgramTitle();

}  // namespace kestra::engine
