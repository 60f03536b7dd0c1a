// The messages of the run-time errors that end the converter, worded as the old run-time
// library worded them.
#pragma once

#include <string>

namespace kestra::convert {

// A number that does not fit where it has to go (a damaged 3.0 date).
inline constexpr int kOverflow = 6;

// "File already exists" for 58, and so on; "Unprintable error" for a code without a message.
std::string ErrorText(int code);

}  // namespace kestra::convert
