/*
 * Implements the dialog. Controls live in one vector in the order they were added, which is also
 * the order in which they are drawn and hit-tested. Lookups by id go through Find, which sees only
 * the interactive kinds. A list keeps its highlight and scroll position in line and top, with row2
 * and col2 holding its height and width. Run draws, waits for an event and dispatches it to the
 * key table, the click handler or the standard reactions, returning once one of them finishes. The
 * free functions build focus-cycling key handlers and spread push buttons along a row.
 */
#include "toolbox/dialog.h"

#include <algorithm>

#include "console/keys.h"
#include "toolbox/alert.h"
#include "toolbox/frame.h"
#include "values/text.h"

namespace kestra::toolbox {

using namespace kestra::console;

namespace {

// Three mark characters and a space come before the label, four columns in all, which matches
// Width for option buttons and check boxes: "[X] Save".
std::string Bracketed(char open, uint8_t mark, char close, const std::string& label) {
  std::string text;
  text += open;
  text += static_cast<char>(mark);
  text += close;
  text += ' ';
  return text + label;
}

}  // namespace

// The returned reference lives in controls_, so it is valid only until the next Add grows the
// vector.
Dialog::Control& Dialog::Add(ControlKind kind, int id, int row, int col) {
  Control& c = controls_.emplace_back();
  c.kind = kind;
  c.id = id;
  c.row = row;
  c.col = col;
  return c;
}

void Dialog::AddLabel(int row, int col, std::string text) {
  Add(ControlKind::kLabel, 0, row, col).text = std::move(text);
}

void Dialog::AddLabel(int row, int col, std::string text, Attribute attribute) {
  AddLabel(row, col, std::move(text));
  // back() is the label the call above just appended.
  controls_.back().attribute = attribute;
  controls_.back().hasAttribute = true;
}

void Dialog::AddBox(int top, int left, int bottom, int right) {
  Control& c = Add(ControlKind::kBox, 0, top, left);
  c.row2 = bottom;
  c.col2 = right;
}

void Dialog::AddRule(int row) {
  Add(ControlKind::kRule, 0, row, 0);
}

void Dialog::AddPushButton(int id, int row, int col, std::string label) {
  Add(ControlKind::kPushButton, id, row, col).text = std::move(label);
}

void Dialog::AddOptionButton(int id, int row, int col, std::string label, int group,
                             bool selected) {
  Control& c = Add(ControlKind::kOptionButton, id, row, col);
  c.text = std::move(label);
  c.group = group;
  // Selected after adding, so Select finds the new button and clears the rest of its group; with a
  // repeated id, Find returns the earlier control instead.
  if (selected) Select(id);
}

void Dialog::AddCheckBox(int id, int row, int col, std::string label, bool checked) {
  Control& c = Add(ControlKind::kCheckBox, id, row, col);
  c.text = std::move(label);
  c.on = checked;
}

void Dialog::AddEditField(int id, int row, int col, int visible, int maxLength,
                          std::string_view text) {
  Add(ControlKind::kEditField, id, row, col).field = EditField(visible, maxLength, text);
}

void Dialog::AddList(int id, int row, int col, int width, int height,
                     std::vector<std::string> lines) {
  Control& c = Add(ControlKind::kList, id, row, col);
  // A height or width below 1 becomes 1, so MoveListTo and DrawControl always have at least one
  // row and column.
  c.row2 = std::max(1, height);
  c.col2 = std::max(1, width);
  c.lines = std::move(lines);
  c.line = c.lines.empty() ? 0 : 1;
}

Dialog::Control* Dialog::Find(int id) {
  for (auto& c : controls_) {
    // Decorations are skipped by kind; among the other controls, the first one with the id wins.
    if (c.id == id && c.kind != ControlKind::kLabel && c.kind != ControlKind::kBox &&
        c.kind != ControlKind::kRule) {
      return &c;
    }
  }
  return nullptr;
}

const Dialog::Control* Dialog::Find(int id) const {
  // The non-const Find changes nothing, so casting away const here only reuses its search.
  return const_cast<Dialog*>(this)->Find(id);
}

bool Dialog::Has(int id) const {
  return Find(id) != nullptr;
}

ControlKind Dialog::KindOf(int id) const {
  const Control* c = Find(id);
  // An unknown id reports kLabel, so any test for an interactive kind is false for it.
  return c ? c->kind : ControlKind::kLabel;
}

void Dialog::SetFocus(int id) {
  Control* c = Find(id);
  // An unknown id leaves the focus where it was.
  if (c == nullptr) return;
  focus_ = id;
  if (c->kind == ControlKind::kEditField)
    c->field.MoveCursorTo(static_cast<int>(c->field.text().size()));
}

bool Dialog::IsChecked(int id) const {
  const Control* c = Find(id);
  return c && c->kind == ControlKind::kCheckBox && c->on;
}

void Dialog::SetChecked(int id, bool checked) {
  Control* c = Find(id);
  if (c && c->kind == ControlKind::kCheckBox) c->on = checked;
}

bool Dialog::IsSelected(int id) const {
  const Control* c = Find(id);
  return c && c->kind == ControlKind::kOptionButton && c->on;
}

void Dialog::Select(int id) {
  Control* chosen = Find(id);
  if (chosen == nullptr || chosen->kind != ControlKind::kOptionButton) return;
  for (auto& c : controls_) {
    if (c.kind == ControlKind::kOptionButton && c.group == chosen->group) c.on = false;
  }
  chosen->on = true;
}

void Dialog::Deselect(int group) {
  for (auto& c : controls_) {
    if (c.kind == ControlKind::kOptionButton && c.group == group) c.on = false;
  }
}

int Dialog::SelectedIn(int group) const {
  for (const auto& c : controls_) {
    if (c.kind == ControlKind::kOptionButton && c.group == group && c.on) return c.id;
  }
  return 0;
}

std::string Dialog::Text(int id) const {
  const Control* c = Find(id);
  if (c == nullptr) return "";
  return c->kind == ControlKind::kEditField ? c->field.text() : c->text;
}

void Dialog::SetText(int id, std::string_view text) {
  Control* c = Find(id);
  if (c == nullptr) return;
  if (c->kind == ControlKind::kEditField) {
    c->field.SetText(text);
  } else {
    c->text = std::string(text);
  }
}

EditField& Dialog::Field(int id) {
  Control* c = Find(id);
  // Unknown ids, and controls that are not edit fields, get one EditField shared by every such
  // call.
  static EditField none(1, 0);
  return c && c->kind == ControlKind::kEditField ? c->field : none;
}

int Dialog::ListLine(int id) const {
  const Control* c = Find(id);
  return c && c->kind == ControlKind::kList ? c->line : 0;
}

int Dialog::ListTop(int id) const {
  const Control* c = Find(id);
  return c && c->kind == ControlKind::kList ? c->top : 0;
}

int Dialog::ListCount(int id) const {
  const Control* c = Find(id);
  return c && c->kind == ControlKind::kList ? static_cast<int>(c->lines.size()) : 0;
}

void Dialog::SetListLines(int id, std::vector<std::string> lines) {
  Control* c = Find(id);
  if (c == nullptr || c->kind != ControlKind::kList) return;
  c->lines = std::move(lines);
  SetListPosition(id, c->line, c->top);
}

void Dialog::SetListPosition(int id, int line, int top) {
  Control* c = Find(id);
  if (c == nullptr || c->kind != ControlKind::kList) return;
  const int count = static_cast<int>(c->lines.size());
  if (count == 0) {
    c->line = 0;
    c->top = 1;
    return;
  }
  // A position the list has become too short for starts again at the first line.
  if (line < 1 || line > count || top < 1 || top > count) {
    line = 1;
    top = 1;
  }
  c->top = top;
  MoveListTo(*c, line);
}

void Dialog::MoveListTo(Control& c, int line) {
  const int count = static_cast<int>(c.lines.size());
  if (count == 0) return;
  c.line = std::clamp(line, 1, count);
  const int height = c.row2;
  if (c.line < c.top) c.top = c.line;
  if (c.line >= c.top + height) c.top = c.line - height + 1;
  c.top = std::clamp(c.top, 1, std::max(1, count - height + 1));
}

int Dialog::ListLineAtRow(int id, int row) const {
  const Control* c = Find(id);
  if (c == nullptr || c->kind != ControlKind::kList) return 0;
  // row is inside the window; its offset from the list's first row is added to top.
  const int line = c->top + (row - c->row);
  if (row < c->row || row >= c->row + c->row2 || line > static_cast<int>(c->lines.size())) return 0;
  return line;
}

int Dialog::Width(const Control& c) const {
  switch (c.kind) {
    case ControlKind::kPushButton:
    case ControlKind::kOptionButton:
    case ControlKind::kCheckBox:
      // Brackets and spaces add four columns: "< OK >" is 6 wide.
      return static_cast<int>(c.text.size()) + 4;
    case ControlKind::kEditField:
      return c.field.visible();
    case ControlKind::kList:
      return c.col2;
    default:
      return static_cast<int>(c.text.size());
  }
}

int Dialog::ControlAt(int row, int col) const {
  for (const auto& c : controls_) {
    // Controls with id 0 are never hit, so a click on one is reported as no control; where
    // controls overlap, the earlier one wins.
    if (c.id == 0 || c.kind == ControlKind::kLabel || c.kind == ControlKind::kBox ||
        c.kind == ControlKind::kRule) {
      continue;
    }
    const int height = c.kind == ControlKind::kList ? c.row2 : 1;
    if (row >= c.row && row < c.row + height && col >= c.col && col < c.col + Width(c)) {
      return c.id;
    }
  }
  return 0;
}

int Dialog::NextInCycle(const std::vector<int>& cycle, int step) const {
  return FocusCycle(cycle).Step(focus_, step);
}

void Dialog::DrawControl(const Control& c) {
  const Palette& p = window_.palette();
  // A focus_ of 0 highlights nothing, since id 0 is excluded.
  const bool focused = c.id != 0 && c.id == focus_;
  switch (c.kind) {
    case ControlKind::kLabel:
      window_.Put(c.row, c.col, c.text, c.hasAttribute ? c.attribute : p.Text());
      break;
    case ControlKind::kBox:
      window_.DrawBox(c.row, c.col, c.row2, c.col2);
      break;
    case ControlKind::kRule:
      window_.DrawRule(c.row);
      break;
    case ControlKind::kPushButton: {
      // A pressed button shows reversed even when it is focused.
      const Attribute a = c.on ? p.Reversed() : focused ? p.Highlight() : p.Text();
      window_.Put(c.row, c.col, "< " + c.text + " >", a);
      break;
    }
    case ControlKind::kOptionButton:
      window_.Put(c.row, c.col, Bracketed('(', c.on ? kOptionDot : ' ', ')', c.text), p.Text());
      break;
    case ControlKind::kCheckBox:
      window_.Put(c.row, c.col, Bracketed('[', c.on ? 'X' : ' ', ']', c.text), p.Text());
      break;
    case ControlKind::kEditField:
      window_.Put(c.row, c.col, c.field.Visible(), p.Text());
      break;
    case ControlKind::kList:
      for (int r = 0; r < c.row2; ++r) {
        const int line = c.top + r;
        // Rows past the last line are drawn blank; resize pads or cuts each row to the list's
        // width, so old text on that row is overwritten.
        std::string text = line <= static_cast<int>(c.lines.size()) ? c.lines[line - 1] : "";
        text.resize(static_cast<size_t>(c.col2), ' ');
        window_.Put(c.row + r, c.col, text, line == c.line ? p.Reversed() : p.Text());
      }
      break;
  }
}

void Dialog::Draw() {
  // Drawn in the order they were added, so where controls overlap the later one shows.
  for (const auto& c : controls_) DrawControl(c);
  Screen& screen = ui_.screen();
  const Control* f = Find(focus_);
  if (f == nullptr) {
    screen.ShowCursor(false);
    return;
  }
  // Edit fields show the cursor at their own cursor column, and option buttons and check boxes
  // show it on their mark at col + 1; lists, push buttons and anything else hide it.
  switch (f->kind) {
    case ControlKind::kEditField:
      window_.Locate(f->row, f->col + f->field.CursorColumn());
      screen.ShowCursor(true);
      break;
    case ControlKind::kOptionButton:
    case ControlKind::kCheckBox:
      window_.Locate(f->row, f->col + 1);
      screen.ShowCursor(true);
      break;
    case ControlKind::kList:
      window_.Locate(f->row + (f->line - f->top), f->col);
      screen.ShowCursor(false);
      break;
    default:
      window_.Locate(f->row, f->col + 2);
      screen.ShowCursor(false);
      break;
  }
}

bool Dialog::ListKey(Control& c, int key) {
  const int count = static_cast<int>(c.lines.size());
  if (count == 0) return false;
  switch (key) {
    case kUp:
      MoveListTo(c, c.line - 1);
      return true;
    case kDown:
      MoveListTo(c, c.line + 1);
      return true;
    case kPageUp:
      c.top = std::max(1, c.top - c.row2);
      MoveListTo(c, c.line - c.row2);
      return true;
    case kPageDown:
      // Page Down stops the view at the last full page: 20 lines, height 5 and top 14 give top 16.
      c.top = std::min(std::max(1, count - c.row2 + 1), c.top + c.row2);
      MoveListTo(c, c.line + c.row2);
      return true;
    case kHome:
      MoveListTo(c, 1);
      return true;
    case kEnd:
      MoveListTo(c, count);
      return true;
    default:
      break;
  }
  // Space is left out, so it falls through to the false return.
  if (IsCharacterKey(key) && key != ' ') {
    // A letter jumps to the next line that starts with it.
    for (int step = 1; step <= count; ++step) {
      const int line = (c.line - 1 + step) % count + 1;
      const std::string& text = c.lines[static_cast<size_t>(line - 1)];
      const std::string_view words = values::TrimLeftView(text);
      if (!words.empty() &&
          values::UpperAscii(words.front()) == values::UpperAscii(static_cast<char>(key))) {
        MoveListTo(c, line);
        return true;
      }
    }
  }
  return false;
}

bool Dialog::KeyTo(int id, int key) {
  Control* c = Find(id);
  if (c == nullptr) return false;
  if (c->kind == ControlKind::kEditField) return c->field.HandleKey(key);
  if (c->kind == ControlKind::kList) return ListKey(*c, key);
  // Other kinds take no keys, so the key is dropped.
  return false;
}

Outcome Dialog::StandardClick(int id, int row, int col) {
  Control* c = Find(id);
  if (c == nullptr) return Outcome::Continue();
  switch (c->kind) {
    case ControlKind::kPushButton:
      return Outcome::Finish(id);
    case ControlKind::kOptionButton:
      Select(id);
      SetFocus(id);
      break;
    case ControlKind::kCheckBox:
      c->on = !c->on;
      SetFocus(id);
      break;
    case ControlKind::kEditField:
      SetFocus(id);
      // The new cursor position is the field's offset() plus the click's distance from the field's
      // first column.
      c->field.MoveCursorTo(c->field.offset() + (col - c->col));
      break;
    case ControlKind::kList: {
      SetFocus(id);
      const int line = ListLineAtRow(id, row);
      // A click below the last line only moves the focus.
      if (line > 0) MoveListTo(*c, line);
      break;
    }
    default:
      break;
  }
  return Outcome::Continue();
}

int Dialog::Run(const KeyTable& table) {
  for (auto& c : controls_) {
    // Clears the press shown when a previous Run finished, since a dialog can be run again.
    if (c.kind == ControlKind::kPushButton) c.on = false;
  }
  std::optional<Event> dragFrom;
  while (true) {
    Draw();
    if (table.beforeWait) table.beforeWait(*this);
    const std::optional<Event> event = ui_.display().WaitEvent();
    // With no event, the loop draws and waits again.
    if (!event) continue;
    Outcome outcome = Outcome::Continue();
    if (event->kind == EventKind::kRelease) {
      // The window moves by the distance between the press on its title line and this release; any
      // other event in between drops the drag.
      if (dragFrom) MoveWindowBy(event->row - dragFrom->row, event->col - dragFrom->col);
      dragFrom.reset();
      continue;
    }
    dragFrom.reset();
    if (event->kind == EventKind::kClick && OnTitleLine(event->row, event->col)) {
      // A press on the title line is not passed to the click handler.
      dragFrom = event;
      continue;
    }
    if (event->kind == EventKind::kClosed) {
      outcome = Outcome::Finish(table.closedResult);
    } else if (event->kind == EventKind::kKey) {
      const auto handler = table.keys.find(event->key);
      outcome = handler != table.keys.end() ? handler->second(*this) : Outcome::Pass();
      if (outcome.kind == Outcome::Kind::kPass) {
        // A character the field cannot store is refused in a box that waits for a key, so the
        // Enter that often follows a pasted name closes the box instead of confirming the
        // dialog without the name.
        if (event->key == kUnmappable && KindOf(focus_) == ControlKind::kEditField) {
          ShowAlert(ui_, kRefusedCharacterText);
        } else {
          KeyToFocus(event->key);
        }
        // A passed key never finishes the dialog, whether or not the control used it.
        outcome = Outcome::Continue();
      }
    } else {
      // Every other event kind is handled as a click; the screen row spec().top becomes inside row
      // 1.
      const int row = event->row - window_.spec().top + 1;
      const int col = event->col - window_.spec().left + 1;
      const int id = ControlAt(row, col);
      outcome = table.click ? table.click(*this, id, row, col) : Outcome::Pass();
      if (outcome.kind == Outcome::Kind::kPass) outcome = StandardClick(id, row, col);
    }
    if (outcome.kind == Outcome::Kind::kFinish) {
      // A result that is not a push button's id, such as one from a key handler, draws no button
      // pressed.
      Control* pressed = Find(outcome.result);
      if (pressed && pressed->kind == ControlKind::kPushButton) pressed->on = true;
      Draw();
      // Drawn and presented before returning, so the pressed button is seen.
      ui_.display().Present();
      return outcome.result;
    }
  }
}

bool Dialog::OnTitleLine(int row, int col) const {
  const WindowSpec& spec = window_.spec();
  const console::Rect outline = window_.Outline();
  // Only the top outline row of a framed, movable window counts, and only within the outline's
  // columns.
  return spec.movable && spec.framed && row == outline.top && col >= outline.left &&
         col <= outline.right;
}

void Dialog::MoveWindowBy(int rows, int cols) {
  const console::Rect outline = window_.Outline();
  const Screen& screen = ui_.screen();
  // The limits keep the outline on the screen: with top 3 and bottom 10 on 25 lines, rows stays
  // within -2 to 15.
  rows = std::clamp(rows, 1 - outline.top, screen.lines() - outline.bottom);
  cols = std::clamp(cols, 1 - outline.left, kColumns - outline.right);
  if (rows != 0 || cols != 0) window_.MoveBy(rows, cols);
}

KeyTable::KeyHandler MoveFocusRound(FocusCycle cycle, int steps) {
  // The cycle is copied into the handler, so later changes to the caller's cycle do not reach it.
  return [cycle = std::move(cycle), steps](Dialog& d) {
    d.SetFocus(cycle.Step(d.focus(), steps));
    return Outcome::Continue();
  };
}

KeyTable::KeyHandler MoveFocusRound(std::function<FocusCycle(const Dialog&)> cycle, int steps) {
  // The cycle is rebuilt from the dialog on every key, so it follows controls that the dialog's
  // state adds to or drops from it.
  return [cycle = std::move(cycle), steps](Dialog& d) {
    d.SetFocus(cycle(d).Step(d.focus(), steps));
    return Outcome::Continue();
  };
}

void BindFocusCycle(KeyTable& table, const FocusCycle& cycle) {
  table.keys[kTab] = MoveFocusRound(cycle, 1);
  table.keys[kShiftTab] = MoveFocusRound(cycle, -1);
}

void BindFocusCycle(KeyTable& table, const std::function<FocusCycle(const Dialog&)>& cycle) {
  table.keys[kTab] = MoveFocusRound(cycle, 1);
  table.keys[kShiftTab] = MoveFocusRound(cycle, -1);
}

std::vector<int> EvenButtonColumns(int insideWidth, const std::vector<std::string>& labels) {
  std::vector<int> columns;
  if (labels.empty()) return columns;
  int total = 0;
  for (const auto& label : labels) total += static_cast<int>(label.size()) + 4;
  const int n = static_cast<int>(labels.size());
  // Example: width 32 with "OK" and "Cancel" totals 16, giving gap 5 and columns 6 and 18. When
  // the buttons are wider than the row, the gap is 0 and they sit one column apart.
  const int gap = std::max(0, (insideWidth - total) / (n + 1));
  int col = gap + 1;
  for (const auto& label : labels) {
    columns.push_back(col);
    col += static_cast<int>(label.size()) + 4 + gap + 1;
  }
  return columns;
}

}  // namespace kestra::toolbox
