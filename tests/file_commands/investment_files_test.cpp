/*
 * Tests the Open and Change investment commands and their description dialog by driving a headless
 * console. Each test queues keys, clicks, screen captures and console.Then checks first, then
 * calls OpenInvestmentCommand, ChangeInvestmentsCommand or FileDescriptionDialog, which take the
 * queued input in order. The checks then look at the bytes of kestra.dat, the files on disk, the
 * session's current investment and the count of open windows. A console.pending() of zero after a
 * command shows it read every queued key, so the script and the dialogs it passed through match.
 */
#include "file_commands/investment_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "console/golden.h"
#include "console/keys.h"
#include "file_commands/program_tables.h"
#include "platform/faulty_files.h"
#include "shell/main_screen.h"
#include "store_command_fixture.h"

namespace kestra::file_commands {
namespace {

using console::HeadlessConsole;
using namespace console;  // key codes

// The index of three investments, in records 2 to 4 (BETA, ALPHA, GAMMA: not in name order).
std::string ThreeInvestments() {
  // Header(62) is record 1, the header, and each Entry adds one 62-byte record, so BETA, ALPHA and
  // GAMMA are records 2, 3 and 4 in that order, while lists show them in name order.
  return StoreCommandTest::Header(62) + StoreCommandTest::Entry("beta", "Bonds") +
         StoreCommandTest::Entry("alpha", "Stocks") + StoreCommandTest::Entry("gamma", "Gold");
}

// Both helpers only queue a check; it runs when the console reaches that point in the script, so
// they must be called between the keys they fall between.
class InvestmentFilesTest : public StoreCommandTest {
 protected:
  // The dialog's window sits at rows 7 to 18 and columns 6 to 75 of a 25-line screen; a name
  // shown as plain text starts at row 9, column 21.
  void ExpectDialogFor(const std::string& name) {
    // A column counted from 1 is index 20 here. The trailing blank makes "BETA" fail against a
    // longer name such as "BETAX", and two windows mean the dialog is open over the list.
    console.Then([this, name](const Screen& shown) {
      EXPECT_EQ(shown.RowText(0, 9).substr(20, name.size() + 1), name + " ") << ShownText(shown);
      EXPECT_EQ(program.ui.windows().count(), 2u);  // the list and the dialog
    });
  }
  // The blanks around the title match the window's title bar rather than a word inside a line. One
  // window means the dialog has closed and only the list is left.
  void ExpectList(const std::string& title) {
    console.Then([this, title](const Screen& shown) {
      EXPECT_NE(ShownText(shown).find(" " + title + " "), std::string::npos) << ShownText(shown);
      EXPECT_EQ(program.ui.windows().count(), 1u) << ShownText(shown);
    });
  }
};

// A typed name is reduced to its name key and looked up in the index as File/Open and
// File/Change look it up.
TEST_F(InvestmentFilesTest, TypedNamesAreReducedToTheirKeyAndReservedBlankAndIllegalOnesRefused) {
  // The index table is loaded before the lookups, as the commands load it.
  StartWithIndex(ThreeInvestments());
  ASSERT_TRUE(LoadIndexTable(program).ok());
  // The key is the name reduced to 8 characters: upper case, any extension dropped, blank-padded
  // or cut. "alphabetical" cuts to "ALPHABET", which is not "ALPHA   ", so it is not found. Names
  // that reduce to blanks, the reserved name with or without an extension, slashes, backslashes,
  // colons and control characters are refused, while an inner blank as in "my fund" is allowed.
  const struct {
    std::string typed;
    engine::Problem problem;  // kInIndex: found
    std::string key;
  } cases[] = {
      {"alpha", engine::Problem::kInIndex, "ALPHA   "},
      {"Beta.xyz", engine::Problem::kInIndex, "BETA    "},
      {"GAMMA", engine::Problem::kInIndex, "GAMMA   "},
      {"delta", engine::Problem::kNotInIndex, "DELTA   "},
      {"alphabetical", engine::Problem::kNotInIndex, "ALPHABET"},
      {"kestra", engine::Problem::kIllegalName, "KESTRA  "},
      {"Kestra.dat", engine::Problem::kIllegalName, "KESTRA  "},
      {"", engine::Problem::kIllegalName, "        "},
      {"   ", engine::Problem::kIllegalName, "        "},
      {".dat", engine::Problem::kIllegalName, "        "},
      {"../up", engine::Problem::kIllegalName, "        "},
      {"a/b", engine::Problem::kIllegalName, "A/B     "},
      {"/etc", engine::Problem::kIllegalName, "/ETC    "},
      {"x\\y", engine::Problem::kIllegalName, "X\\Y     "},
      {"c:fund", engine::Problem::kIllegalName, "C:FUND  "},
      {"tab\tname", engine::Problem::kIllegalName, "TAB\tNAME"},
      {std::string("nul\0x", 5), engine::Problem::kIllegalName, std::string("NUL\0X   ", 8)},
      {"del\x7f", engine::Problem::kIllegalName, "DEL\x7f    "},
      {"my fund", engine::Problem::kNotInIndex, "MY FUND "},
  };
  // A found name must carry the index's key; for any other case the failure must name the problem
  // and the reduced key, even when the name is illegal.
  for (const auto& c : cases) {
    const auto found = program.session.directory->Find(c.typed);
    if (c.problem == engine::Problem::kInIndex) {
      ASSERT_TRUE(found.ok()) << "typed \"" << c.typed << "\"";
      EXPECT_EQ(found->name, c.key) << "typed \"" << c.typed << "\"";
    } else {
      ASSERT_FALSE(found.ok()) << "typed \"" << c.typed << "\"";
      EXPECT_EQ(found.failure().problem, c.problem) << "typed \"" << c.typed << "\"";
      EXPECT_EQ(found.failure().file, c.key) << "typed \"" << c.typed << "\"";
    }
  }
}

// Without Delete the name is typed into a field; with it the name is shown as text and Enter only
// accepts, so the name stays "BETA".
TEST_F(InvestmentFilesTest, DescriptionDialogLayoutsGolden) {
  shell::RedrawMainScreen(program);
  FileDescriptionWindow window;
  std::string name;
  std::string description;
  // Capture comes before Enter so the golden screen shows the filled-in dialog as it stood before
  // it was accepted.
  console.Type("fund1").Press(kTab).Type("Growth").Capture().Press(kEnter);
  EXPECT_EQ(FileDescriptionDialog(program, window, false, "Open a New File", name, description),
            kFileOk);
  EXPECT_TRUE(testing::MatchesGolden("store/new_file_dialog.txt", console.captures().at(0)));
  EXPECT_EQ(name, "fund1");
  EXPECT_EQ(description, "Growth");
  // FileDescriptionDialog leaves its window open on OK, so it is closed here before the second
  // dialog is drawn.
  EXPECT_TRUE(window.IsOpen(program));  // the caller closes it
  window.Close(program);

  FileDescriptionWindow change;
  name = "BETA";
  description = "Bonds";
  // The second dialog's capture is captures()[1] because the first one is still kept at index 0.
  console.Capture().Press(kEnter);
  EXPECT_EQ(FileDescriptionDialog(program, change, true, "Change a File", name, description),
            kFileOk);
  EXPECT_TRUE(testing::MatchesGolden("store/change_file_dialog.txt", console.captures().at(1)));
  EXPECT_EQ(name, "BETA");
}

// Focus order without Delete, as the cases trace it: name, description, OK, Cancel, then round to
// the name again. With Delete the order from the description runs OK, Cancel, Delete.
TEST_F(InvestmentFilesTest, DescriptionDialogKeys) {
  // Without Delete the focus starts in the name field; with it (and a name shown as text) in
  // the description. Buttons: OK at screen column 24, Cancel at 49 (row 17).
  struct Case {
    const char* name;
    bool withDelete;
    std::function<void(HeadlessConsole&)> script;
    // One of kFileOk, kFileCancel, kFileDelete, kFilePageUp or kFilePageDown.
    int result;
    // The name expected after OK in the dialog without Delete.
    std::string typedName;
  };
  // An empty script, "input ends", gives Cancel just as Esc does.
  const Case cases[] = {
      {"Esc", false, [](HeadlessConsole& c) { c.Press(kEscape); }, kFileCancel, ""},
      {"input ends", false, [](HeadlessConsole&) {}, kFileCancel, ""},
      {"Enter in the name field", false, [](HeadlessConsole& c) { c.Type("a").Press(kEnter); },
       kFileOk, "a"},
      {"a blank in a field is typed", false,
       [](HeadlessConsole& c) { c.Type("a b").Press(kEnter); }, kFileOk, "a b"},
      {"Tab to OK", false, [](HeadlessConsole& c) { c.Press(kTab).Press(kTab).Press(kEnter); },
       kFileOk, ""},
      {"Tab to Cancel", false,
       [](HeadlessConsole& c) { c.Press(kTab).Press(kTab).Press(kTab).Press(kEnter); }, kFileCancel,
       ""},
      {"Tab round to the name", false,
       [](HeadlessConsole& c) {
         // Four Tabs go name, description, OK, Cancel and back to the name, so "x" lands in the
         // name field.
         c.Press(kTab).Press(kTab).Press(kTab).Press(kTab).Type("x").Press(kEnter);
       },
       kFileOk, "x"},
      {"Shift+Tab from the name to Cancel", false,
       [](HeadlessConsole& c) { c.Press(kShiftTab).Press(kEnter); }, kFileCancel, ""},
      {"Right on OK moves to Cancel", false,
       [](HeadlessConsole& c) { c.Press(kTab).Press(kTab).Press(kRight).Press(kEnter); },
       kFileCancel, ""},
      {"Left moves on too", false,
       [](HeadlessConsole& c) { c.Press(kTab).Press(kTab).Press(kLeft).Press(kEnter); },
       kFileCancel, ""},
      {"Down on Cancel wraps to OK", false,
       [](HeadlessConsole& c) { c.Press(kShiftTab).Press(kDown).Press(kEnter); }, kFileOk, ""},
      {"Space chooses a button", false,
       [](HeadlessConsole& c) { c.Press(kShiftTab).Press(kSpace); }, kFileCancel, ""},
      {"Page keys are ignored without Delete", false,
       [](HeadlessConsole& c) { c.Press(kPageDown).Press(kPageUp).Type("p").Press(kEnter); },
       kFileOk, "p"},
      {"a click on Cancel", false, [](HeadlessConsole& c) { c.Click(17, 50); }, kFileCancel, ""},
      {"a click in the name field", false,
       [](HeadlessConsole& c) { c.Press(kTab).Click(9, 22).Type("k").Press(kEnter); }, kFileOk,
       "k"},
      {"Enter in the description", true, [](HeadlessConsole& c) { c.Press(kEnter); }, kFileOk, ""},
      {"Shift+Tab to Delete", true, [](HeadlessConsole& c) { c.Press(kShiftTab).Press(kEnter); },
       kFileDelete, ""},
      {"Tab three times to Delete", true,
       [](HeadlessConsole& c) { c.Press(kTab).Press(kTab).Press(kTab).Press(kSpace); }, kFileDelete,
       ""},
      {"Right wraps from Delete to OK", true,
       [](HeadlessConsole& c) {
         // From the description Tab reaches OK; Right three times goes to Cancel, then Delete,
         // then wraps to OK.
         c.Press(kTab).Press(kRight).Press(kRight).Press(kRight).Press(kEnter);
       },
       kFileOk, ""},
      {"Page Up", true, [](HeadlessConsole& c) { c.Press(kPageUp); }, kFilePageUp, ""},
      {"Page Down", true, [](HeadlessConsole& c) { c.Press(kPageDown); }, kFilePageDown, ""},
      {"Page Down from a button", true, [](HeadlessConsole& c) { c.Press(kTab).Press(kPageDown); },
       kFilePageDown, ""},
      {"Esc with Delete", true, [](HeadlessConsole& c) { c.Press(kEscape); }, kFileCancel, ""},
  };
  // A fresh window for each case; the name starts as BETA with Delete and empty without, and the
  // description starts as "Bonds".
  for (const Case& c : cases) {
    FileDescriptionWindow window;
    std::string name = c.withDelete ? "BETA" : "";
    std::string description = "Bonds";
    // The script is queued before the dialog runs; the dialog reads it as it goes.
    c.script(console);
    const int result = FileDescriptionDialog(program, window, c.withDelete,
                                             c.withDelete ? "Change a File" : "Open a New File",
                                             name, description);
    EXPECT_EQ(result, c.result) << c.name;
    // No key may be left over, or it would be read by the next case's dialog.
    EXPECT_EQ(console.pending(), 0u) << c.name;
    // The window stays open on every result but Cancel, so the caller can page on from it or close
    // it.
    EXPECT_EQ(window.IsOpen(program), result != kFileCancel) << c.name;
    if (result != kFileCancel) {
      // No script types into the description, so it stays "Bonds"; with Delete the name shown as
      // text cannot change.
      EXPECT_EQ(name, c.withDelete ? "BETA" : c.typedName) << c.name;
      EXPECT_EQ(description, "Bonds") << c.name;
    }
    // Closing every window lets the next case start from an empty screen.
    program.ui.windows().CloseAll();
  }
}

// The new index is 124 bytes, the 62-byte header and one 62-byte entry appended as record 2.
TEST_F(InvestmentFilesTest, OpenWithNoInvestmentsCreatesTheFirstIn124Bytes) {
  StartWithIndex(Header(62));
  // With no investments the dialog opens straight away, no list first. The ".abc" extension is
  // dropped and the file is made as FUND1.dat.
  console.Type("fund1.abc").Press(kTab).Type("Growth fund").Press(kEnter);
  OpenInvestmentCommand(program);

  const std::string index = dir.Read("kestra.dat");
  ASSERT_EQ(index.size(), 124u);
  // The header's leading bytes are checked as written by the header helper.
  EXPECT_EQ(testing::ToHex(index.substr(0, 10)), "05 00 ff ff ff ff 00 00 00 00");
  // The entry starts at byte 62: two bytes, then the 8-character key from byte 64.
  EXPECT_EQ(index.substr(62, 10), std::string("\x05\x00", 2) + "FUND1   ");
  // The description fills bytes 72 to 123: 11 typed characters and 41 blanks make 52.
  EXPECT_EQ(index.substr(72), "Growth fund" + std::string(41, ' '));
  EXPECT_EQ(index, Header(62) + Entry("FUND1", "Growth fund"));
  // The new investment file is created empty beside the index.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"FUND1.dat", "kestra.dat"}));
  EXPECT_EQ(dir.Read("FUND1.dat"), "");
  // The new investment becomes the current one and every window is closed.
  EXPECT_TRUE(program.session.investment.has_value());
  EXPECT_EQ(program.session.investment->entry().name, "FUND1   ");
  EXPECT_EQ(program.session.investment->entry().description, "Growth fund" + std::string(41, ' '));
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

// Shift+Tab moves from the list into its typed-name field. The first capture shows the list with
// the typed name, the second the new-file dialog with its description typed.
TEST_F(InvestmentFilesTest, OpenNamesTypedInTheListCreateThenFindTheInvestment) {
  StartWithIndex(ThreeInvestments());
  shell::RedrawMainScreen(program);
  console.Press(kShiftTab).Type("fund1.abc").Capture().Press(kEnter);
  console.Type("Growth fund").Capture().Press(kEnter);
  OpenInvestmentCommand(program);
  ASSERT_EQ(console.captures().size(), 2u);
  EXPECT_TRUE(testing::MatchesGolden("store/open_list_typed_name.txt", console.captures()[0]));
  EXPECT_TRUE(testing::MatchesGolden("store/open_new_file_dialog.txt", console.captures()[1]));
  // The new entry is appended after the three records as record 5, under the key FUND1.
  EXPECT_EQ(dir.Read("kestra.dat"), ThreeInvestments() + Entry("fund1", "Growth fund"));
  EXPECT_TRUE(program.session.investment.has_value());
  EXPECT_EQ(program.ui.windows().count(), 0u);

  // The same name in another case opens the investment without asking for a description.
  program.session.investment.reset();
  // "Fund1" reduces to the key FUND1, which is found: no dialog appears, and the index is not
  // written again.
  console.Press(kShiftTab).Type("Fund1").Press(kEnter);
  OpenInvestmentCommand(program);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_TRUE(program.session.investment.has_value());
  EXPECT_EQ(program.session.investment->entry().name, "FUND1   ");
  EXPECT_EQ(program.session.investment->entry().description, "Growth fund" + std::string(41, ' '));
  EXPECT_EQ(dir.Read("kestra.dat"), ThreeInvestments() + Entry("fund1", "Growth fund"));

  // A line of the list: the second in name order is BETA.
  console.Press(kDown).Press(kEnter);
  OpenInvestmentCommand(program);
  EXPECT_EQ(program.session.investment->entry().name, "BETA    ");
  EXPECT_EQ(program.session.investment->entry().description, "Bonds" + std::string(47, ' '));
  // BETA.dat did not exist; opening the entry creates it.
  EXPECT_TRUE(dir.Has("BETA.dat"));
}

// For each refused name: the alert, Enter back to the list, Escape to end the command, then the
// command runs that queue before the next name is queued.
TEST_F(InvestmentFilesTest, OpenRefusesIllegalNamesTypedInTheList) {
  StartWithIndex(ThreeInvestments());
  OpenAsCurrent("alpha", "Stocks");
  for (const char* typed : {"kestra", "Kestra.txt", "a/b", "c:x", "x\\y", "..\\x\\y"}) {
    console.Press(kShiftTab).Type(typed).Press(kEnter);
    ExpectShown("Illegal filename");
    console.Press(kEnter);
    ExpectList("Open a File");
    console.Press(kEscape);
    OpenInvestmentCommand(program);
    EXPECT_EQ(console.pending(), 0u) << typed;
  }
  // Nothing was written and no file created for any refused name.
  EXPECT_EQ(dir.Read("kestra.dat"), ThreeInvestments());
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ALPHA.dat", "kestra.dat"}));
  // Cancel keeps the investment that was open.
  EXPECT_TRUE(program.session.investment.has_value());
  EXPECT_EQ(program.session.investment->entry().name, "ALPHA   ");
}

// Without a list the dialog is asked again after each alert, and the name field keeps the refused
// text as typed.
TEST_F(InvestmentFilesTest, TheFirstInvestmentsNameIsAskedForAgainAsTypedWhileRefused) {
  StartWithIndex(Header(62));
  console.Press(kEnter);  // no name at all
  ExpectShown("Illegal filename");
  console.Press(kEnter).Type("kestra").Press(kEnter);
  ExpectShown("Illegal filename");
  console.Press(kEnter);
  console.Then([](const Screen& shown) {
    EXPECT_EQ(shown.RowText(0, 9).substr(20, 9), "kestra   ");  // the text as typed
  });
  // Six Backspaces erase the six letters of "kestra" still in the field.
  for (int i = 0; i < 6; ++i) console.Press(kBackspace);
  console.Type("fund").Press(kTab).Type("Index fund").Press(kEnter);
  OpenInvestmentCommand(program);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_EQ(dir.Read("kestra.dat"), Header(62) + Entry("fund", "Index fund"));
  EXPECT_TRUE(program.session.investment.has_value());

  // Cancel ends the command with nothing created.
  StartWithIndex(Header(62));
  console.Type("other").Press(kEscape);
  OpenInvestmentCommand(program);
  EXPECT_EQ(dir.Read("kestra.dat"), Header(62));
}

// The file on disk has an upper-case extension and is used as it is: not renamed, overwritten or
// joined by a FUND.dat.
TEST_F(InvestmentFilesTest, OpenPicksUpAFileAlreadyOnDisk) {
  StartWithIndex(Header(62));
  const std::string fund =
      Header(41) + Transaction(19950102, 0, 100) + Transaction(19950101, 0, 50);
  dir.Write("FUND.DAT", fund);
  console.Type("fund").Press(kTab).Type("Made elsewhere").Press(kEnter);
  OpenInvestmentCommand(program);
  EXPECT_EQ(dir.Read("kestra.dat"), Header(62) + Entry("fund", "Made elsewhere"));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"FUND.DAT", "kestra.dat"}));
  EXPECT_EQ(dir.Read("FUND.DAT"), fund);
  ASSERT_TRUE(program.session.investment.has_value());
  ASSERT_TRUE(LoadTransactionKeys(program).ok());
  // The first key is record 3, dated 19950101, though it lies after record 2, which is dated a day
  // later.
  ASSERT_EQ(program.session.transactionKeys->size(), 2u);
  EXPECT_EQ((*program.session.transactionKeys)[0].recordNumber, 3);
}

// The third argument of Header marks OLD.dat with version 4, which Open refuses.
TEST_F(InvestmentFilesTest, OpenRefusesAFileOfAnotherVersionAndLeavesNoneOpen) {
  StartWithIndex(Header(62) + Entry("new", "Current") + Entry("old", "Version 4"));
  const std::string old = Header(41, -1, 4) + Transaction(19900101, 0, 10);
  dir.Write("OLD.dat", old);
  dir.Write("NEW.dat", "");
  OpenAsCurrent("new", "Current");
  // In name order NEW comes first, so Down picks OLD; the capture keeps its alert, and Enter
  // returns to the list.
  console.Press(kDown).Press(kEnter).Capture().Press(kEnter);
  ExpectList("Open a File");
  // The same for the name typed.
  console.Press(kShiftTab).Type("old").Press(kEnter);
  ExpectShown("The file OLD.dat is the wrong format.");
  console.Press(kEnter).Press(kEscape);
  // The refusal also closes NEW, which was current before the command ran.
  OpenInvestmentCommand(program);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_TRUE(testing::MatchesGolden("store/wrong_version_alert.txt", console.captures().at(0)));
  EXPECT_FALSE(program.session.investment.has_value());
  EXPECT_EQ(dir.Read("OLD.dat"), old);
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

// With no entries the command shows its alert and ends without opening a list.
TEST_F(InvestmentFilesTest, ChangeWithNoInvestmentsSaysSo) {
  StartWithIndex(Header(62));
  ExpectShown("No files to change");
  console.Press(kEnter);
  ChangeInvestmentsCommand(program);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_EQ(program.ui.windows().count(), 0u);
  EXPECT_EQ(dir.Read("kestra.dat"), Header(62));
}

// The dialog with Delete opens with focus in the description, so Backspaces edit it: five clear
// "Bonds", six clear "Stocks".
TEST_F(InvestmentFilesTest, ChangeEditsDescriptionsAndTheOpenInvestmentsHeaderFollows) {
  StartWithIndex(ThreeInvestments());
  dir.Write("BETA.dat", "");
  OpenAsCurrent("beta", "Bonds");
  // BETA is the second line; its description is edited, then ALPHA's is emptied.
  console.Press(kDown).Press(kEnter);
  ExpectDialogFor("BETA");
  for (int i = 0; i < 5; ++i) console.Press(kBackspace);
  console.Type("Tax-free bonds").Press(kEnter);
  ExpectList("Change Files");
  ExpectShown("BETA     Tax-free bonds");
  console.Press(kUp).Press(kEnter);
  ExpectDialogFor("ALPHA");
  for (int i = 0; i < 6; ++i) console.Press(kBackspace);
  // Enter writes ALPHA's empty description; Escape then closes the list and ends the command.
  console.Press(kEnter).Press(kEscape);
  ChangeInvestmentsCommand(program);
  EXPECT_EQ(console.pending(), 0u);

  // Entries keep their record places, so BETA stays record 2 though the list shows ALPHA first.
  EXPECT_EQ(dir.Read("kestra.dat"), Header(62) + Entry("beta", "Tax-free bonds") +
                                        Entry("alpha", "") + Entry("gamma", "Gold"));
  // The open investment's entry follows the edit: 14 characters and 38 blanks make 52.
  EXPECT_EQ(program.session.investment->entry().description,
            "Tax-free bonds" + std::string(38, ' '));
  EXPECT_EQ(program.ui.windows().count(), 0u);
  shell::RedrawMainScreen(program);
  // The redrawn main screen shows the file name in upper case with the new description under it.
  EXPECT_EQ(Text(2, 3), std::string(31, ' ') + "Filename: BETA.DAT\n" + std::string(33, ' ') +
                            "Tax-free bonds");
}

// From the description Shift+Tab reaches Delete. Escape in the confirmation goes back to the
// dialog, and focus stays on Delete, so the next Enter asks again.
TEST_F(InvestmentFilesTest, ChangeDeletesAfterConfirmingAndChainsTheFreedRecords) {
  StartWithIndex(ThreeInvestments());
  dir.Write("ALPHA.dat", "");
  dir.Write("BETA.dat", Header(41) + Transaction(19950101, 0, 1));
  OpenAsCurrent("beta", "Bonds");
  // BETA (record 2): Cancel in the confirmation first, then OK.
  console.Press(kDown).Press(kEnter).Press(kShiftTab).Press(kEnter);
  ExpectShown("Delete BETA.DAT?");
  console.Press(kEscape);
  ExpectDialogFor("BETA");
  console.Press(kEnter);
  ExpectShown("Delete BETA.DAT?");
  console.Press(kEnter);
  ExpectList("Change Files");
  ExpectNotShown("BETA ");
  // GAMMA (record 4), whose file is missing already, goes silently.
  console.Press(kEnd).Press(kEnter).Press(kShiftTab).Press(kEnter).Press(kEnter);
  ExpectList("Change Files");
  console.Press(kEscape);
  ChangeInvestmentsCommand(program);
  EXPECT_EQ(console.pending(), 0u);

  // The chain runs 1 -> 2 -> 4; a freed record keeps its bytes after the link.
  const auto freed = [](std::string record, int32_t link) {
    records::PutInt16({record.data(), record.size()}, 0, 0);
    records::PutInt32({record.data(), record.size()}, 2, link);
    return record;
  };
  // The header's second argument is the head of the free list: 2, whose link is 4, whose -1 ends
  // the chain.
  EXPECT_EQ(dir.Read("kestra.dat"), Header(62, 2) + freed(Entry("beta", "Bonds"), 4) +
                                        Entry("alpha", "Stocks") +
                                        freed(Entry("gamma", "Gold"), -1));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ALPHA.dat", "kestra.dat"}));
  // BETA was the open investment, so deleting it leaves none current.
  EXPECT_FALSE(program.session.investment.has_value());

  // Deleting the last investment ends the command with "No files to change".
  console.Press(kEnter).Press(kShiftTab).Press(kEnter).Press(kEnter);
  ExpectShown("No files to change");
  console.Press(kEnter);
  ChangeInvestmentsCommand(program);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"kestra.dat"}));
  // Record 4 starts at 62 x 3 = 186, and its link at byte 188 now names 3: the record freed last
  // joins the end of the chain.
  EXPECT_EQ(records::GetInt32(dir.Read("kestra.dat"), 62 * 3 + 2), 3);  // 1 -> 2 -> 4 -> 3
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

// Page Up on the first entry and Page Down on the last return to the list rather than wrap.
TEST_F(InvestmentFilesTest, ChangePagesThroughTheEntriesAndBackToTheListAtTheEnds) {
  StartWithIndex(ThreeInvestments());
  console.Press(kEnter);
  ExpectDialogFor("ALPHA");
  console.Press(kPageUp);  // the first entry: back to the list
  ExpectList("Change Files");
  console.Press(kEnd).Press(kEnter);
  ExpectDialogFor("GAMMA");
  console.Press(kPageDown);  // the last entry: back to the list
  ExpectList("Change Files");
  console.Press(kUp).Press(kEnter);
  ExpectDialogFor("BETA");
  // Paging writes the edit of the entry being left before showing the next one.
  console.Type(" and more").Press(kPageDown);  // the edit is written
  ExpectDialogFor("GAMMA");
  console.Press(kEscape);  // back to the list as it stands
  ExpectList("Change Files");
  ExpectShown("BETA     Bonds and more");
  console.Press(kEnter);
  ExpectDialogFor("BETA");
  console.Press(kPageDown);
  ExpectDialogFor("GAMMA");
  // Paging back shows the stored description, and leaving again writes it unchanged.
  console.Press(kPageUp);  // the description stored is shown, and written again
  ExpectDialogFor("BETA");
  ExpectShown("Bonds and more");
  console.Press(kPageUp);
  ExpectDialogFor("ALPHA");
  console.Press(kPageUp);
  ExpectList("Change Files");
  ExpectShown("BETA     Bonds and more");
  console.Press(kEscape);
  ChangeInvestmentsCommand(program);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_EQ(dir.Read("kestra.dat"), Header(62) + Entry("beta", "Bonds and more") +
                                        Entry("alpha", "Stocks") + Entry("gamma", "Gold"));
}

// The refused key keeps ".dat" in the alert in place of the typed ".abc".
TEST_F(InvestmentFilesTest, ChangeFindsTypedNamesOrSaysThereIsNoEntry) {
  StartWithIndex(ThreeInvestments());
  console.Press(kShiftTab).Type("zeta.abc").Press(kEnter);
  ExpectShown("No entry for ZETA.dat can be found in Kestra.dat");
  console.Press(kEnter);
  ExpectList("Change Files");
  console.Press(kShiftTab);
  // Eight Backspaces clear "ZETA.abc", the eight characters left in the typed-name field.
  for (int i = 0; i < 8; ++i) console.Press(kBackspace);
  console.Type("Gamma").Press(kEnter);
  ExpectDialogFor("GAMMA");
  // Escape in the dialog returns to the list without writing the entry.
  console.Press(kEscape);  // Cancel: back to the list, nothing written
  ExpectList("Change Files");
  console.Press(kEscape);
  ChangeInvestmentsCommand(program);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_EQ(dir.Read("kestra.dat"), ThreeInvestments());
}

// The fixture here opens no index, so each command reports the error and ends without a window.
TEST_F(InvestmentFilesTest, FilesThatCannotBeUsedAreReportedAndLeaveNothingOpen) {
  // No index in slot 1 (a Rebuild that could not create one): both commands say so and end.
  ExpectShown("The file Kestra.dat cannot be read or written (error 54: Bad file mode).");
  console.Press(kEnter);
  OpenInvestmentCommand(program);
  ExpectShown("The file Kestra.dat cannot be read or written (error 54: Bad file mode).");
  console.Press(kEnter);
  ChangeInvestmentsCommand(program);
  EXPECT_EQ(console.pending(), 0u);

  // An investment file that cannot be opened: the entry is made, the file is not open.
  StartWithIndex(Header(62));
  // A directory under the name FUND.dat makes the investment file impossible to open.
  std::filesystem::create_directory(dir / "FUND.dat");
  // Enter in the name field accepts at once, so the entry is written with an empty description.
  console.Type("fund").Press(kEnter);
  ExpectShown("The file FUND.dat cannot be read or written");
  console.Press(kEnter);
  OpenInvestmentCommand(program);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_EQ(dir.Read("kestra.dat"), Header(62) + Entry("fund", ""));
  EXPECT_FALSE(program.session.investment.has_value());
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

// A new investment whose index entry cannot be written never becomes the current one: the
// investment open before stays open under its own name, so nothing is stored in it by mistake.
TEST_F(InvestmentFilesTest, ANewEntryThatCannotBeWrittenLeavesTheOpenInvestmentCurrent) {
  // Only the program built on the faulty files sees the planned fault; the test's own dir reads
  // the real files.
  platform::FaultyFiles faulty(files);
  shell::Program broken(clock, faulty, ui);
  dir.Write("kestra.dat", ThreeInvestments());
  dir.Write("ALPHA.dat", "");
  auto directory = engine::DataDirectory::Open(faulty, engine::Access::kReadWrite);
  ASSERT_TRUE(directory.ok());
  broken.session.directory.emplace(std::move(*directory));
  ASSERT_TRUE(LoadIndexTable(broken).ok());
  ASSERT_TRUE(file_commands::OpenAsCurrent(broken, (*broken.session.indexTable)[0]).ok());
  // The full-disk fault is set one operation past those done so far, so it fails the first one
  // done after this.
  faulty.Plan({platform::FaultKind::kFullDisk, faulty.operations() + 1});

  console.Press(kShiftTab).Type("zeta").Press(kEnter).Type("Zeta fund").Press(kEnter);
  ExpectShown("The file Kestra.dat cannot be read or written");
  console.Press(kEnter);
  OpenInvestmentCommand(broken);
  EXPECT_EQ(console.pending(), 0u);
  EXPECT_TRUE(faulty.triggered());
  EXPECT_EQ(broken.session.investment->entry().name, "ALPHA   ");
  EXPECT_EQ(broken.session.investment->entry().description, values::Padded("Stocks", 52));
  ASSERT_TRUE(broken.session.investment.has_value());
  EXPECT_FALSE(dir.Has("ZETA.dat"));
  // Only the original three records' bytes are compared, not anything past them.
  EXPECT_EQ(dir.Read("kestra.dat").substr(0, ThreeInvestments().size()), ThreeInvestments());
}

// A cut header makes the next record's place fall inside the header, so the command refuses to
// append.
TEST_F(InvestmentFilesTest, ANewEntryInADamagedIndexIsRefusedAndTheIndexLeftAsItWas) {
  // kestra.dat cut inside its header record: a new entry would be written over the header.
  const std::string cut = Header(62).substr(0, 61);
  StartWithIndex(cut);
  console.Type("fund1").Press(kTab).Type("Growth fund").Press(kEnter);
  ExpectShown("The file Kestra.dat is damaged: its header record is cut");
  console.Press(kEnter);
  OpenInvestmentCommand(program);
  EXPECT_EQ(console.pending(), 0u);
  // The session's investment and directory are dropped before the index is read back.
  program.session.investment.reset();
  program.session.directory.reset();
  EXPECT_EQ(dir.Read("kestra.dat"), cut);
  EXPECT_FALSE(dir.Has("FUND1.dat"));
}

// Header(62, 9) sets the free-list head to 9 while only records 1 to 4 exist.
TEST_F(InvestmentFilesTest, ADescriptionInADamagedIndexIsNotWritten) {
  // The free list names record 9 of a 4-record index.
  const std::string damaged =
      Header(62, 9) + Entry("beta", "Bonds") + Entry("alpha", "Stocks") + Entry("gamma", "Gold");
  StartWithIndex(damaged);
  console.Press(kDown).Press(kEnter);
  ExpectDialogFor("BETA");
  // The description is edited and Enter tries to write it; the damage is reported and nothing is
  // written.
  console.Type("!").Press(kEnter);
  ExpectShown("The file Kestra.dat is damaged: the free list names record 9");
  console.Press(kEnter).Press(kEscape);
  ChangeInvestmentsCommand(program);
  EXPECT_EQ(console.pending(), 0u);
  program.session.investment.reset();
  program.session.directory.reset();
  EXPECT_EQ(dir.Read("kestra.dat"), damaged);
}

}  // namespace
}  // namespace kestra::file_commands
