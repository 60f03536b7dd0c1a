/*
 * Builds the import's two dialogs on the toolbox Dialog. Each constructor lays out its items in a
 * ScopedWindow. Each Run builds a key table and runs the dialog until a button ends it, then
 * returns that button's item number. Both dialogs share CycleKeys, which binds the focus cycle,
 * Enter, Space and Esc; ImportDialog then puts its own Space in place so that check boxes can be
 * flipped.
 */
#include "quotation_import/import_dialogs.h"

#include <vector>

#include "console/keys.h"
#include "engine/quotation_lines.h"
#include "records/record_layouts.h"
#include "shell/messages.h"

namespace kestra::quotation_import {

namespace {

using namespace kestra::console;  // key codes
using toolbox::Dialog;
using toolbox::Outcome;

// Kept above the block buttons 1-3, so the field's number never matches a returned button.
constexpr int kTargetField = 10;
constexpr int kSourceLength = 64;

bool OnButton(const Dialog& dialog) {
  return dialog.KindOf(dialog.focus()) == toolbox::ControlKind::kPushButton;
}

// The keys both dialogs share: the focus cycle, Enter, Space on a button, Esc.
toolbox::KeyTable CycleKeys(const toolbox::FocusCycle& cycle, int ok, int cancel) {
  toolbox::KeyTable table;
  table.keys[kEscape] = [cancel](Dialog&) { return Outcome::Finish(cancel); };
  // Enter on a focused button chooses that button, and anywhere else it chooses OK. Example: with
  // the focus on Cancel, Enter returns Cancel; with it in the field, Enter returns OK.
  table.keys[kEnter] = [ok](Dialog& d) { return Outcome::Finish(OnButton(d) ? d.focus() : ok); };
  table.keys[kSpace] = [](Dialog& d) {
    // Pass lets a focused field take the space as typed text.
    return OnButton(d) ? Outcome::Finish(d.focus()) : Outcome::Pass();
  };
  // The cursor keys go round as Tab and Shift+Tab do.
  toolbox::BindFocusCycle(table, cycle);
  // These lines must follow BindFocusCycle, because they copy the Tab and Shift+Tab handlers it
  // has just bound.
  for (const int key : {kDown, kRight}) table.keys[key] = table.keys[kTab];
  for (const int key : {kUp, kLeft}) table.keys[key] = table.keys[kShiftTab];
  // Closing the window counts as Cancel.
  table.closedResult = cancel;
  return table;
}

void AddButtons(Dialog& dialog, int row, int insideWidth, const std::vector<std::string>& labels) {
  const std::vector<int> columns = toolbox::EvenButtonColumns(insideWidth, labels);
  for (size_t i = 0; i < labels.size(); ++i) {
    // Buttons are numbered from 1 upwards in label order, which the BlockDialogButton values rely
    // on.
    dialog.AddPushButton(static_cast<int>(i) + 1, row, columns[i], labels[i]);
  }
}

}  // namespace

ImportDialog::ImportDialog(shell::Program& program, const ImportSettings& settings)
    : window_(program.ui, shell::DialogWindow(program, 5, 9, 21, 59, "Import Data", true)),
      dialog_(program.ui, *window_) {
  dialog_.AddLabel(3, 2, "Source File:");
  dialog_.AddBox(2, 15, 4, 38);
  // The field shows 22 columns and starts with the last accepted source name.
  dialog_.AddEditField(kSourceField, 3, 16, 22, kSourceLength, settings.sourceName);
  dialog_.AddRule(5);
  dialog_.AddLabel(6, 16, "Optional:");
  dialog_.AddCheckBox(kCisBox, 8, 7, "Source is CIS Mqdata", settings.cisMqdata);
  dialog_.AddCheckBox(kDuplicatesBox, 9, 7, "Allow Duplicate records", settings.allowDuplicates);
  dialog_.AddCheckBox(kDeleteBox, 10, 7, "Delete source file", settings.deleteSource);
  dialog_.AddRule(12);
  // OK and Cancel are items 4 and 5: placed as buttons 1 and 2 would be, numbered after the boxes.
  const std::vector<int> columns = toolbox::EvenButtonColumns(window_->width(), {"OK", "Cancel"});
  dialog_.AddPushButton(kImportOk, 14, columns[0], "OK");
  dialog_.AddPushButton(kImportCancel, 14, columns[1], "Cancel");
  dialog_.SetFocus(kSourceField);
}

int ImportDialog::Run() {
  toolbox::KeyTable table =
      CycleKeys({kSourceField, kCisBox, kDuplicatesBox, kDeleteBox, kImportOk, kImportCancel},
                kImportOk, kImportCancel);
  // This replaces the shared Space after CycleKeys. A focused check box flips and the dialog goes
  // on; on a button Space chooses it, and anywhere else the key passes on.
  table.keys[kSpace] = [](Dialog& d) {
    if (d.KindOf(d.focus()) == toolbox::ControlKind::kCheckBox) {
      d.SetChecked(d.focus(), !d.IsChecked(d.focus()));
      return Outcome::Continue();
    }
    return OnButton(d) ? Outcome::Finish(d.focus()) : Outcome::Pass();
  };
  return dialog_.Run(table);
}

BlockDialog::BlockDialog(shell::Program& program, std::string_view symbol)
    : window_(program.ui, shell::DialogWindow(program, 3, 5, 20, 60, "", false)),
      dialog_(program.ui, *window_) {
  dialog_.AddLabel(2, 3, "Symbol: " + std::string(symbol));
  dialog_.AddLabel(4, 3, "Target file:");
  dialog_.AddBox(3, 16, 5, 26);
  // The field shows 9 columns, holds up to records::kNameLength characters and starts with the
  // name OfferedTargetName makes from the symbol.
  dialog_.AddEditField(kTargetField, 4, 17, 9, records::kNameLength,
                       engine::OfferedTargetName(symbol));
  dialog_.AddRule(6);
  AddButtons(dialog_, 8, window_->width(), {"OK", "Skip", "Cancel"});
  dialog_.SetFocus(kTargetField);
}

int BlockDialog::Run() {
  // The key table is built anew on each Run, while the dialog's items and typed text carry over
  // between runs.
  return dialog_.Run(
      CycleKeys({kTargetField, kBlockOk, kBlockSkip, kBlockCancel}, kBlockOk, kBlockCancel));
}

std::string BlockDialog::TargetText() const {
  // The text is returned as typed, untrimmed.
  return dialog_.Text(kTargetField);
}

}  // namespace kestra::quotation_import
