/*
 * Draws a single-line frame on a rectangle's outline: the edges run between the corner cells, and
 * the four corners are put last.
 */
#include "toolbox/frame.h"

namespace kestra::toolbox {

void DrawFrame(console::Screen& s, const console::Rect& r, console::Attribute a) {
  for (int col = r.left + 1; col < r.right; ++col) {
    s.Put(r.top, col, {kHorizontal, a});
    s.Put(r.bottom, col, {kHorizontal, a});
  }
  for (int row = r.top + 1; row < r.bottom; ++row) {
    s.Put(row, r.left, {kVertical, a});
    s.Put(row, r.right, {kVertical, a});
  }
  s.Put(r.top, r.left, {kTopLeft, a});
  s.Put(r.top, r.right, {kTopRight, a});
  s.Put(r.bottom, r.left, {kBottomLeft, a});
  s.Put(r.bottom, r.right, {kBottomRight, a});
}

}  // namespace kestra::toolbox
