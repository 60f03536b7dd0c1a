/*
 * Tests the main menu table and the menu that is built from it. ReadMarkedText splits a label at
 * its ampersand into the shown text and a 1-based access position, or 0 when the label has no
 * mark; AccessLetter and PlaceOf are built on it. The table test walks MainMenuItems once,
 * grouping rows by title in the order the titles first appear, and PlaceOf repeats that walk to
 * turn an item's shown text into a menu and item number. MainMenuTest works on ProgramTest's
 * program, where DefineMainMenu must run before any State or RunMenuCommand call.
 */
#include "kestra/main_menu.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/program_fixture.h"
#include "values/text.h"

namespace kestra::shell {
namespace {

TEST(MarkedText, TheMarkGivesTheAccessLetterAndLeavesTheText) {
  struct Case {
    std::string_view marked;
    std::string text;
    int access;
  };
  const Case cases[] = {
      {"&File", "File", 1},
      {"E&xit  Ctrl-X", "Exit  Ctrl-X", 2},
      {"Combined &IRR", "Combined IRR", 10},
      {"Screen &Lines", "Screen Lines", 8},
      {"Unmarked", "Unmarked", 0},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    const MarkedText read = ReadMarkedText(c.marked);
    EXPECT_EQ(read.text, c.text) << c.marked;
    EXPECT_EQ(read.access, c.access) << c.marked;
  }
}

// Access is 1-based, hence the minus one: "E&xit  Ctrl-X" gives position 2 and so 'x', which is
// compared in upper case.
char AccessLetter(std::string_view marked) {
  const MarkedText read = ReadMarkedText(marked);
  return values::UpperAscii(read.text[static_cast<size_t>(read.access - 1)]);
}

// A row added to the table must keep the menu usable from the keyboard.
TEST(MainMenuTable, LettersAndShortcutsChooseOneItemEachAndTheBarHoldsTheMenus) {
  std::vector<std::string_view> titles;
  std::map<std::string_view, std::set<char>> letters;
  std::map<std::string_view, int> items;
  std::set<int> shortcuts;
  for (const MainMenuItem& row : MainMenuItems()) {
    // The count is 0 only on a title's first row, so each menu joins titles once, in the order it
    // first appears.
    if (items[row.title]++ == 0) titles.push_back(row.title);
    // The insert fails, and so the check fails, when another item of the same menu already has
    // this letter.
    EXPECT_TRUE(letters[row.title].insert(AccessLetter(row.text)).second)
        << row.text << ": its letter is taken in " << row.title;
    // A shortcut of 0 means the row has none; any other value must belong to one row only, across
    // all menus.
    if (row.shortcut != 0) {
      EXPECT_TRUE(shortcuts.insert(row.shortcut).second) << row.text;
    }
    EXPECT_NE(row.state, nullptr) << row.text;
    // Exactly the rows with no run function end the program.
    EXPECT_EQ(row.run == nullptr, row.after == AfterCommand::kEndProgram) << row.text;
  }
  std::set<char> titleLetters;
  for (const std::string_view title : titles) {
    EXPECT_TRUE(titleLetters.insert(AccessLetter(title)).second) << title;
    EXPECT_LE(items[title], toolbox::kMenuItemCount) << title;
  }
  EXPECT_LE(static_cast<int>(titles.size()), toolbox::kMenuCount);
}

// Where a row's item is on the bar: its menu and its place in it, from 1.
toolbox::MenuChoice PlaceOf(std::string_view text) {
  std::vector<std::string_view> titles;
  std::map<std::string_view, int> items;
  for (const MainMenuItem& row : MainMenuItems()) {
    if (items[row.title]++ == 0) titles.push_back(row.title);
    if (ReadMarkedText(row.text).text == text) {
      // titles.size() is the 1-based number of this row's menu, and its count already includes
      // this row, so the first row of the second menu gives {2, 1}.
      return {static_cast<int>(titles.size()), items[row.title]};
    }
  }
  // When no row has the text, the choice is left empty; RunMenuCommand keeps the screen for such a
  // choice.
  return {};
}

class MainMenuTest : public ProgramTest {};

TEST_F(MainMenuTest, ItemStatesFollowTheProgram) {
  struct Case {
    bool monochrome;
    bool soundOff;
    int colors;
    int sound;
  };
  const Case cases[] = {
      {false, false, toolbox::kItemEnabled, toolbox::kItemChecked},
      {true, false, toolbox::kItemDisabled, toolbox::kItemChecked},
      {false, true, toolbox::kItemEnabled, toolbox::kItemEnabled},
  };
  const toolbox::MenuChoice colors = PlaceOf("Screen Colors");
  const toolbox::MenuChoice sound = PlaceOf("Sound On");
  const toolbox::MenuChoice add = PlaceOf("Add");
  const toolbox::MenuChoice combined = PlaceOf("Combined IRR");
  for (const Case& c : cases) {
    program.settings.monochrome = c.monochrome;
    program.settings.soundOff = c.soundOff;
    // The menu is defined again for each case, so its states come from the settings just set.
    DefineMainMenu(program);
    EXPECT_EQ(program.menu.State(colors.menu, colors.item), c.colors) << c.monochrome;
    EXPECT_EQ(program.menu.State(sound.menu, sound.item), c.sound) << c.soundOff;
    // No investment file is open.
    EXPECT_EQ(program.menu.State(add.menu, add.item), toolbox::kItemDisabled);
    EXPECT_EQ(program.menu.State(combined.menu, combined.item), toolbox::kItemEnabled);
  }
}

TEST_F(MainMenuTest, AChoiceRunsItsRowAndSaysWhatFollows) {
  DefineMainMenu(program);
  const toolbox::MenuChoice sound = PlaceOf("Sound On");
  EXPECT_EQ(RunMenuCommand(program, sound), AfterCommand::kKeepScreen);
  EXPECT_TRUE(program.settings.soundOff);
  // The states are brought up to date before they are read.
  UpdateMenuStates(program);
  EXPECT_EQ(program.menu.State(sound.menu, sound.item), toolbox::kItemEnabled);
  EXPECT_EQ(RunMenuCommand(program, sound), AfterCommand::kKeepScreen);
  EXPECT_FALSE(program.settings.soundOff);

  EXPECT_EQ(RunMenuCommand(program, PlaceOf("Exit  Ctrl-X")), AfterCommand::kEndProgram);
  EXPECT_EQ(RunMenuCommand(program, toolbox::MenuChoice{}), AfterCommand::kKeepScreen);
}

}  // namespace
}  // namespace kestra::shell
