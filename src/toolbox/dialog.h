// Dialogs: a window, a list of controls at positions inside it, and a key table. One modal
// event loop (Dialog::Run) serves every dialog of the program:
//
//   draw the controls (the focused one highlighted, the cursor on it) and run the table's
//   before-wait step; wait for an event; then
//     key    -> the table's handler for that key, if any; a handler may finish the dialog with a
//               result, continue, or pass the key on; a passed or unlisted key goes to the
//               focused control (an edit field edits, a list moves its highlight); a
//               character code page 437 cannot hold, for an edit field, gets an alert
//     click  -> the table's click handler with the control under the mouse, else the standard
//               reaction: a push button finishes with its id, an option button is selected, a
//               check box flips, an edit field or list takes the focus
//     input ended -> finishes with the table's closed result (Cancel)
//     a press on the top frame line of a movable window and the release elsewhere move the
//     window (kept on the screen)
//   until something finishes it. The push button whose id is the result is drawn pressed.
//
// Ids are the caller's: each control gets the number the dialog's own table uses for it, so
// "OK" can be id 1 and finish the dialog with result 1. A dialog keeps its contents between
// runs, so a caller can show a message and run it again with everything as typed.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/attribute.h"
#include "toolbox/edit_field.h"
#include "toolbox/focus_cycle.h"
#include "toolbox/ui.h"
#include "toolbox/window.h"

namespace kestra::toolbox {

enum class ControlKind {
  kLabel,
  kBox,
  kRule,
  kPushButton,
  kOptionButton,
  kCheckBox,
  kEditField,
  kList
};

class Dialog;

// What a key or click handler decides.
struct Outcome {
  enum class Kind { kContinue, kFinish, kPass };
  Kind kind = Kind::kContinue;
  int result = 0;

  static Outcome Continue() { return {Kind::kContinue, 0}; }
  static Outcome Finish(int result) { return {Kind::kFinish, result}; }
  // Let the focused control have the key (or the standard click reaction happen).
  static Outcome Pass() { return {Kind::kPass, 0}; }
};

struct KeyTable {
  using KeyHandler = std::function<Outcome(Dialog&)>;
  // A click on control `id` at (row, col) inside the window; id 0 when no control is there.
  using ClickHandler = std::function<Outcome(Dialog&, int id, int row, int col)>;

  std::map<int, KeyHandler> keys;
  ClickHandler click;
  // Runs before every wait, after the controls are drawn (help texts and the like).
  std::function<void(Dialog&)> beforeWait;
  // The result when input ends while the dialog waits.
  int closedResult = 2;
};

// A key handler that takes the focus `steps` places round a cycle (backwards when negative).
KeyTable::KeyHandler MoveFocusRound(FocusCycle cycle, int steps);
// The same round a cycle that follows the dialog's state, built afresh for every key.
KeyTable::KeyHandler MoveFocusRound(std::function<FocusCycle(const Dialog&)> cycle, int steps);

// Tab takes the focus to the next control of the cycle, Shift+Tab to the previous one.
void BindFocusCycle(KeyTable& table, const FocusCycle& cycle);
void BindFocusCycle(KeyTable& table, const std::function<FocusCycle(const Dialog&)>& cycle);

class Dialog {
 public:
  Dialog(Ui& ui, Window& window) : ui_(ui), window_(window) {}

  Ui& ui() { return ui_; }
  Window& window() { return window_; }

  // Layout. Positions are inside the window.
  void AddLabel(int row, int col, std::string text);
  void AddLabel(int row, int col, std::string text, console::Attribute attribute);
  void AddBox(int top, int left, int bottom, int right);
  void AddRule(int row);
  // Drawn "< label >".
  void AddPushButton(int id, int row, int col, std::string label);
  // Drawn "( ) label", "(•) label" when selected; one selected per group.
  void AddOptionButton(int id, int row, int col, std::string label, int group,
                       bool selected = false);
  // Drawn "[ ] label", "[X] label" when checked.
  void AddCheckBox(int id, int row, int col, std::string label, bool checked = false);
  void AddEditField(int id, int row, int col, int visible, int maxLength,
                    std::string_view text = "");
  // A scrolling list of lines, `width` columns by `height` rows at (row, col); line 1 highlighted.
  void AddList(int id, int row, int col, int width, int height, std::vector<std::string> lines);

  // State.
  bool Has(int id) const;
  ControlKind KindOf(int id) const;
  int focus() const { return focus_; }
  // Gives a control the focus; an edit field gets its cursor at the end of its text.
  void SetFocus(int id);
  bool IsChecked(int id) const;
  void SetChecked(int id, bool checked);
  bool IsSelected(int id) const;
  // Selects an option button (the others of its group are deselected).
  void Select(int id);
  // Leaves no option button of a group selected.
  void Deselect(int group);
  // The selected option button of a group, or 0.
  int SelectedIn(int group) const;
  std::string Text(int id) const;
  void SetText(int id, std::string_view text);
  EditField& Field(int id);
  // Lists: the highlighted line (from 1; 0 for an empty list) and the first line shown.
  int ListLine(int id) const;
  int ListTop(int id) const;
  void SetListLines(int id, std::vector<std::string> lines);
  void SetListPosition(int id, int line, int top);
  int ListCount(int id) const;
  // The list line shown at a row inside the window, or 0.
  int ListLineAtRow(int id, int row) const;

  // The control after (step 1) or before (step -1) the focused one in a cycle of ids, as
  // FocusCycle::Step goes round it.
  int NextInCycle(const std::vector<int>& cycle, int step) const;
  // The id of the control at a position inside the window, or 0.
  int ControlAt(int row, int col) const;

  // The standard reactions, for handlers that add to them.
  Outcome StandardClick(int id, int row, int col);
  // Hands a key to the focused control, or to a given one; false when it has no use for it.
  bool KeyToFocus(int key) { return KeyTo(focus_, key); }
  bool KeyTo(int id, int key);

  void Draw();
  // Runs the modal loop until a handler finishes it; returns the result.
  int Run(const KeyTable& table);

 private:
  struct Control {
    ControlKind kind = ControlKind::kLabel;
    int id = 0;
    int row = 0;
    int col = 0;
    int row2 = 0;  // boxes: bottom-right corner; lists: height and width
    int col2 = 0;
    std::string text;
    console::Attribute attribute = 0;
    bool hasAttribute = false;
    int group = 0;
    bool on = false;  // option selected, check box checked, button pressed
    EditField field{1, 0};
    std::vector<std::string> lines;
    int line = 0;
    int top = 1;
  };
  // A new control of a kind at its place, the last one drawn.
  Control& Add(ControlKind kind, int id, int row, int col);
  Control* Find(int id);
  const Control* Find(int id) const;
  void DrawControl(const Control& c);
  int Width(const Control& c) const;
  void MoveListTo(Control& c, int line);
  bool ListKey(Control& c, int key);
  bool OnTitleLine(int screenRow, int screenCol) const;
  void MoveWindowBy(int rows, int cols);

  Ui& ui_;
  Window& window_;
  std::vector<Control> controls_;
  int focus_ = 0;
};

// Columns of push buttons spread evenly over an inside width: the gaps before the first button
// and between buttons are equal (one column wider between buttons), as the program's dialogs
// place theirs: two buttons at s + 1 and 2s + 8 with s = (width - 16) \ 3, for "OK" and "Cancel".
std::vector<int> EvenButtonColumns(int insideWidth, const std::vector<std::string>& labels);

}  // namespace kestra::toolbox
