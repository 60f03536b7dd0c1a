// One line of text the user edits: a visible width, a maximum length, a cursor, insert or
// overwrite typing, and horizontal scrolling when the text is longer than what is shown.
// Pure state: the dialog draws it (Visible(), CursorColumn()).
//
// Invariants: 0 <= cursor <= length <= maxLength; offset <= cursor < offset + visible, so the
// cursor is always on a shown cell (one past the last character included).
#pragma once

#include <string>
#include <string_view>

namespace kestra::toolbox {

// What a dialog answers to a character typed into an edit field that code page 437 cannot hold
// (console::kUnmappable): the field has no byte to store for it, and says so.
inline constexpr std::string_view kRefusedCharacterText =
    "Character refused: only code page 437 characters can be typed";

class EditField {
 public:
  EditField(int visible, int maxLength, std::string_view text = "");

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the maximum length); the cursor goes to its end.
  void SetText(std::string_view text);
  int cursor() const { return cursor_; }
  int offset() const { return offset_; }
  int visible() const { return visible_; }
  int maxLength() const { return maxLength_; }
  bool insertMode() const { return insert_; }

  // Handles an editing key: characters (code page 437), Left, Right, Home, End, Backspace, Del,
  // Ins (switches insert and overwrite). False for any other key, which the field ignores
  // (kUnmappable included: the dialog refuses that one aloud).
  bool HandleKey(int key);
  // Puts the cursor at a character position (clamped to the text).
  void MoveCursorTo(int position);

  // The shown part of the text, blank padded to the visible width.
  std::string Visible() const;
  // The cursor's column within the shown part, from 0.
  int CursorColumn() const { return cursor_ - offset_; }

 private:
  void Scroll();

  int visible_;
  int maxLength_;
  std::string text_;
  int cursor_ = 0;
  int offset_ = 0;
  bool insert_ = true;
};

}  // namespace kestra::toolbox
