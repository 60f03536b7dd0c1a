// The keyboard of a plain console program. On a terminal, keys typed ahead are discarded and one
// key is read without echo and without line editing (Ctrl-C is read as a key like any other);
// the terminal's settings are put back afterwards, also when a signal ends the program during
// the wait. When the input is not a terminal (a pipe, a file), its first character is the key.
#pragma once

#include <optional>

#include "convert/key_source.h"

namespace kestra::convert {

class ConsoleKeys final : public KeySource {
 public:
  explicit ConsoleKeys(int fd);
  void DiscardTypedAhead() override;
  std::optional<char> ReadKey() override;

 private:
  int fd_;
};

}  // namespace kestra::convert
