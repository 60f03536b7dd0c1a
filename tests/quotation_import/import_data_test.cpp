/*
 * Drives the Import Data command through a headless console. Keys and clicks are queued first,
 * then consumed when ImportData or a dialog's Run reads input. Afterwards the tests check the
 * dialogs' results, the investment files written and what ImportSettings keeps. The fixture's
 * index lists the investments fund, xyz_fund and old, and the main screen is drawn before each
 * test. ImportDialog collects the source name and three check boxes, and BlockDialog asks where
 * each block of the download goes. Both are exercised key by key and through whole imports,
 * including refused names, skipped and cancelled blocks, and a source that ends inside a block.
 */
#include "quotation_import/import_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/golden.h"
#include "console/keys.h"
#include "file_commands/store_command_fixture.h"
#include "quotation_import/import_dialogs.h"
#include "records/record_layouts.h"
#include "shell/main_screen.h"

namespace kestra::quotation_import {
namespace {

using console::HeadlessConsole;
using namespace console;  // key codes

// Builds the stored bytes of one transaction, so an expected investment file can be written as a
// header followed by these records.
std::string Record(int32_t date, int16_t sequence, std::string_view description, double amount,
                   double price, double shares) {
  records::TransactionRecord t;
  t.date = date;
  t.sequence = sequence;
  t.description = std::string(description);
  t.amount = amount;
  t.price = price;
  t.shares = shares;
  return file_commands::StoreCommandTest::Bytes(records::EncodeTransactionRecord(t));
}

// On the 25-line screen the Import Data dialog's inside is rows 7-21, columns 21-59: the source
// field on row 9 from column 36, the boxes on rows 14-16 from column 27, OK at row 20, column
// 28 and Cancel at column 42. The block dialog's inside is rows 9-17, columns 20-60: the target
// field on row 12 from column 36, OK, Skip and Cancel on row 16 at columns 24, 35 and 48.
class ImportDataTest : public file_commands::StoreCommandTest {
 protected:
  // The index holds three investments, and the main screen is drawn so each command starts from
  // the state it expects.
  void SetUp() override {
    StartWithIndex(Header(62) + Entry("fund", "Growth") + Entry("xyz_fund", "XYZ") +
                   Entry("old", "Not converted"));
    shell::RedrawMainScreen(program);
  }
  // Each press removes one character from the focused field. Tests pass at least the length of the
  // text they need to clear.
  void Backspaces(int n) {
    for (int i = 0; i < n; ++i) console.Press(kBackspace);
  }
  // Queues a check that runs when the console reaches this point in the scripted input, not when
  // ExpectWindows is called. The shown screen is printed if the count differs.
  void ExpectWindows(size_t count) {
    console.Then([this, count](const Screen& shown) {
      EXPECT_EQ(program.ui.windows().count(), count) << ShownText(shown);
    });
  }

  // Carried from one ImportData call to the next, so tests can check what a finished command
  // keeps.
  ImportSettings settings;
};

// Has no blank lines, unlike the engine tests' download. FUND holds one sale, and CANCELLED is the
// block the scripts cancel with Escape.
const std::string kDownload =
    "Quotes downloaded 01/05/96\r\n"
    "1,a preamble line that would open a block\r\n"
    "\"CompuServe\",\"Data Retrieval for 01/05/96\"\r\n"
    "3,XYZ FUND\r\n"
    "951231,12.5,0,0\r\n"
    "960105,10,1000,0\r\n"
    "960220,11,-550,0\r\n"
    "2,SKIPPED\r\n"
    "960101,1,0,0\r\n"
    "960102,1,0,0\r\n"
    "0,ABC\r\n"
    "Any other line\r\n"
    "1,FUND\r\n"
    "960220,11,0,-50\r\n"
    "1,CANCELLED\r\n"
    "960301,1,0,0\r\n";

TEST_F(ImportDataTest, TheQuestionAndBothDialogsGolden) {
  dir.Write("quotes.txt", kDownload);
  // Enter answers the first question, the typed name and Enter accept the import dialog, and
  // Escape cancels the first block. A Capture before each key keeps the screen that key answers.
  console.Capture().Press(kEnter);
  console.Capture().Type("quotes.txt").Press(kEnter);
  console.Capture().Press(kEscape);
  ImportData(program, settings);
  ASSERT_EQ(console.captures().size(), 3u);
  EXPECT_TRUE(testing::MatchesGolden("import/first_question.txt", console.captures()[0]));
  EXPECT_TRUE(testing::MatchesGolden("import/import_dialog.txt", console.captures()[1]));
  EXPECT_TRUE(testing::MatchesGolden("import/block_dialog.txt", console.captures()[2]));
}

TEST_F(ImportDataTest, ImportDialogKeys) {
  struct Case {
    const char* name;
    std::function<void(HeadlessConsole&)> script;
    int result;
    std::string text;
    bool cis, duplicates, deleteSource;
  };
  // Presses key n times. Down and Right step focus forwards like Tab, while Up and Left step
  // backwards.
  const auto tabs = [](HeadlessConsole& c, int n, int key = kTab) {
    for (int i = 0; i < n; ++i) c.Press(key);
  };
  // Focus order in the import dialog is source field, box 1, box 2, box 3, OK, Cancel, then the
  // field again. Box 1 starts checked and the other two unchecked.
  const Case cases[] = {
      {"Esc", [](HeadlessConsole& c) { c.Press(kEscape); }, kImportCancel, "", true, false, false},
      {"input ends", [](HeadlessConsole&) {}, kImportCancel, "", true, false, false},
      {"Enter in the field", [](HeadlessConsole& c) { c.Type("a b.txt").Press(kEnter); }, kImportOk,
       "a b.txt", true, false, false},
      {"Tab, Space flips box 1, Enter is OK",
       [](HeadlessConsole& c) { c.Press(kTab).Press(kSpace).Press(kEnter); }, kImportOk, "", false,
       false, false},
      {"Down twice to box 2",
       [&](HeadlessConsole& c) {
         // Two Down presses from the field land on box 2.
         tabs(c, 2, kDown);
         c.Press(kSpace).Press(kEnter);
       },
       kImportOk, "", true, true, false},
      {"Right three times to box 3",
       [&](HeadlessConsole& c) {
         tabs(c, 3, kRight);
         c.Press(kSpace).Press(kEnter);
       },
       kImportOk, "", true, false, true},
      {"Space on OK",
       [&](HeadlessConsole& c) {
         // Four steps reach OK, where Space acts like Enter.
         tabs(c, 4);
         c.Press(kSpace);
       },
       kImportOk, "", true, false, false},
      {"Enter on Cancel",
       [&](HeadlessConsole& c) {
         // Five steps reach Cancel.
         tabs(c, 5);
         c.Press(kEnter);
       },
       kImportCancel, "", true, false, false},
      {"Tab round to the field",
       [&](HeadlessConsole& c) {
         // Six steps go all the way round to the field.
         tabs(c, 6);
         c.Type("x").Press(kEnter);
       },
       kImportOk, "x", true, false, false},
      {"Shift+Tab from the field to Cancel",
       [](HeadlessConsole& c) { c.Press(kShiftTab).Press(kEnter); }, kImportCancel, "", true, false,
       false},
      {"Up twice to OK",
       [&](HeadlessConsole& c) {
         // Going backwards from the field, focus passes Cancel and then reaches OK.
         tabs(c, 2, kUp);
         c.Press(kEnter);
       },
       kImportOk, "", true, false, false},
      {"Left to box 3 backwards",
       [&](HeadlessConsole& c) {
         // Three steps backwards pass Cancel and OK and reach box 3.
         tabs(c, 3, kLeft);
         c.Press(kSpace).Press(kEnter);
       },
       kImportOk, "", true, false, true},
      {"a click flips box 3", [](HeadlessConsole& c) { c.Click(16, 28); }, kImportCancel, "", true,
       false, true},
      {"a click gives box 2 the focus, where Space flips it back",
       [](HeadlessConsole& c) { c.Click(15, 28).Press(kSpace); }, kImportCancel, "", true, false,
       false},
      {"a click on OK", [](HeadlessConsole& c) { c.Click(20, 29); }, kImportOk, "", true, false,
       false},
      {"a click on Cancel", [](HeadlessConsole& c) { c.Click(20, 43); }, kImportCancel, "", true,
       false, false},
      {"a click in the field gives it the focus",
       [](HeadlessConsole& c) { c.Press(kTab).Click(9, 37).Type("y").Press(kEnter); }, kImportOk,
       "y", true, false, false},
  };
  // A box flipped by a click keeps its state even when the dialog is then cancelled, as the click
  // cases show.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportDialog dialog(program, settings);
    c.script(console);
    // Queued after every script. When the script already closed the dialog, this key is left
    // unread and drained below.
    console.Press(kEscape);  // ends a case whose script left the dialog running
    EXPECT_EQ(dialog.Run(), c.result);
    EXPECT_EQ(dialog.SourceText(), c.text);
    EXPECT_EQ(dialog.IsChecked(kCisBox), c.cis);
    EXPECT_EQ(dialog.IsChecked(kDuplicatesBox), c.duplicates);
    EXPECT_EQ(dialog.IsChecked(kDeleteBox), c.deleteSource);
    // Leftover queued input is then drained, so the next case starts on an empty queue.
    EXPECT_EQ(program.ui.windows().count(), 1u);  // open until the dialog goes away
    while (console.pending() > 0) (void)display.WaitEvent();
  }
  // Each dialog's window closed when that dialog was destroyed at the end of its iteration.
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

TEST_F(ImportDataTest, BlockDialogKeys) {
  struct Case {
    const char* name;
    std::function<void(HeadlessConsole&)> script;
    int result;
    std::string text;
  };
  // Turns a key list into a script that presses the keys in order.
  const auto keys = [](std::vector<int> list) {
    return [list](HeadlessConsole& c) {
      for (const int key : list) c.Press(key);
    };
  };
  // Focus order in the block dialog is target field, OK, Skip, Cancel, then the field. The field
  // starts with the symbol, its blank turned into an underscore.
  const Case cases[] = {
      {"Enter in the field is OK", keys({kEnter}), kBlockOk, "XYZ_FUND"},
      {"Esc", keys({kEscape}), kBlockCancel, "XYZ_FUND"},
      {"input ends", keys({}), kBlockCancel, "XYZ_FUND"},
      {"Tab twice to Skip", keys({kTab, kTab, kEnter}), kBlockSkip, "XYZ_FUND"},
      {"Down twice, Space on Skip", keys({kDown, kDown, kSpace}), kBlockSkip, "XYZ_FUND"},
      {"Right three times to Cancel", keys({kRight, kRight, kRight, kEnter}), kBlockCancel,
       "XYZ_FUND"},
      {"Shift+Tab from the field to Cancel", keys({kShiftTab, kEnter}), kBlockCancel, "XYZ_FUND"},
      {"Up and Left backwards", keys({kUp, kLeft, kLeft, kSpace}), kBlockOk, "XYZ_FUND"},
      {"Tab round to the field", keys({kTab, kTab, kTab, kTab, kBackspace, 'X', kEnter}), kBlockOk,
       "XYZ_FUNX"},
      {"a click on Skip", [](HeadlessConsole& c) { c.Click(16, 36); }, kBlockSkip, "XYZ_FUND"},
      {"a click on OK", [](HeadlessConsole& c) { c.Press(kTab).Press(kTab).Click(16, 25); },
       kBlockOk, "XYZ_FUND"},
      {"a click on Cancel", [](HeadlessConsole& c) { c.Click(16, 49); }, kBlockCancel, "XYZ_FUND"},
      {"a click in the field",
       [](HeadlessConsole& c) { c.Press(kTab).Click(12, 37).Press(kEnter); }, kBlockOk, "XYZ_FUND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockDialog dialog(program, "XYZ FUND");
    c.script(console);
    // No Escape is added here: a script that stops short ends as kBlockCancel once input runs out.
    EXPECT_EQ(dialog.Run(), c.result);
    EXPECT_EQ(dialog.TargetText(), c.text);
    while (console.pending() > 0) (void)display.WaitEvent();
  }
  // The offered name holds at most 8 characters.
  BlockDialog dialog(program, "LONG SYMBOL NAME");
  // LONG SYMBOL NAME becomes LONG_SYMBOL_NAME and is cut to its first eight characters.
  EXPECT_EQ(dialog.TargetText(), "LONG_SYM");
}

TEST_F(ImportDataTest, CancellingTheFirstQuestionLeavesTheOpenInvestmentOpen) {
  OpenAsCurrent("fund", "Growth");
  const std::string before = Dump();
  // Escape, or Tab to Cancel followed by Enter, both decline the first question.
  for (const int key : {kEscape, kTab}) {
    console.Press(key);
    if (key == kTab) console.Press(kEnter);  // Cancel chosen
    ImportData(program, settings);
    // Declining before the dialog keeps the current investment open and changes nothing stored.
    EXPECT_TRUE(program.session.investment.has_value());
    EXPECT_EQ(Dump(), before);
  }
}

TEST_F(ImportDataTest, RefusedSourceNamesShowTheirMessageAndTheDialogAgain) {
  OpenAsCurrent("fund", "Growth");
  console.Press(kEnter);
  // Tab moves to box 1, Space unchecks it, and Shift+Tab returns focus to the field.
  console.Press(kTab).Press(kSpace).Press(kShiftTab);  // box 1 unchecked in the dialog
  // Blank names, and any name with a .dat extension in any letter case, are refused as illegal.
  for (const char* name : {"", "   ", "fund.dat", "x.DaT", ".dat"}) {
    console.Type(name).Press(kEnter);
    ExpectShown("Illegal pathname");
    console.Press(kEnter);
    ExpectShown(std::string("\xB3") + name);  // the field still holds the name as typed
    // Eight backspaces clear the longest name tried, fund.dat.
    Backspaces(8);
  }
  // A legal name for a file that does not exist gives a different message, with the trailing
  // blanks dropped.
  console.Type("missing.txt  ").Press(kEnter);
  ExpectShown("Can't access missing.txt");
  console.Press(kEnter);
  // After the message is dismissed, only the import dialog is open.
  ExpectWindows(1);
  console.Press(kEscape);
  ImportData(program, settings);

  EXPECT_EQ(console.pending(), 0u);
  EXPECT_EQ(settings.sourceName, "missing.txt");  // kept, trailing blanks removed
  EXPECT_TRUE(settings.cisMqdata);  // the boxes are kept only when a source was opened
  EXPECT_FALSE(program.session.investment.has_value());  // closed all the same
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

TEST_F(ImportDataTest, AWholeDownloadWithASkippedAndACancelledBlock) {
  dir.Write("quotes.txt", kDownload);
  OpenAsCurrent("fund", "Growth");
  console.Press(kEnter);
  // Up from the field goes backwards through Cancel and OK to box 3, where Space checks deleting
  // the source.
  console.Type("quotes.txt").Press(kUp).Press(kUp).Press(kUp).Press(kSpace);  // delete source
  // Enter with focus on a box accepts the dialog.
  console.Press(kEnter);
  console.Press(kEnter);                          // XYZ FUND to XYZ_FUND
  console.Press(kTab).Press(kTab).Press(kEnter);  // SKIPPED skipped
  ExpectShown("Symbol: FUND");
  console.Press(kEnter);  // FUND
  ExpectShown("Symbol: CANCELLED");
  ExpectWindows(2);  // the import dialog and the block's
  console.Press(kEscape);
  // All the queued keys are read during this one call.
  ImportData(program, settings);

  EXPECT_EQ(console.pending(), 0u);
  // XYZ FUND's three lines become a price, a purchase and a sale of 50 shares. SKIPPED wrote no
  // file.
  EXPECT_EQ(dir.Read("XYZ_FUND.dat"), Header(41) + Record(19951231, 0, "Price imp", 0, 12.5, 0) +
                                          Record(19960105, 0, "Purch imp", 1000, 10, 0) +
                                          Record(19960220, 0, "Sale imp.", -550, 11, 50));
  EXPECT_EQ(dir.Read("FUND.dat"), Header(41) + Record(19960220, 0, "Sale imp.", -550, 11, 50));
  EXPECT_TRUE(dir.Has("quotes.txt"));  // cancelled: kept although deleting was asked for
  EXPECT_TRUE(settings.deleteSource);
  EXPECT_FALSE(program.session.investment.has_value());
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

TEST_F(ImportDataTest, ImportingTwiceWithDuplicatesRefusedStoresNothingTheSecondTime) {
  dir.Write("quotes.txt", "Data Retrieval\r\n2,FUND\r\n960105,10,1000,0\r\n960106,10,0,0\r\n");
  // Enter answers the question, the typed name and Enter accept the dialog, and the last Enter
  // stores FUND's block.
  console.Press(kEnter).Type("quotes.txt").Press(kEnter).Press(kEnter);
  ImportData(program, settings);
  // The last screen shown: the block dialog, "Working..." gone once its records were read.
  EXPECT_EQ(ShownText(console.shown()).find("Working..."), std::string::npos);
  EXPECT_NE(ShownText(console.shown()).find("Symbol: FUND"), std::string::npos);
  const std::string stored = Header(41) + Record(19960105, 0, "Purch imp", 1000, 10, 0) +
                             Record(19960106, 0, "Price imp", 0, 10, 0);
  EXPECT_EQ(dir.Read("FUND.dat"), stored);

  // The dialog offers the last source again.
  console.Press(kEnter).Press(kEnter).Press(kEnter);
  // The three Enters answer the question, the dialog with the offered name and the block. Both
  // records match ones already stored, and duplicates are refused by default, so the file is
  // unchanged.
  ImportData(program, settings);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_EQ(dir.Read("FUND.dat"), stored);
}

TEST_F(ImportDataTest, TheSourceIsDeletedOnlyAfterAllOfItWasRead) {
  // Set before the call, so the dialog opens with box 3 already checked.
  settings.deleteSource = true;
  dir.Write("quotes.txt", "Data Retrieval\r\n1,FUND\r\n960105,10,1000,0\r\n");
  console.Press(kEnter).Type("quotes.txt").Press(kEnter).Press(kEnter);
  ImportData(program, settings);
  // The whole source was read, so it was deleted.
  EXPECT_FALSE(dir.Has("quotes.txt"));

  // Cut short inside a block: what was read is stored, the user told, the source kept.
  dir.Write("short.txt", "Data Retrieval\r\n3,FUND\r\n960107,10,1000,0\r\n");
  console.Press(kEnter);
  // The dialog offers quotes.txt again, and ten backspaces clear its ten characters.
  Backspaces(10);
  console.Type("short.txt").Press(kEnter).Press(kEnter);
  // FUND declares three lines, but the file ends after one.
  ExpectShown("The file short.txt ends inside the block of FUND.  It was not deleted.");
  console.Press(kEnter);
  ImportData(program, settings);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_TRUE(dir.Has("short.txt"));
  EXPECT_EQ(dir.Read("FUND.dat"), Header(41) + Record(19960105, 0, "Purch imp", 1000, 10, 0) +
                                      Record(19960107, 0, "Purch imp", 1000, 10, 0));
}

TEST_F(ImportDataTest, ARefusedTargetIsExplainedAndTheBlockDialogShownAgain) {
  // A file whose header has another format; the import must leave it untouched.
  const std::string oldFile = Header(41, -1, 4);
  dir.Write("OLD.dat", oldFile);
  dir.Write("quotes.txt", "Data Retrieval\r\n1,NOSUCH\r\n960105,10,1000,0\r\n");
  // The block dialog offers NOSUCH, which the index does not list.
  console.Press(kEnter).Type("quotes.txt").Press(kEnter);
  console.Press(kEnter);
  ExpectShown("Illegal pathname");
  console.Press(kEnter);
  ExpectShown("\xB3NOSUCH");  // as typed
  // Clears the six letters of NOSUCH.
  Backspaces(6);
  // old is in the index, but its file has the other format.
  console.Type("old").Press(kEnter);
  ExpectShown("The file OLD.dat is the wrong format.");
  console.Press(kEnter);
  // The refusal leads back to the block dialog, still over the import dialog.
  ExpectWindows(2);
  // Three backspaces clear old.
  Backspaces(3);
  // kestra names the index itself, and it is refused like an unknown name.
  console.Type("kestra").Press(kEnter);
  ExpectShown("Illegal pathname");
  console.Press(kEnter);
  Backspaces(6);
  // Lowercase Fund is accepted, and the record goes to FUND.dat.
  console.Type("Fund").Press(kEnter);
  ImportData(program, settings);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_EQ(dir.Read("OLD.dat"), oldFile);
  EXPECT_EQ(dir.Read("FUND.dat"), Header(41) + Record(19960105, 0, "Purch imp", 1000, 10, 0));
}

}  // namespace
}  // namespace kestra::quotation_import
