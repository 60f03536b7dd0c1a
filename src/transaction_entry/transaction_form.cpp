#include "transaction_entry/transaction_form.h"

#include <string>
#include <vector>

#include "console/keys.h"
#include "shell/messages.h"
#include "toolbox/alert.h"
#include "values/dates.h"
#include "values/number_reading.h"
#include "values/number_text.h"
#include "values/rounding.h"
#include "values/text.h"

namespace kestra::transaction_entry {
namespace {

using console::kDown;
using console::kEnter;
using console::kEscape;
using console::kLeft;
using console::kPageDown;
using console::kPageUp;
using console::kRight;
using console::kSpace;
using console::kUp;
using toolbox::Dialog;
using toolbox::Outcome;

// Buttons carry their results as ids, so the button that ends the form is drawn pressed.
enum Control : int {
  kOkButton = kFormOk,
  kCancelButton = kFormCancel,
  kDeleteButton = kFormDelete,
  kDateField = 11,
  kDescriptionField,
  kAmountField,
  kPriceField,
  kSharesField
};

constexpr int kHelpRow = 8;
constexpr int kHelpRows = 3;
constexpr int kButtonRow = 13;

bool IsButton(int id) {
  return id == kOkButton || id == kCancelButton || id == kDeleteButton;
}

bool IsField(int id) {
  return id >= kDateField && id <= kSharesField;
}

// A number as the fields show it: plain text without the sign position (.5, -25, 0).
std::string FieldNumber(double x) {
  return values::WrittenNumber(x, values::Precision::kDouble);
}

// Blanks over the help rows, then the focused field's help wrapped at word boundaries.
void ShowHelp(Dialog& d) {
  toolbox::Window& window = d.window();
  const std::string blanks(static_cast<size_t>(window.width()), ' ');
  for (int row = kHelpRow; row < kHelpRow + kHelpRows; ++row) window.Put(row, 1, blanks);
  if (!IsField(d.focus())) return;
  const std::string_view help = kFieldHelp[static_cast<size_t>(d.focus() - kDateField)];
  int row = kHelpRow;
  for (const std::string& line : values::WrapWords(help, window.width())) {
    window.Put(row++, 1, line);
  }
}

toolbox::KeyTable FormKeys(bool changeMode) {
  toolbox::FocusCycle cycle = {kDateField,   kDescriptionField, kAmountField, kPriceField,
                               kSharesField, kOkButton,         kCancelButton};
  toolbox::FocusCycle buttons = {kOkButton, kCancelButton};
  if (changeMode) {
    cycle.Add(kDeleteButton);
    buttons.Add(kDeleteButton);
  }

  toolbox::KeyTable table;
  table.keys[kEnter] = [](Dialog& d) {
    return Outcome::Finish(IsButton(d.focus()) ? d.focus() : kOkButton);
  };
  table.keys[kEscape] = [](Dialog&) { return Outcome::Finish(kCancelButton); };
  toolbox::BindFocusCycle(table, cycle);
  for (const int arrow : {kUp, kDown, kLeft, kRight}) {
    table.keys[arrow] = [buttons](Dialog& d) {
      if (!IsButton(d.focus())) return Outcome::Pass();
      d.SetFocus(buttons.Next(d.focus()));
      return Outcome::Continue();
    };
  }
  table.keys[kSpace] = [](Dialog& d) {
    return IsButton(d.focus()) ? Outcome::Finish(d.focus()) : Outcome::Pass();
  };
  table.keys[kPageUp] = [changeMode](Dialog&) {
    return changeMode ? Outcome::Finish(kFormPageUp) : Outcome::Continue();
  };
  table.keys[kPageDown] = [changeMode](Dialog&) {
    return changeMode ? Outcome::Finish(kFormPageDown) : Outcome::Continue();
  };
  // Clicks: the standard reactions (a button ends the form, a field takes the focus).
  table.beforeWait = ShowHelp;
  table.closedResult = kCancelButton;
  return table;
}

}  // namespace

bool TransactionForm::IsOpen() const {
  return windowId_ != 0 && program_.ui.windows().IsOpen(windowId_);
}

void TransactionForm::Close() {
  dialog_.reset();
  if (windowId_ != 0) program_.ui.windows().Close(windowId_);
  windowId_ = 0;
}

void TransactionForm::Build(bool changeMode) {
  toolbox::Window& window = *program_.ui.windows().Find(windowId_);
  dialog_ = std::make_unique<Dialog>(program_.ui, window);
  changeMode_ = changeMode;
  Dialog& d = *dialog_;

  const records::TransactionRecord& t = program_.session.transaction;
  const auto start = [changeMode](std::string text) { return changeMode ? text : std::string(); };

  d.AddLabel(3, 2, "Date:");
  d.AddBox(2, 8, 4, 18);
  d.AddEditField(kDateField, 3, 9, 9, 8, start(std::to_string(values::SwapDateForm(t.date))));
  d.AddLabel(3, 20, "Description:");
  d.AddBox(2, 33, 4, 44);
  d.AddEditField(kDescriptionField, 3, 34, 10, 9, start(values::TrimRight(t.description)));
  d.AddLabel(6, 2, "Amount:");
  d.AddBox(5, 10, 7, 23);
  d.AddEditField(kAmountField, 6, 11, 12, 11, start(FieldNumber(t.amount)));
  d.AddLabel(6, 25, "Price:");
  d.AddBox(5, 32, 7, 45);
  d.AddEditField(kPriceField, 6, 33, 12, 11, start(FieldNumber(t.price)));
  d.AddLabel(6, 47, "Shares:");
  d.AddBox(5, 55, 7, 68);
  d.AddEditField(kSharesField, 6, 56, 12, 11, start(FieldNumber(t.shares)));
  d.AddRule(11);
  const std::array<double, 3> stored = {t.amount, t.price, t.shares};
  for (size_t i = 0; i < stored.size(); ++i) {
    shownNumbers_[i].reset();
    if (changeMode) {
      shownNumbers_[i] = ShownNumber{d.Text(kAmountField + static_cast<int>(i)), stored[i]};
    }
  }

  std::vector<std::string> labels = {"OK", "Cancel"};
  if (changeMode) labels.emplace_back("Delete");
  const std::vector<int> columns = toolbox::EvenButtonColumns(window.width(), labels);
  for (size_t i = 0; i < labels.size(); ++i) {
    d.AddPushButton(kOkButton + static_cast<int>(i), kButtonRow, columns[i], labels[i]);
  }
  d.SetFocus(kDateField);
}

bool TransactionForm::StoreFields() {
  Dialog& d = *dialog_;
  // The typed date read as a number and rounded to a whole one; one too large for a date is as
  // invalid as any other.
  const std::optional<int32_t> date =
      values::ToInt32(values::RoundToWhole(values::ReadNumber(d.Text(kDateField))));
  if (!date || !values::ValidDate(*date)) return false;

  records::TransactionRecord& t = program_.session.transaction;
  t.date = values::SwapDateForm(*date);
  t.description = d.Text(kDescriptionField);
  t.description.resize(records::kTransactionDescriptionLength, ' ');
  t.amount = FieldValue(kAmountField);
  t.price = FieldValue(kPriceField);
  t.shares = FieldValue(kSharesField);
  return true;
}

// A field left as it started keeps the stored number: its text may be cut to the field's 11
// characters or show fewer digits than the number has, and reading it back would change a
// record the user did not touch.
double TransactionForm::FieldValue(int field) const {
  const std::string text = dialog_->Text(field);
  const std::optional<ShownNumber>& shown =
      shownNumbers_[static_cast<size_t>(field - kAmountField)];
  if (shown && text == shown->text) return shown->value;
  return values::ReadNumber(text);
}

int TransactionForm::Run(bool windowOpen, bool changeMode, std::string_view title) {
  const bool reuseWindow = windowOpen && IsOpen() && dialog_ != nullptr;
  if (!reuseWindow) {
    Close();
    windowId_ =
        program_.ui.OpenWindow(shell::DialogWindow(program_, 6, 7, 6, 75, std::string(title), true))
            .id();
  }
  if (reuseWindow && changeMode && changeMode_) {
    dialog_->SetFocus(kDeleteButton);  // back from a declined deletion, everything as typed
  } else {
    Build(changeMode);
  }

  const toolbox::KeyTable keys = FormKeys(changeMode_);
  for (;;) {
    const int result = dialog_->Run(keys);
    if (result == kFormCancel) {
      Close();
      return kFormCancel;
    }
    if (result == kFormDelete) return kFormDelete;
    if (StoreFields()) return result;
    shell::ShowAlert(program_, "Invalid date");
    dialog_->SetFocus(kDateField);
  }
}

}  // namespace kestra::transaction_entry
