// A keyboard for tests: keys typed before the question, then the key typed after it.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "convert/key_source.h"

namespace kestra::convert {

class ScriptedKeys final : public KeySource {
 public:
  ScriptedKeys(std::optional<char> answer, std::string typedAhead = "")
      : answer_(answer), typedAhead_(typedAhead.begin(), typedAhead.end()) {}
  void DiscardTypedAhead() override { typedAhead_.clear(); }
  std::optional<char> ReadKey() override {
    if (!typedAhead_.empty()) {
      const char c = typedAhead_.front();
      typedAhead_.pop_front();
      return c;
    }
    return std::exchange(answer_, std::nullopt);
  }

 private:
  std::optional<char> answer_;
  std::deque<char> typedAhead_;
};

}  // namespace kestra::convert
