/*
 * WaitEvent hands out the queued keys first. It asks the answerer only when the queue is empty and
 * the wait may block, and it reports Closed when the answer is empty.
 */
#include "batch/batch_console.h"

namespace kestra::batch {

std::optional<console::Event> BatchConsole::WaitEvent(std::chrono::milliseconds timeout) {
  if (typed_.empty() && timeout != std::chrono::milliseconds(0) && answerer_) {
    for (const console::Event& event : answerer_()) typed_.push_back(event);
  }
  if (typed_.empty()) {
    if (timeout == std::chrono::milliseconds(0)) return std::nullopt;
    return console::Event::Closed();
  }
  const console::Event event = typed_.front();
  typed_.pop_front();
  return event;
}

}  // namespace kestra::batch
