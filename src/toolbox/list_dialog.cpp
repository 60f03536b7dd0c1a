#include "toolbox/list_dialog.h"

#include <algorithm>

#include "console/keys.h"
#include "toolbox/dialog.h"

namespace kestra::toolbox {

using namespace kestra::console;

namespace {

enum Id { kField = 1, kList = 2, kOk = 3, kCancel = 4 };

bool Blank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

int ListDialog::Run(Ui& ui, const ListRequest& request) {
  const int listWidth = std::clamp(request.width, 14, 64);
  const int visibleRows = std::max(3, ui.screen().lines() - 14);
  const int insideWidth = listWidth + 4;
  const int rows = (request.subtitle.empty() ? 0 : 1) + (request.nameField ? 1 : 0) +
                   (request.header.empty() ? 0 : 1) + visibleRows + 2 + 2;
  const int top = ui.screen().lines() / 2 - rows / 2 + 1;
  const int left = 41 - insideWidth / 2;
  const WindowSpec spec{top,  left, top + rows - 1, left + insideWidth - 1, request.title,
                        true, true};

  Window* window = ui.windows().Find(windowId_);
  if (window == nullptr) {
    window = &ui.OpenWindow(spec);
    windowId_ = window->id();
  } else {
    window->Clear();
  }

  Dialog dialog(ui, *window);
  int row = 1;
  if (!request.subtitle.empty()) {
    const int col = 1 + std::max(0, (insideWidth - static_cast<int>(request.subtitle.size())) / 2);
    dialog.AddLabel(row++, col, request.subtitle);
  }
  if (request.nameField) {
    dialog.AddLabel(row, 3, "File:");
    dialog.AddEditField(kField, row, 9, 9, 8, typed_);
    ++row;
  }
  // The header starts two columns left of the lines, over the list's frame, so that a header
  // written for lines of the list's width plus a margin lines up with their columns.
  if (!request.header.empty()) dialog.AddLabel(row++, 1, request.header);
  dialog.AddBox(row, 2, row + visibleRows + 1, listWidth + 3);
  dialog.AddList(kList, row + 1, 3, listWidth, visibleRows, request.lines);
  dialog.SetListPosition(kList, line_, top_);
  row += visibleRows + 2;
  dialog.AddRule(row++);
  const std::vector<int> columns = EvenButtonColumns(insideWidth, {"OK", "Cancel"});
  dialog.AddPushButton(kOk, row, columns[0], "OK");
  dialog.AddPushButton(kCancel, row, columns[1], "Cancel");
  dialog.SetFocus(kList);

  FocusCycle cycle;
  if (request.nameField) cycle.Add(kField);
  for (const int id : {kList, kOk, kCancel}) cycle.Add(id);

  const auto confirm = [&request](Dialog& d) {
    if (request.nameField && !Blank(d.Text(kField))) return Outcome::Finish(kField);
    if (d.ListCount(kList) > 0) return Outcome::Finish(kOk);
    return Outcome::Continue();
  };
  const auto moveList = [](int key) {
    return [key](Dialog& d) {
      if (d.focus() == kField || d.focus() == kList) d.KeyTo(kList, key);
      return Outcome::Continue();
    };
  };
  const auto moveListOrEdit = [](int key) {
    return [key](Dialog& d) {
      if (d.focus() == kList) d.KeyTo(kList, key);
      return d.focus() == kList ? Outcome::Continue() : Outcome::Pass();
    };
  };

  KeyTable table;
  table.keys[kEscape] = [](Dialog&) { return Outcome::Finish(kCancel); };
  table.keys[kEnter] = [confirm](Dialog& d) {
    return d.focus() == kCancel ? Outcome::Finish(kCancel) : confirm(d);
  };
  table.keys[kSpace] = [confirm](Dialog& d) {
    if (d.focus() == kOk || d.focus() == kCancel) return Outcome::Finish(d.focus());
    if (d.focus() == kList) return confirm(d);
    return Outcome::Pass();
  };
  BindFocusCycle(table, cycle);
  // A name typed while the list has the focus goes into the File: field, in place of what it
  // held: what is typed is then what Enter opens, not the highlighted line.
  if (request.nameField) {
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
  }
  // So is one the code page cannot hold: the name is begun in the field, which refuses it, and
  // the highlighted line is not what a following Enter opens.
  if (request.nameField) {
    table.keys[kUnmappable] = [](Dialog& d) {
      if (d.focus() == kList) {
        d.SetText(kField, "");
        d.SetFocus(kField);
      }
      return Outcome::Pass();
    };
  }
  for (const int key : {kUp, kDown, kPageUp, kPageDown}) table.keys[key] = moveList(key);
  for (const int key : {kHome, kEnd}) table.keys[key] = moveListOrEdit(key);
  table.click = [confirm](Dialog& d, int id, int r, int) {
    if (id == kOk) return confirm(d);
    if (id == kList && d.focus() == kList && d.ListLineAtRow(kList, r) == d.ListLine(kList)) {
      return Outcome::Finish(kOk);
    }
    return Outcome::Pass();
  };
  table.closedResult = kCancel;

  const int result = dialog.Run(table);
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
