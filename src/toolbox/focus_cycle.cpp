/*
 * Moves round a ring of control ids by a signed step, wrapping at either end.
 */
#include "toolbox/focus_cycle.h"

#include <algorithm>

namespace kestra::toolbox {

int FocusCycle::Step(int from, int steps) const {
  if (ids_.empty()) return from;
  const auto at = std::find(ids_.begin(), ids_.end(), from);
  if (at == ids_.end()) return ids_.front();
  const int n = static_cast<int>(ids_.size());
  const int i = static_cast<int>(at - ids_.begin());
  // The double modulo keeps negative steps in range: index 0, step -1, four ids gives 3.
  return ids_[static_cast<size_t>(((i + steps) % n + n) % n)];
}

}  // namespace kestra::toolbox
