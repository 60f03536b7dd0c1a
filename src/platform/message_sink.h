// Where low layers send their one-line progress texts ("Rebuilding ...", counts): standard
// output in a plain run, the console in the program, a capture in tests. "\n" ends a line.
#pragma once

#include <string>
#include <string_view>

namespace kestra::platform {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Write(std::string_view text) = 0;
  void WriteLine(std::string_view text) {
    Write(text);
    Write("\n");
  }
};

class StandardOutputSink final : public MessageSink {
 public:
  void Write(std::string_view text) override;
};

class CapturingSink final : public MessageSink {
 public:
  void Write(std::string_view text) override { text_ += text; }
  const std::string& text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

}  // namespace kestra::platform
