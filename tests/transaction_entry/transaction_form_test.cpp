/*
 * Drives the transaction form through the headless console. Key presses and screen checks
 * (console.Then) are queued first and replayed while form.Run reads its input, so each test queues
 * everything before it calls Run. The fixture seeds the session's transaction buffer, which change
 * mode shows and every mode writes back to. FocusShown, HelpShown and FieldShown read focus, help
 * text and field contents off the shown screen by fixed positions. The tests cover the focus
 * order, the keys and clicks that end the form, date checking and how numbers are read and stored.
 */
#include "transaction_entry/transaction_form.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/golden.h"
#include "console/keys.h"
#include "transactions_fixture.h"

namespace kestra::transaction_entry {
namespace {

using namespace kestra::console;

// On the 25-line screen the form's inside is rows 6-19, columns 6-75: inside row r is screen
// row r + 5 and inside column c screen column c + 5.
constexpr int kButtonRow = 18;
// Screen rows 13-15 are inside rows 8-10, where each focus shows its help.
constexpr int kFirstHelpRow = 13;

// Columns are 1-based and inclusive, so a field spans last - first + 1 screen columns.
struct FieldPlace {
  const char* name;
  int row;
  int first;  // screen columns of the shown part
  int last;
};
// The date field's shown part runs from column 14 to column 22, nine columns in all.
constexpr FieldPlace kFields[] = {{"date", 8, 14, 22},
                                  {"description", 8, 39, 48},
                                  {"amount", 11, 16, 27},
                                  {"price", 11, 38, 49},
                                  {"shares", 11, 61, 72}};

// The help rows each focus shows (rows 8-10 inside the window).
const std::map<std::string, std::vector<std::string>> kHelpShown = {
    {"date", {"Input the date of the transaction in the form 'MMDDYYYY'."}},
    {"description", {"Input the description (9 characters, insert 'split' for share splits)."}},
    {"amount",
     {"If this is a purchase, sale, cash dividend, or service charge, input",
      "the amount, else leave blank.  Precede sales and dividends with '-'."}},
    {"price",
     {"If this is a purchase, reinvestment, sale, share price update, or",
      "split, input the new share price, else leave blank."}},
    {"shares",
     {"For a reinvestment of distribution or sale, input the # of shares",
      "acquired or sold.  For a split, input the new share balance.  For",
      "internal svc fee, input a negative # of shares.  Round to thousandths."}},
    {"OK", {}},
    {"Cancel", {}},
    {"Delete", {}},
};

// Adds to the transactions fixture a form bound to the program, plus helpers that read the form's
// state back from the screen.
class TransactionFormTest : public TransactionsTest {
 protected:
  TransactionFormTest() {
    // Change mode shows this record: 1 March 1996 as 3011996. Sequence number 7 lets tests check
    // that the form leaves it alone.
    program.session.transaction = Transaction(19960301, 7, "Old", 0, 0.5, 12.345);
  }

  // The focused field (by the cursor) or button (by its highlight) as shown.
  static std::string FocusShown(const Screen& shown) {
    // While a field has the focus the cursor sits in it; a button's focus is shown only by its
    // highlight.
    if (shown.cursorVisible()) {
      for (const FieldPlace& f : kFields) {
        if (shown.cursorRow() == f.row && shown.cursorColumn() >= f.first &&
            shown.cursorColumn() <= f.last) {
          return f.name;
        }
      }
      return "cursor outside the fields";
    }
    // A button counts as focused when its label's first letter has the highlight attribute. For "<
    // OK >" found at index 20, column 21 holds '<' and column at + 3 = 23 holds 'O'.
    const std::string row = shown.RowText(shown.visiblePage(), kButtonRow);
    const Attribute highlight = MakeAttribute(15, 7);
    for (const std::string label : {"OK", "Cancel", "Delete"}) {
      const size_t at = row.find("< " + label + " >");
      if (at != std::string::npos &&
          shown.At(shown.visiblePage(), kButtonRow, static_cast<int>(at) + 3).attribute ==
              highlight) {
        return label;
      }
    }
    return "nothing";
  }
  // The non-blank help rows inside the window.
  static std::vector<std::string> HelpShown(const Screen& shown) {
    std::vector<std::string> rows;
    for (int row = kFirstHelpRow; row < kFirstHelpRow + 3; ++row) {
      // Index 5 with length 70 is screen columns 6-75, the window's inside.
      std::string text = shown.RowText(shown.visiblePage(), row).substr(5, 70);
      // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
      // is erased and then skipped.
      text.erase(text.find_last_not_of(' ') + 1);
      if (!text.empty()) rows.push_back(text);
    }
    return rows;
  }
  static std::string FieldShown(const Screen& shown, const char* name) {
    for (const FieldPlace& f : kFields) {
      if (std::string(name) == f.name) {
        // f.first - 1 turns the 1-based column into a string index.
        std::string text = shown.RowText(shown.visiblePage(), f.row)
                               .substr(static_cast<size_t>(f.first - 1),
                                       static_cast<size_t>(f.last - f.first + 1));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
      }
    }
    return "no such field";
  }
  void ExpectFocus(const std::string& expected) {
    console.Then([expected](const Screen& shown) { EXPECT_EQ(FocusShown(shown), expected); });
  }

  // Declared after the fixture's program, which it is built on.
  TransactionForm form{program};
};

// Escape is queued after the capture, so the golden image shows the form as it first opens.
TEST_F(TransactionFormTest, AddingFormLayoutGolden) {
  console.Capture().Press(kEscape);
  // The second argument selects change mode. The first is true only where a window left open by an
  // earlier Run is used again, as further down.
  EXPECT_EQ(form.Run(false, false, "Add Transactions"), kFormCancel);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(testing::MatchesGolden("transactions/form_add.txt", console.captures()[0]));
}

TEST_F(TransactionFormTest, ChangingFormStartsFromTheRecordBuffer) {
  // 1 March 1996 shows as 3011996, a price of 0.5 as .5 and a zero amount as 0.
  console.Capture().Press(kEscape);
  EXPECT_EQ(form.Run(false, true, "Change a Record"), kFormCancel);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(testing::MatchesGolden("transactions/form_change.txt", console.captures()[0]));
  const Screen& shown = console.shown();
  EXPECT_EQ(FieldShown(shown, "date"), "3011996");
  EXPECT_EQ(FieldShown(shown, "description"), "Old");
  EXPECT_EQ(FieldShown(shown, "amount"), "0");
  EXPECT_EQ(FieldShown(shown, "price"), ".5");
  EXPECT_EQ(FieldShown(shown, "shares"), "12.345");
}

// Each stop list starts and ends on the date field, so the focus wraps round. Change mode adds
// Delete after Cancel.
TEST_F(TransactionFormTest, TabAndShiftTabGoRoundFieldsAndButtonsShowingEachFieldsHelp) {
  struct Case {
    bool changeMode;
    int key;
    std::vector<std::string> stops;
  };
  const Case cases[] = {
      {false, kTab, {"date", "description", "amount", "price", "shares", "OK", "Cancel", "date"}},
      {false,
       kShiftTab,
       {"date", "Cancel", "OK", "shares", "price", "amount", "description", "date"}},
      {true,
       kTab,
       {"date", "description", "amount", "price", "shares", "OK", "Cancel", "Delete", "date"}},
      {true,
       kShiftTab,
       {"date", "Delete", "Cancel", "OK", "shares", "price", "amount", "description", "date"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "change mode " << c.changeMode << ", key " << c.key);
    std::vector<std::string> focus;
    std::vector<std::vector<std::string>> help;
    // There is one screen check per stop and a key press between stops but none after the last: n
    // stops take n - 1 presses.
    for (size_t i = 0; i < c.stops.size(); ++i) {
      // The lambda captures focus and help by reference; they stay alive because the checks run
      // inside form.Run, before the loop body ends.
      console.Then([&](const Screen& shown) {
        focus.push_back(FocusShown(shown));
        help.push_back(HelpShown(shown));
      });
      if (i + 1 < c.stops.size()) console.Press(c.key);
    }
    console.Press(kEscape);
    EXPECT_EQ(form.Run(false, c.changeMode, "Form"), kFormCancel);
    EXPECT_EQ(focus, c.stops);
    ASSERT_EQ(help.size(), c.stops.size());
    for (size_t i = 0; i < c.stops.size(); ++i) {
      EXPECT_EQ(help[i], kHelpShown.at(c.stops[i])) << "at " << c.stops[i];
    }
  }
}

// Up and Down in the date field change neither the text nor the cursor.
TEST_F(TransactionFormTest, ArrowsMoveRoundTheButtonsAndDoNothingUpOrDownInAField) {
  console.Press(kUp).Press(kDown);
  ExpectFocus("date");
  console.Then([](const Screen& shown) {
    EXPECT_EQ(FieldShown(shown, "date"), "3011996");
    // Seven digits typed from column 14 leave the cursor at column 21.
    EXPECT_EQ(shown.cursorColumn(), 21);  // still after the last digit
  });
  // Five Tabs from the date field reach OK.
  for (int i = 0; i < 5; ++i) console.Press(kTab);
  // Each arrow is pressed from the button the previous one reached, starting on OK.
  for (const auto& [arrow, next] : std::vector<std::pair<int, std::string>>{
           {kRight, "Cancel"}, {kDown, "Delete"}, {kUp, "OK"}, {kLeft, "Cancel"}}) {
    console.Press(arrow);
    ExpectFocus(next);
  }
  console.Press(kSpace);  // on Cancel
  EXPECT_EQ(form.Run(false, true, "Form"), kFormCancel);
}

// Each case records which Run result it expects and whether the form writes its fields to the
// buffer.
TEST_F(TransactionFormTest, KeysAndClicksThatEndTheForm) {
  struct Case {
    const char* name;
    bool changeMode;
    std::function<void(HeadlessConsole&)> keys;
    int result;
    bool stored;
  };
  // Gives the add form a valid date, since an invalid one keeps the form from ending with OK.
  const auto typeDate = [](HeadlessConsole& c) -> HeadlessConsole& { return c.Type("1011995"); };
  const auto editDescription = [](HeadlessConsole& c) -> HeadlessConsole& {
    return c.Press(kTab).Type("X");
  };
  // From the date field, five Tabs reach OK and six reach Cancel. The clicks at columns 26, 52 and
  // 60 of the button row hit OK, Cancel and Delete.
  const auto tabs = [](HeadlessConsole& c, int n) -> HeadlessConsole& {
    for (int i = 0; i < n; ++i) c.Press(kTab);
    return c;
  };
  const Case cases[] = {
      {"Enter in a field is OK", false, [&](auto& c) { typeDate(c).Press(kEnter); }, kFormOk, true},
      {"Enter on OK", false, [&](auto& c) { tabs(typeDate(c), 5).Press(kEnter); }, kFormOk, true},
      {"Enter on Cancel", false, [&](auto& c) { tabs(typeDate(c), 6).Press(kEnter); }, kFormCancel,
       false},
      {"Space on OK", false, [&](auto& c) { tabs(typeDate(c), 5).Press(kSpace); }, kFormOk, true},
      {"Esc", false, [&](auto& c) { typeDate(c).Press(kEscape); }, kFormCancel, false},
      {"PgUp and PgDn mean nothing when adding", false,
       [&](auto& c) { typeDate(c).Press(kPageUp).Press(kPageDown).Press(kEnter); }, kFormOk, true},
      {"click on OK", false, [&](auto& c) { typeDate(c).Click(kButtonRow, 26); }, kFormOk, true},
      {"click on Cancel", false, [&](auto& c) { typeDate(c).Click(kButtonRow, 52); }, kFormCancel,
       false},
      {"PgUp when changing", true, [&](auto& c) { editDescription(c).Press(kPageUp); }, kFormPageUp,
       true},
      {"PgDn when changing", true, [&](auto& c) { editDescription(c).Press(kPageDown); },
       kFormPageDown, true},
      {"Enter on Delete", true,
       [&](auto& c) { editDescription(c).Press(kShiftTab).Press(kShiftTab).Press(kEnter); },
       kFormDelete, false},
      {"Space on Delete", true,
       [&](auto& c) { editDescription(c).Press(kShiftTab).Press(kShiftTab).Press(kSpace); },
       kFormDelete, false},
      {"click on Delete", true, [&](auto& c) { editDescription(c).Click(kButtonRow, 60); },
       kFormDelete, false},
      {"Esc when changing", true, [&](auto& c) { editDescription(c).Press(kEscape); }, kFormCancel,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy of the buffer, used to compare with afterwards and to restore it for the next case.
    const records::TransactionRecord before = program.session.transaction;
    c.keys(console);
    EXPECT_EQ(form.Run(false, c.changeMode, "Form"), c.result);
    // Cancel closes the window; every other ending leaves it to the caller.
    EXPECT_EQ(form.IsOpen(), c.result != kFormCancel);
    EXPECT_EQ(ui.windows().count(), c.result != kFormCancel ? 1u : 0u);
    const records::TransactionRecord& after = program.session.transaction;
    if (!c.stored) {
      EXPECT_EQ(after.date, before.date);
      EXPECT_EQ(after.description, before.description);
    } else if (c.changeMode) {
      // "Old" with "X" typed after it is padded to nine characters; the date is kept from the
      // seeded record.
      EXPECT_EQ(after.description, "OldX     ");
      EXPECT_EQ(after.date, 19960301);
    } else {
      EXPECT_EQ(after.date, 19950101);
    }
    // Closing and restoring give every case a fresh window and the same starting record.
    form.Close();
    program.session.transaction = before;
  }
}

// Dates are typed month, day and year (MMDDYYYY), with a one-digit month allowed, and are stored
// as YYYYMMDD. For example, "12311995" becomes 19951231.
TEST_F(TransactionFormTest, TypedDatesAreCheckedAndStoredYearFirst) {
  struct Case {
    std::string typed;
    std::optional<int32_t> stored;  // empty: "Invalid date"
  };
  const Case cases[] = {
      {"1011995", 19950101},     {"01011995", 19950101},     {"12311995", 19951231},
      {"2291996", 19960229},     {"1 011995", 19950101},     {"2291995", std::nullopt},
      {"", std::nullopt},        {"13011995", std::nullopt}, {"0011995", std::nullopt},
      {"2301996", std::nullopt}, {"-1011995", std::nullopt}, {"abc", std::nullopt},
      {"9e99", std::nullopt},  // too large for any date
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    // A value no valid date can take, so a rejected date shows up as an unchanged 1.
    program.session.transaction.date = 1;
    console.Type(c.typed).Press(kEnter);
    if (c.stored) {
      EXPECT_EQ(form.Run(false, false, "Form"), kFormOk);
      EXPECT_EQ(program.session.transaction.date, *c.stored);
    } else {
      // The message, then the form again on the date field as typed; Esc still cancels.
      console.Then([](const Screen& shown) { EXPECT_TRUE(Shows(shown, "Invalid date")); });
      // Enter dismisses the message; the form then comes back with the date as typed.
      console.Press(kEnter);
      ExpectFocus("date");
      console.Then([&c](const Screen& shown) { EXPECT_EQ(FieldShown(shown, "date"), c.typed); });
      console.Press(kEscape);
      EXPECT_EQ(form.Run(false, false, "Form"), kFormCancel);
      EXPECT_EQ(program.session.transaction.date, 1);
    }
    form.Close();
  }
}

// Shows that "1 000" is read as 1000, "abc" as 0 and "-1.5x" as -1.5.
TEST_F(TransactionFormTest, DescriptionIsPaddedAndNumbersAreReadFromTheirLeadingPart) {
  // A value the form never writes, so it must stay 0.
  program.session.transaction.status = 0;  // status and sequence number are the caller's
  console.Type("1011995").Press(kTab).Type("Buy").Press(kTab).Type("1 000").Press(kTab);
  console.Type("abc").Press(kTab).Type("-1.5x").Press(kEnter);
  EXPECT_EQ(form.Run(false, false, "Form"), kFormOk);
  const records::TransactionRecord& t = program.session.transaction;
  EXPECT_EQ(t.description, "Buy      ");
  EXPECT_EQ(t.amount, 1000);
  EXPECT_EQ(t.price, 0);
  EXPECT_EQ(t.shares, -1.5);
  EXPECT_EQ(t.status, 0);
  // The fixture's sequence number, untouched by the form.
  EXPECT_EQ(t.sequence, 7);

  // Nine characters are stored as typed; the field takes no tenth.
  console.Type("1011995").Press(kTab).Type("1234567890").Press(kEnter);
  // Reuses the window that is still open; typing a tenth description character has no effect.
  EXPECT_EQ(form.Run(true, false, "Form"), kFormOk);
  EXPECT_EQ(t.description, "123456789");
  EXPECT_EQ(t.amount, 0);  // the reused window starts with empty fields
}

TEST_F(TransactionFormTest, NumbersLeftAsTheyStartedKeepEveryDigitOfTheRecord) {
  // The amount's text is longer than its field's 11 characters; the shares' shows fewer digits
  // than the double holds.
  const double amount = 1234567.891234, price = 0.1 + 0.2, shares = 100.0 / 3.0;
  program.session.transaction = Transaction(19960301, 7, "Sale", amount, price, shares);
  // The amount field shows only the first 11 characters of the number's text.
  console.Then([](const Screen& shown) { EXPECT_EQ(FieldShown(shown, "amount"), "1234567.891"); });
  console.Press(kEnter);
  EXPECT_EQ(form.Run(false, true, "Change a Record"), kFormOk);
  // Fields left unedited give back the record's exact doubles instead of reparsing the shown text.
  EXPECT_EQ(program.session.transaction.amount, amount);
  EXPECT_EQ(program.session.transaction.price, price);
  EXPECT_EQ(program.session.transaction.shares, shares);

  // An edited field is read as it now stands.
  program.session.transaction = Transaction(19960301, 7, "Sale", amount, price, shares);
  // Two Tabs reach the amount, and Home then Delete remove its leading '1'. The field now reads
  // "234567.891", which loses the digits the field never showed.
  console.Press(kTab).Press(kTab).Press(kHome).Press(kDelete).Press(kEnter);
  EXPECT_EQ(form.Run(false, true, "Change a Record"), kFormOk);
  EXPECT_EQ(program.session.transaction.amount, 234567.891);
  // The shares were not edited, so they keep their exact value.
  EXPECT_EQ(program.session.transaction.shares, shares);
}

TEST_F(TransactionFormTest, AfterADeclinedDeletionTheFieldsKeepWhatWasTypedAndDeleteHasTheFocus) {
  // Tab reaches the description, and three Backspaces remove "Old" before "New" is typed.
  console.Press(kTab).Press(kBackspace).Press(kBackspace).Press(kBackspace).Type("New");
  // Two Shift+Tabs go from the description to the date field and then round to Delete.
  console.Press(kShiftTab).Press(kShiftTab).Press(kEnter);
  // Delete returns without closing the window; the caller decides what happens next.
  EXPECT_EQ(form.Run(false, true, "Change a Record"), kFormDelete);

  ExpectFocus("Delete");
  console.Then([](const Screen& shown) { EXPECT_EQ(FieldShown(shown, "description"), "New"); });
  // From Delete, Tab wraps to the date field and then to the description, where Enter means OK.
  console.Press(kTab).Press(kTab).Press(kEnter);  // round to the description: OK
  // Resumes in the same window, so the typed "New" is still in its field.
  EXPECT_EQ(form.Run(true, true, "Change a Record"), kFormOk);
  EXPECT_EQ(program.session.transaction.description, "New      ");
  // OK also leaves the window open for the caller.
  EXPECT_EQ(ui.windows().count(), 1u);
}

// Row 11, column 40 lies inside the price field's columns 38-49.
TEST_F(TransactionFormTest, AClickInAFieldGivesItTheFocus) {
  console.Type("1011995").Click(11, 40);
  ExpectFocus("price");
  console.Type("7").Press(kEnter);
  EXPECT_EQ(form.Run(false, false, "Form"), kFormOk);
  EXPECT_EQ(program.session.transaction.price, 7);
}

}  // namespace
}  // namespace kestra::transaction_entry
