// What a run of the engine over an investment's records asks of whoever watches it, whatever
// the report: whether to stop reading (Esc on the screen) and whether its output failed.
#pragma once

namespace kestra::engine {

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual bool StopWanted() { return false; }
  // The output's first failure, 0 while it writes.
  virtual int OutputError() const { return 0; }
};

}  // namespace kestra::engine
