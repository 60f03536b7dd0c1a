// The order in which Tab and Shift+Tab take the focus round a dialog's controls.
//
//   1. A cycle is a ring of control ids: after the last comes the first again, before the first
//      the last.
//   2. From a control outside the ring, or from none, either way leads to the first.
//   3. An empty ring leaves the focus where it is.
//
// A group of option buttons takes part through its selected button, so a dialog whose ring
// depends on its selections builds it afresh for every key (see BindFocusCycle in dialog.h).
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

namespace kestra::toolbox {

class FocusCycle {
 public:
  FocusCycle() = default;
  FocusCycle(std::initializer_list<int> ids) : ids_(ids) {}
  explicit FocusCycle(std::vector<int> ids) : ids_(std::move(ids)) {}

  // Appends a control to the ring.
  void Add(int id) { ids_.push_back(id); }

  // The control `steps` places round from `from`: forwards when positive, backwards when negative.
  int Step(int from, int steps) const;
  int Next(int from) const { return Step(from, 1); }
  int Previous(int from) const { return Step(from, -1); }

 private:
  std::vector<int> ids_;
};

}  // namespace kestra::toolbox
