#include "toolbox/list_dialog.h"

#include <algorithm>

#include "console/keys.h"
#include "toolbox/dialog.h"
#include "values/text.h"

namespace kestra::toolbox {

using namespace kestra::console;

namespace {

enum Id { kField = 1, kList = 2, kOk = 3, kCancel = 4 };

// The sizes a request and the screen's lines give.
struct Geometry {
  int listWidth = 0;
  int visibleRows = 0;
  int insideWidth = 0;
};

Geometry GeometryOf(const ListRequest& request, int screenLines) {
  Geometry g;
  g.listWidth = std::clamp(request.width, 14, 64);
  g.visibleRows = std::max(3, screenLines - 14);
  g.insideWidth = g.listWidth + 4;
  return g;
}

// Centred on the screen, as tall as the request's parts need.
WindowSpec ListWindow(const ListRequest& request, const Geometry& g, int screenLines) {
  const int rows = (request.subtitle.empty() ? 0 : 1) + (request.nameField ? 1 : 0) +
                   (request.header.empty() ? 0 : 1) + g.visibleRows + 2 + 2;
  const int top = screenLines / 2 - rows / 2 + 1;
  const int left = 41 - g.insideWidth / 2;
  return {top, left, top + rows - 1, left + g.insideWidth - 1, request.title, true, true};
}

void LayOut(Dialog& dialog, const ListRequest& request, const Geometry& g,
            const std::string& typed) {
  int row = 1;
  if (!request.subtitle.empty()) {
    const int col =
        1 + std::max(0, (g.insideWidth - static_cast<int>(request.subtitle.size())) / 2);
    dialog.AddLabel(row++, col, request.subtitle);
  }
  if (request.nameField) {
    dialog.AddLabel(row, 3, "File:");
    dialog.AddEditField(kField, row, 9, 9, 8, typed);
    ++row;
  }
  // The header starts two columns left of the lines, over the list's frame, so that a header
  // written for lines of the list's width plus a margin lines up with their columns.
  if (!request.header.empty()) dialog.AddLabel(row++, 1, request.header);
  dialog.AddBox(row, 2, row + g.visibleRows + 1, g.listWidth + 3);
  dialog.AddList(kList, row + 1, 3, g.listWidth, g.visibleRows, request.lines);
  row += g.visibleRows + 2;
  dialog.AddRule(row++);
  const std::vector<int> columns = EvenButtonColumns(g.insideWidth, {"OK", "Cancel"});
  dialog.AddPushButton(kOk, row, columns[0], "OK");
  dialog.AddPushButton(kCancel, row, columns[1], "Cancel");
}

// Enter and OK: a name typed in the field first, else the highlighted line; an empty list
// without a name has nothing to confirm.
Outcome Confirm(Dialog& d, bool nameField) {
  if (nameField && !values::IsBlank(d.Text(kField))) return Outcome::Finish(kField);
  if (d.ListCount(kList) > 0) return Outcome::Finish(kOk);
  return Outcome::Continue();
}

// Keys that move the highlight from the field as well as from the list.
KeyTable::KeyHandler MoveList(int key) {
  return [key](Dialog& d) {
    if (d.focus() == kField || d.focus() == kList) d.KeyTo(kList, key);
    return Outcome::Continue();
  };
}

// Keys that move the highlight from the list but edit in the field.
KeyTable::KeyHandler MoveListOrEdit(int key) {
  return [key](Dialog& d) {
    if (d.focus() == kList) d.KeyTo(kList, key);
    return d.focus() == kList ? Outcome::Continue() : Outcome::Pass();
  };
}

// A name typed while the list has the focus goes into the File: field, in place of what it
// held: what is typed is then what Enter opens, not the highlighted line. So is a character the
// code page cannot hold: the name is begun in the field, which refuses it, and the highlighted
// line is not what a following Enter opens.
void BindNameTyping(KeyTable& table) {
  for (int key = 0x21; key <= 0xFE; ++key) {
    if (key == 0x7F) continue;
    table.keys[key] = [key](Dialog& d) {
      if (d.focus() != kList) return Outcome::Pass();
      d.SetText(kField, "");
      d.SetFocus(kField);
      d.KeyTo(kField, key);
      return Outcome::Continue();
    };
  }
  table.keys[kUnmappable] = [](Dialog& d) {
    if (d.focus() == kList) {
      d.SetText(kField, "");
      d.SetFocus(kField);
    }
    return Outcome::Pass();
  };
}

KeyTable ListKeys(bool nameField) {
  FocusCycle cycle;
  if (nameField) cycle.Add(kField);
  for (const int id : {kList, kOk, kCancel}) cycle.Add(id);

  KeyTable table;
  table.keys[kEscape] = [](Dialog&) { return Outcome::Finish(kCancel); };
  table.keys[kEnter] = [nameField](Dialog& d) {
    return d.focus() == kCancel ? Outcome::Finish(kCancel) : Confirm(d, nameField);
  };
  table.keys[kSpace] = [nameField](Dialog& d) {
    if (d.focus() == kOk || d.focus() == kCancel) return Outcome::Finish(d.focus());
    if (d.focus() == kList) return Confirm(d, nameField);
    return Outcome::Pass();
  };
  BindFocusCycle(table, cycle);
  if (nameField) BindNameTyping(table);
  for (const int key : {kUp, kDown, kPageUp, kPageDown}) table.keys[key] = MoveList(key);
  for (const int key : {kHome, kEnd}) table.keys[key] = MoveListOrEdit(key);
  // A click on a line highlights it, a click on the highlighted line confirms it.
  table.click = [nameField](Dialog& d, int id, int r, int) {
    if (id == kOk) return Confirm(d, nameField);
    if (id == kList && d.focus() == kList && d.ListLineAtRow(kList, r) == d.ListLine(kList)) {
      return Outcome::Finish(kOk);
    }
    return Outcome::Pass();
  };
  table.closedResult = kCancel;
  return table;
}

}  // namespace

Window& ListDialog::ReuseOrOpen(Ui& ui, const WindowSpec& spec) {
  Window* window = ui.windows().Find(windowId_);
  if (window == nullptr) {
    window = &ui.OpenWindow(spec);
    windowId_ = window->id();
  } else {
    window->Clear();
  }
  return *window;
}

int ListDialog::Run(Ui& ui, const ListRequest& request) {
  const int screenLines = ui.screen().lines();
  const Geometry geometry = GeometryOf(request, screenLines);
  Dialog dialog(ui, ReuseOrOpen(ui, ListWindow(request, geometry, screenLines)));
  LayOut(dialog, request, geometry, typed_);
  dialog.SetListPosition(kList, line_, top_);
  dialog.SetFocus(kList);

  const int result = dialog.Run(ListKeys(request.nameField));
  line_ = dialog.ListLine(kList);
  top_ = dialog.ListTop(kList);
  if (request.nameField) typed_ = dialog.Text(kField);
  switch (result) {
    case kField:
      return kListTypedName;
    case kOk:
      return line_;
    default:
      return 0;
  }
}

}  // namespace kestra::toolbox
