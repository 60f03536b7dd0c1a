// The transaction form: the one dialog through which a transaction is typed or edited. It edits
// the date, description, amount, price and shares of the program's transaction record buffer;
// status word and sequence number are left to the caller. It checks only the date: the kind of a
// transaction follows from which numbers the user filled in, and an empty number is stored as 0.
//
// Window: inside rows lines/2 - 6 to lines/2 + 7, columns 6 to 75 (14 by 70), single frame,
// movable, the title centred on the top frame line. Inside it:
//
//   row  3   "Date:" (col 2)     field 1 at col 9, 8 characters   box rows 2-4, cols 8-18
//            "Description:" (20) field 2 at col 34, 9 characters  box rows 2-4, cols 33-44
//   row  6   "Amount:" (col 2)   field 3 at col 11, 11 characters box rows 5-7, cols 10-23
//            "Price:" (col 25)   field 4 at col 33, 11 characters box rows 5-7, cols 32-45
//            "Shares:" (col 47)  field 5 at col 56, 11 characters box rows 5-7, cols 55-68
//   rows 8-10  the help text of the focused field, wrapped at word boundaries
//   row 11   a rule joined to the frame
//   row 13   < OK >  < Cancel >  and, when changing, < Delete >, evenly spaced
//
// Keys:
//   Enter              the focused button; OK from an edit field
//   Esc                Cancel
//   Tab / Shift+Tab    field 1 > 2 > 3 > 4 > 5 > OK > Cancel (> Delete) > field 1, and back
//   arrows on a button the next button, round (in a field: Left/Right edit, Up/Down nothing)
//   Space on a button  that button
//   PgUp / PgDn        when changing only: as OK, with the result 18 / 19
//   click              a button ends the form with it; a field takes the focus
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/program.h"
#include "toolbox/dialog.h"

namespace kestra::transaction_entry {

// Results of the form, shared with the other forms of the program.
enum FormResult : int {
  kFormOk = 1,
  kFormCancel = 2,
  kFormDelete = 3,
  kFormPageUp = 18,
  kFormPageDown = 19
};

// The help text shown while field n (1-5) has the focus.
inline constexpr std::array<std::string_view, 5> kFieldHelp = {
    "Input the date of the transaction in the form 'MMDDYYYY'.",
    "Input the description (9 characters, insert 'split' for share splits).",
    "If this is a purchase, sale, cash dividend, or service charge, input the amount, else leave "
    "blank.  Precede sales and dividends with '-'.",
    "If this is a purchase, reinvestment, sale, share price update, or split, input the new share "
    "price, else leave blank.",
    "For a reinvestment of distribution or sale, input the # of shares acquired or sold.  For a "
    "split, input the new share balance.  For internal svc fee, input a negative # of shares.  "
    "Round to thousandths.",
};

// The form with its window, which may outlive one run: after OK, Delete, Page Up or Page Down
// the window stays open for the caller to reuse or close.
class TransactionForm {
 public:
  explicit TransactionForm(shell::Program& program) : program_(program) {}
  TransactionForm(const TransactionForm&) = delete;
  TransactionForm& operator=(const TransactionForm&) = delete;

  // Runs the form and returns a FormResult.
  //   windowOpen false: a new window with its labels, boxes and buttons. True: the window of the
  //     previous run, unchanged.
  //   changeMode true: a Delete button, the fields start from the record buffer, and Page Up and
  //     Page Down end the form. False: OK and Cancel, the fields start empty.
  //   Both true (the user declined a deletion): the fields keep what was typed and the focus
  //     stays on Delete.
  // OK, Page Up and Page Down store the fields in the buffer once the date is valid ("Invalid
  // date" otherwise, and the form goes on as typed); Cancel stores nothing and closes the
  // window; Delete stores nothing.
  int Run(bool windowOpen, bool changeMode, std::string_view title);

  bool IsOpen() const;
  void Close();

 private:
  // A number field's starting text as the field holds it (cut to its 11 characters) and the
  // stored number it stands for.
  struct ShownNumber {
    std::string text;
    double value = 0;
  };

  void Build(bool changeMode);
  bool StoreFields();
  double FieldValue(int field) const;

  shell::Program& program_;
  int windowId_ = 0;
  bool changeMode_ = false;
  std::unique_ptr<toolbox::Dialog> dialog_;
  // Amount, price and shares as a change started; empty when adding.
  std::array<std::optional<ShownNumber>, 3> shownNumbers_;
};

}  // namespace kestra::transaction_entry
