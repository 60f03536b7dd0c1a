// The exit statuses of the batch commands.
#pragma once

#include <string>

namespace kestra::batch {

inline constexpr int kDone = 0;
inline constexpr int kWrongCommandLine = 1;  // an unknown command or option, a value that is none
inline constexpr int kWrongData = 2;         // the data are wrong or missing, or cannot be written

// A refusal already told on standard error: what is left of it is the exit status.
struct Told {
  int code = kWrongData;  // the exit status
};

// A refusal still to be told: its message, and the exit status it ends with.
struct Refusal {
  int code = kWrongData;  // the exit status
  std::string message;
};

}  // namespace kestra::batch
