// Where the converter's one answer comes from: the keyboard in a run, a script in tests.
#pragma once

#include <optional>

namespace kestra::convert {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Drops whatever was typed before the question was asked.
  virtual void DiscardTypedAhead() = 0;
  // Waits for one key and returns its character, not echoed; empty when the input has ended.
  virtual std::optional<char> ReadKey() = 0;
};

}  // namespace kestra::convert
