/*
 * Builds and runs the modal dialog of an Analysis report's questions: option buttons, edit fields
 * for typed answers, an optional prices check box, then OK and Cancel. The buttons and the box
 * have fixed ids; the typed fields and the choices take consecutive ids after them, so the first
 * choice's id moves with the number of typed questions. LayOut places the controls and returns the
 * row under its last rule. AskAnalysisQuestions sizes the window to match, runs it with the key
 * table from Keys, and copies the answers back only on OK.
 */
#include "analysis_commands/analysis_dialog.h"

#include <algorithm>

#include "console/keys.h"
#include "shell/messages.h"
#include "toolbox/dialog.h"
#include "toolbox/ui.h"

namespace kestra::analysis_commands {

namespace {

using toolbox::Dialog;
using toolbox::Outcome;

constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kPricesBox = 3;
constexpr int kFirstTyped = 4;  // then the typed answers, then the choices
// Every option button joins this group, so selecting one clears the others.
constexpr int kChoiceGroup = 1;
// The window's left and right columns, which also bound the width of an edit field.
constexpr int kLeft = 19;
constexpr int kRight = 61;
// With two typed questions the choices take ids 6 onwards.
int FirstChoice(const AnalysisQuestions& questions) {
  return kFirstTyped + static_cast<int>(questions.typed.size());
}

bool IsChoice(const AnalysisQuestions& questions, int id) {
  return id >= FirstChoice(questions) &&
         id < FirstChoice(questions) + static_cast<int>(questions.choices.size());
}

// The controls in the order Tab takes the focus round them: the choices by the selected
// button, the answers, the box, OK and Cancel.
std::vector<int> Cycle(const AnalysisQuestions& questions, const Dialog& dialog) {
  std::vector<int> cycle;
  // Only the selected button is in the cycle, so Tab jumps over the whole group of choices.
  if (!questions.choices.empty()) cycle.push_back(dialog.SelectedIn(kChoiceGroup));
  for (size_t i = 0; i < questions.typed.size(); ++i) {
    cycle.push_back(kFirstTyped + static_cast<int>(i));
  }
  if (questions.offerPrices) cycle.push_back(kPricesBox);
  cycle.push_back(kOk);
  cycle.push_back(kCancel);
  return cycle;
}

// Tab and Shift+Tab go round the groups; the arrows go round the choices (selecting the one
// they land on) and elsewhere as Tab does.
Outcome Move(Dialog& dialog, const AnalysisQuestions& questions, int step, bool arrow) {
  const int focus = dialog.focus();
  if (arrow && IsChoice(questions, focus)) {
    const int count = static_cast<int>(questions.choices.size());
    const int first = FirstChoice(questions);
    // Adding count keeps the left operand non-negative for step -1: with four choices from 6, Up
    // on 6 gives (0 - 1 + 4) % 4 + 6 = 9, wrapping to the last.
    const int next = (focus - first + step + count) % count + first;
    dialog.Select(next);
    dialog.SetFocus(next);
    return Outcome::Continue();
  }
  // The cycle is rebuilt on each move because the selected button may have changed since the last
  // one.
  dialog.SetFocus(dialog.NextInCycle(Cycle(questions, dialog), step));
  return Outcome::Continue();
}

toolbox::KeyTable Keys(const AnalysisQuestions& questions) {
  toolbox::KeyTable table;
  table.keys[console::kEscape] = [](Dialog&) { return Outcome::Finish(kCancel); };
  table.keys[console::kEnter] = [](Dialog& d) {
    // Enter on any control but Cancel, even on a field, accepts the dialog.
    return Outcome::Finish(d.focus() == kCancel ? kCancel : kOk);
  };
  table.keys[console::kSpace] = [](Dialog& d) {
    if (d.focus() == kPricesBox) {
      d.SetChecked(kPricesBox, !d.IsChecked(kPricesBox));
      return Outcome::Continue();
    }
    // Space presses whichever button has the focus; on other controls the key is passed on.
    if (d.focus() == kOk || d.focus() == kCancel) return Outcome::Finish(d.focus());
    return Outcome::Pass();
  };
  // Tab and Shift+Tab, then Down and Up: each key with its step.
  const std::pair<int, int> moves[] = {{console::kTab, 1}, {console::kShiftTab, -1}};
  for (const std::pair<int, int>& move : moves) {
    const int step = move.second;
    // Each handler holds a reference to questions, so the table may be used only while questions
    // lives, as it is for the Run call.
    table.keys[move.first] = [&questions, step](Dialog& d) {
      return Move(d, questions, step, false);
    };
  }
  const std::pair<int, int> arrows[] = {{console::kDown, 1}, {console::kUp, -1}};
  for (const std::pair<int, int>& arrow : arrows) {
    const int step = arrow.second;
    table.keys[arrow.first] = [&questions, step](Dialog& d) {
      return Move(d, questions, step, true);
    };
  }
  // Closing the window counts as Cancel.
  table.closedResult = kCancel;
  return table;
}

// Places the controls; the row of the rule above the buttons.
int LayOut(Dialog& dialog, const AnalysisQuestions& questions) {
  // Controls start on row 2, leaving row 1 blank.
  int row = 2;
  for (size_t i = 0; i < questions.choices.size(); ++i) {
    const int choice = static_cast<int>(i);
    dialog.AddOptionButton(FirstChoice(questions) + choice, row++, 3, questions.choices[i],
                           kChoiceGroup, choice == questions.chosen);
  }
  if (!questions.choices.empty()) dialog.AddRule(row++);
  for (size_t i = 0; i < questions.typed.size(); ++i) {
    const TypedQuestion& typed = questions.typed[i];
    dialog.AddLabel(row, 3, typed.label);
    // The field starts one column after its label: "Year:" puts it at column 9.
    const int column = 4 + static_cast<int>(typed.label.size());
    dialog.AddEditField(kFirstTyped + static_cast<int>(i), row++, column,
                        std::min(typed.maxLength, kRight - kLeft - column - 1), typed.maxLength,
                        typed.answer);
  }
  if (questions.offerPrices) {
    dialog.AddCheckBox(kPricesBox, row++, 3, "Ask today's prices", questions.askPrices);
  }
  // The second rule appears only when some typed answer or the box was placed.
  if (!questions.typed.empty() || questions.offerPrices) dialog.AddRule(row++);
  return row;
}

}  // namespace

bool AskAnalysisQuestions(shell::Program& program, AnalysisQuestions& questions) {
  // A blank row above and below, the choices and their rule, the typed answers, the box, their
  // rule, a blank row and the buttons.
  const int answers = static_cast<int>(questions.typed.size()) + (questions.offerPrices ? 1 : 0);
  const int choices = static_cast<int>(questions.choices.size());
  // Four choices and one typed answer without the box give 1 + 5 + 1 + 1 + 3 = 11 rows.
  const int rows = 1 + (choices > 0 ? choices + 1 : 0) + answers + (answers > 0 ? 1 : 0) + 3;
  program.ui.SetPalette(shell::WindowPalette(program.settings.colors));
  toolbox::WindowSpec spec;
  spec.top = std::max(2, program.settings.screenLines / 2 - rows / 2);
  spec.bottom = spec.top + rows - 1;
  spec.left = kLeft;
  spec.right = kRight;
  spec.title = questions.title;
  spec.movable = true;
  toolbox::ScopedWindow window(program.ui, spec);
  Dialog dialog(program.ui, *window);
  const int buttonRow = LayOut(dialog, questions) + 1;
  const std::vector<int> columns = toolbox::EvenButtonColumns(window->width(), {"OK", "Cancel"});
  dialog.AddPushButton(kOk, buttonRow, columns[0], "OK");
  dialog.AddPushButton(kCancel, buttonRow, columns[1], "Cancel");
  // The focus starts on the selected choice, or, with no choices, on the first answer, then the
  // box, then OK.
  dialog.SetFocus(Cycle(questions, dialog).front());
  // Any other result, Esc or a closed window included, leaves questions as offered.
  if (dialog.Run(Keys(questions)) != kOk) return false;

  // A selection of 0 is taken as none, and chosen then keeps its offered value.
  if (const int selected = dialog.SelectedIn(kChoiceGroup); selected != 0) {
    questions.chosen = selected - FirstChoice(questions);
  }
  for (size_t i = 0; i < questions.typed.size(); ++i) {
    questions.typed[i].answer = dialog.Text(kFirstTyped + static_cast<int>(i));
  }
  if (questions.offerPrices) questions.askPrices = dialog.IsChecked(kPricesBox);
  return true;
}

}  // namespace kestra::analysis_commands
