// The exit statuses of the batch commands.
#pragma once

namespace kestra::batch {

inline constexpr int kDone = 0;
inline constexpr int kWrongCommandLine = 1;  // an unknown command or option, a value that is none
inline constexpr int kWrongData = 2;         // the data are wrong or missing, or cannot be written

}  // namespace kestra::batch
