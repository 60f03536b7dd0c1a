#include "shell/screen_lines.h"

#include <array>
#include <string>

#include "console/keys.h"
#include "shell/messages.h"
#include "shell/trapped_operations.h"
#include "toolbox/dialog.h"

namespace kestra::shell {
namespace {

using toolbox::Dialog;
using toolbox::Outcome;

// Handles: the three options are 1-3, in the order of kLineCounts.
constexpr int kOk = 4;
constexpr int kCancel = 5;
constexpr int kOptionGroup = 1;
constexpr std::array<int, 3> kLineCounts = {25, 43, 50};

// The options and the buttons are spread evenly over the inside of the window.
constexpr int kInsideWidth = 50;
constexpr int kOptionGap = (kInsideWidth - 36) / 4;
constexpr std::array<int, 3> kOptionColumns = {kOptionGap + 1, 2 * kOptionGap + 14,
                                               3 * kOptionGap + 27};
constexpr int kButtonGap = (kInsideWidth - 16) / 3;

bool ButtonHasFocus(const Dialog& dialog) {
  return dialog.focus() == kOk || dialog.focus() == kCancel;
}

// Down and Right (step 1), Up and Left (step -1): the selection goes round the options, and
// the focus follows it; on a button either key flips the focus to the other button.
Outcome MoveSelection(Dialog& dialog, int step) {
  if (ButtonHasFocus(dialog)) {
    dialog.SetFocus(dialog.focus() == kOk ? kCancel : kOk);
    return Outcome::Continue();
  }
  const int count = static_cast<int>(kLineCounts.size());
  const int next = (dialog.SelectedIn(kOptionGroup) - 1 + step + count) % count + 1;
  dialog.Select(next);
  dialog.SetFocus(next);
  return Outcome::Continue();
}

// Tab: the selected option, OK, Cancel and round again.
toolbox::FocusCycle TabCycle(const Dialog& dialog) {
  return {dialog.SelectedIn(kOptionGroup), kOk, kCancel};
}

// Enter and Space: Cancel when it has the focus, OK from an option or from OK.
Outcome Leave(Dialog& dialog) {
  return Outcome::Finish(dialog.focus() == kCancel ? kCancel : kOk);
}

}  // namespace

ScreenLinesChoice ChooseScreenLines(Program& program) {
  constexpr int kLeft = 16;
  toolbox::ScopedWindow window(
      program.ui,
      DialogWindow(program, 3, 3, kLeft, kLeft + kInsideWidth - 1, "Screen Lines", true));

  Dialog dialog(program.ui, *window);
  int current = 1;
  for (size_t i = 0; i < kLineCounts.size(); ++i) {
    const int id = static_cast<int>(i) + 1;
    if (kLineCounts[i] == program.settings.screenLines) current = id;
    dialog.AddOptionButton(id, 2, kOptionColumns[i], std::to_string(kLineCounts[i]) + " lines",
                           kOptionGroup);
  }
  dialog.Select(current);
  dialog.SetFocus(current);
  dialog.AddRule(4);
  dialog.AddPushButton(kOk, 6, kButtonGap + 1, "OK");
  dialog.AddPushButton(kCancel, 6, 2 * kButtonGap + 8, "Cancel");

  toolbox::KeyTable table;
  table.keys[console::kEscape] = [](Dialog&) { return Outcome::Finish(kCancel); };
  table.keys[console::kEnter] = Leave;
  table.keys[console::kSpace] = Leave;
  table.keys[console::kDown] = [](Dialog& d) { return MoveSelection(d, 1); };
  table.keys[console::kRight] = [](Dialog& d) { return MoveSelection(d, 1); };
  table.keys[console::kUp] = [](Dialog& d) { return MoveSelection(d, -1); };
  table.keys[console::kLeft] = [](Dialog& d) { return MoveSelection(d, -1); };
  toolbox::BindFocusCycle(table, TabCycle);
  table.closedResult = kCancel;
  // Clicks keep the standard reactions: an option is selected, a button leaves with itself.

  const int result = dialog.Run(table);
  ScreenLinesChoice choice;
  choice.ok = result == kOk;
  choice.lines = kLineCounts[static_cast<size_t>(dialog.SelectedIn(kOptionGroup) - 1)];
  return choice;
}

void ChangeScreenLines(Program& program) {
  for (;;) {
    const ScreenLinesChoice choice = ChooseScreenLines(program);
    if (!choice.ok) return;
    if (ProbeScreenLines(program, choice.lines) == 0) {
      program.settings.screenLines = static_cast<int16_t>(choice.lines);
      return;
    }
    ShowAlert(program, "Your equipment does not support the requested display size");
  }
}

}  // namespace kestra::shell
