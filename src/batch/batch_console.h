// The console of a batch command: nothing is shown and nobody types. Where the program waits for
// a key, the console asks its answerer what to type (the answer to the question on the screen);
// without an answer the input has ended, which every wait of the program takes as Esc or an
// empty answer. A wait that only looks for a key already typed (a timeout of 0) gets nothing.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "console/console.h"

namespace kestra::batch {

class BatchConsole final : public console::Console {
 public:
  // The keys a user would type now, looking at the screen the program has drawn.
  using Answerer = std::function<std::vector<console::Event>()>;

  void SetAnswerer(Answerer answerer) { answerer_ = std::move(answerer); }

  void Present(const console::Screen&) override {}
  std::optional<console::Event> WaitEvent(std::chrono::milliseconds timeout) override;
  void Beep() override {}
  // Room for every text size, so no dialog or alert is refused for want of lines.
  console::ScreenSize Size() const override { return console::ScreenSize{80, 50}; }

 private:
  std::deque<console::Event> typed_;
  Answerer answerer_;
};

}  // namespace kestra::batch
