/*
 * Lays out and runs the centred alert box. ComputeAlertGeometry turns the text length, minimum
 * width, labels and screen height into the inside rectangle and decides whether it fits. ShowAlert
 * then opens a framed window on that rectangle and fills a Dialog with the text, a rule and the
 * buttons. It binds the keys and runs the dialog's loop. Finally it closes the window itself and
 * puts the cursor back on the row it was on.
 */
#include "toolbox/alert.h"

#include <algorithm>

#include "console/keys.h"
#include "toolbox/dialog.h"
#include "values/text.h"

namespace kestra::toolbox {

using namespace kestra::console;

namespace {

constexpr int kCharactersPerRow = 74;

}  // namespace

AlertGeometry ComputeAlertGeometry(int textLength, int minimumWidth,
                                   const std::vector<std::string>& labels, int screenLines) {
  AlertGeometry g;
  console::Rect& r = g.inside;
  const int width = std::max(minimumWidth, textLength);
  // Example on 25 lines: W = 30 gives top 11 and bottom 13, three rows; W = 150 gives top 9 and
  // bottom 13, five rows.
  r.top = screenLines / 2 - width / kCharactersPerRow - 1;
  r.bottom = r.top + width / kCharactersPerRow + 2;
  if (width <= kCharactersPerRow) {
    // W = 30 gives left 41 - 16 = 25 and right 56, an inside width of 32, two columns wider than
    // the text.
    r.left = 41 - (width + 3) / 2;
    r.right = r.left + width + 1;
  } else {
    r.left = 4;
    r.right = 77;
    g.wrapped = true;
  }
  // Counts only the labels as given, so the "OK" that ShowAlert puts in for an empty first label
  // is not in the sum; "OK" and "Cancel" need 3 + 9 + 13 = 25.
  int needed = 3;
  for (const auto& label : labels) {
    if (!label.empty()) needed += static_cast<int>(label.size()) + 7;
  }
  g.fits = r.top > 1 && r.bottom <= screenLines && r.bottom - r.top + 1 >= 3 &&
           r.right - r.left + 1 >= needed;
  return g;
}

int ShowAlert(Ui& ui, std::string_view text, std::string_view label1, std::string_view label2,
              std::string_view label3, int width) {
  const std::vector<std::string> given = {std::string(label1), std::string(label2),
                                          std::string(label3)};
  const AlertGeometry g =
      ComputeAlertGeometry(static_cast<int>(text.size()), width, given, ui.screen().lines());
  if (!g.fits) return 0;

  // The buttons, numbered by their label's place; an empty first label means one "OK".
  std::vector<int> numbers;
  // Labels "Yes", "", "No" give buttons 1 and 3, so the returned number still names the label's
  // place.
  std::vector<std::string> labels;
  for (int i = 0; i < 3; ++i) {
    if (!given[static_cast<size_t>(i)].empty()) {
      numbers.push_back(i + 1);
      labels.push_back(given[static_cast<size_t>(i)]);
    }
  }
  // When the first label is empty, any second or third label is dropped as well.
  if (given[0].empty()) {
    numbers = {1};
    labels = {"OK"};
  }

  // Read before the window opens, so the cursor can be put back after the window closes.
  const int cursorRow = ui.screen().cursorRow();
  const bool cursorShown = ui.screen().cursorVisible();
  const console::Rect& in = g.inside;
  ScopedWindow box(ui, WindowSpec{in.top, in.left, in.bottom, in.right, "", true, false});
  Dialog dialog(ui, *box);
  const int insideWidth = in.right - in.left + 1;
  const int rows = in.bottom - in.top + 1;
  if (g.wrapped) {
    // The box has a row for every 74 characters. Words are kept whole, inside a margin, where
    // those rows allow; a text with long words (a path) is broken anywhere instead of losing
    // its end.
    const auto room = static_cast<size_t>(rows - 2);
    int column = 2;
    std::vector<std::string> lines = values::WrapWords(text, insideWidth - 2);
    // Falls back first to the full width at column 1, then to cutting every insideWidth
    // characters; lines past the room are not shown.
    if (lines.size() > room) {
      column = 1;
      lines = values::WrapWords(text, insideWidth);
    }
    if (lines.size() > room) {
      lines.clear();
      for (size_t at = 0; at < text.size(); at += static_cast<size_t>(insideWidth)) {
        lines.emplace_back(text.substr(at, static_cast<size_t>(insideWidth)));
      }
    }
    for (size_t r = 0; r < room && r < lines.size(); ++r) {
      dialog.AddLabel(1 + static_cast<int>(r), column, lines[r]);
    }
  } else {
    // A 30-character text in an inside width of 32 starts at column 2, with one blank on each
    // side.
    const int col = 1 + (insideWidth - static_cast<int>(text.size())) / 2;
    dialog.AddLabel(1, col, std::string(text));
  }
  dialog.AddRule(rows - 1);
  const std::vector<int> columns = EvenButtonColumns(insideWidth, labels);
  for (size_t i = 0; i < labels.size(); ++i) {
    dialog.AddPushButton(numbers[i], rows, columns[i], labels[i]);
  }
  dialog.SetFocus(numbers.front());

  int cancel = 0;
  for (size_t i = 0; i < labels.size(); ++i) {
    // If more than one label reads Cancel, the last of them is used.
    if (values::UpperAscii(labels[i]) == "CANCEL") cancel = numbers[i];
  }
  const auto chooseFocused = [](Dialog& d) { return Outcome::Finish(d.focus()); };
  const auto escape = [cancel](Dialog& d) { return Outcome::Finish(cancel ? cancel : d.focus()); };
  KeyTable table;
  BindFocusCycle(table, FocusCycle(numbers));
  table.keys[kEnter] = chooseFocused;
  table.keys[kSpace] = chooseFocused;
  table.keys[kEscape] = escape;
  // Only push buttons finish the dialog; every other click returns Continue, so the dialog's
  // standard click reaction never runs here.
  table.click = [](Dialog& d, int id, int, int) {
    return d.KindOf(id) == ControlKind::kPushButton ? Outcome::Finish(id) : Outcome::Continue();
  };
  // Input that ends counts as Cancel where there is one, and otherwise as the first button.
  table.closedResult = cancel ? cancel : numbers.front();
  const int answer = dialog.Run(table);

  ui.windows().Close(box.id());
  // The cursor goes to column 1 of the saved row, not the saved column, and its visibility is put
  // back as it was.
  ui.screen().Locate(cursorRow, 1);
  ui.screen().ShowCursor(cursorShown);
  return answer;
}

}  // namespace kestra::toolbox
