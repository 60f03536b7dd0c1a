/*
 * Keeps one edited line's text, cursor and scroll offset consistent. Every change to the text or
 * cursor ends in Scroll(), which moves the offset just far enough to keep the cursor inside the
 * visible window, and Visible() cuts the shown cells from that offset.
 */
#include "toolbox/edit_field.h"

#include <algorithm>

#include "console/keys.h"

namespace kestra::toolbox {

using namespace kestra::console;

EditField::EditField(int visible, int maxLength, std::string_view text)
    : visible_(std::max(1, visible)), maxLength_(std::max(0, maxLength)) {
  SetText(text);
}

void EditField::SetText(std::string_view text) {
  text_ = std::string(text.substr(0, static_cast<size_t>(maxLength_)));
  cursor_ = static_cast<int>(text_.size());
  offset_ = 0;
  Scroll();
}

void EditField::MoveCursorTo(int position) {
  cursor_ = std::clamp(position, 0, static_cast<int>(text_.size()));
  Scroll();
}

void EditField::Scroll() {
  if (cursor_ < offset_) offset_ = cursor_;
  // Example: visible 10, cursor 12, offset 0 gives offset 3, which puts the cursor in the last
  // shown column, 9.
  if (cursor_ >= offset_ + visible_) offset_ = cursor_ - visible_ + 1;
}

bool EditField::HandleKey(int key) {
  const int length = static_cast<int>(text_.size());
  if (IsCharacterKey(key)) {
    const char c = static_cast<char>(key);
    // Overwrite only replaces an existing character; at the end of the text it falls through to
    // inserting, within the maximum length.
    if (!insert_ && cursor_ < length) {
      text_[static_cast<size_t>(cursor_)] = c;
      ++cursor_;
    } else if (length < maxLength_) {
      text_.insert(static_cast<size_t>(cursor_), 1, c);
      ++cursor_;
    }
  } else {
    switch (key) {
      case kLeft:
        cursor_ = std::max(0, cursor_ - 1);
        break;
      case kRight:
        cursor_ = std::min(length, cursor_ + 1);
        break;
      case kHome:
        cursor_ = 0;
        break;
      case kEnd:
        cursor_ = length;
        break;
      case kBackspace:
        // The cursor moves left first, so the character erased is the one before the old cursor.
        if (cursor_ > 0) text_.erase(static_cast<size_t>(--cursor_), 1);
        break;
      case kDelete:
        if (cursor_ < length) text_.erase(static_cast<size_t>(cursor_), 1);
        break;
      case kInsert:
        insert_ = !insert_;
        break;
      default:
        // Unhandled keys return before Scroll and leave every field untouched.
        return false;
    }
  }
  Scroll();
  return true;
}

std::string EditField::Visible() const {
  std::string shown = text_.substr(std::min(text_.size(), static_cast<size_t>(offset_)),
                                   static_cast<size_t>(visible_));
  shown.resize(static_cast<size_t>(visible_), ' ');
  return shown;
}

}  // namespace kestra::toolbox
