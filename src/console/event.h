// One input event: a key (by the old key codes, keys.h), a mouse click on a cell (the button
// pressed), the button's release (which ends a drag), or the end of input (the terminal went
// away, or a test's script ran out). Mouse positions count from row 1, column 1.
#pragma once

namespace kestra::console {

enum class EventKind { kKey, kClick, kRelease, kClosed };

struct Event {
  EventKind kind = EventKind::kKey;
  int key = 0;
  int row = 0;
  int col = 0;

  static Event Key(int code) { return Event{EventKind::kKey, code, 0, 0}; }
  static Event Click(int row, int col) { return Event{EventKind::kClick, 0, row, col}; }
  static Event Release(int row, int col) { return Event{EventKind::kRelease, 0, row, col}; }
  static Event Closed() { return Event{EventKind::kClosed, 0, 0, 0}; }
  bool IsKey(int code) const { return kind == EventKind::kKey && key == code; }
  friend bool operator==(const Event&, const Event&) = default;
};

}  // namespace kestra::console
