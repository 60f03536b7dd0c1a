#include "toolbox/list_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "console/golden.h"
#include "console/keys.h"
#include "toolbox/edit_field.h"
#include "toolbox_fixture.h"

namespace kestra::toolbox {
namespace {

using namespace kestra::console;

std::vector<std::string> Investments(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "FUND%-4d Growth fund number %d", i, i);
    lines.emplace_back(line);
  }
  return lines;
}

class ListDialogTest : public ToolboxTest {
 protected:
  ListDialogTest() {
    display.screen().SetLines(25);
    display.screen().SetColor(7, 1);
    display.screen().ClearScreen();
    request.title = "Open a File";
    request.lines = Investments(30);
  }
  ListRequest request;
  ListDialog list;
};

TEST_F(ListDialogTest, ScrolledListGolden) {
  // Eleven lines show; PgDn moves the highlight and the view a page on.
  console.Press(kPageDown).Press(kDown).Press(kDown).Capture().Press(kEnter);
  EXPECT_EQ(list.Run(ui, request), 14);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_TRUE(testing::MatchesGolden("toolbox/list_scrolled.txt", console.captures()[0]));
}

TEST_F(ListDialogTest, SubtitleAndHeaderWithoutNameField) {
  request.title = "Change Trans.";
  request.subtitle = "FUND1";
  request.header = "     Date      Desc             Amount         Price        Shares";
  request.width = 63;
  request.nameField = false;
  request.lines = Investments(3);
  console.Press(kEnd).Capture().Press(kEnter);
  EXPECT_EQ(list.Run(ui, request), 3);
  EXPECT_TRUE(testing::MatchesGolden("toolbox/list_header.txt", console.captures()[0]));
}

TEST_F(ListDialogTest, ResultsForLinesCancelAndTypedNames) {
  struct Case {
    const char* name;
    std::function<void(HeadlessConsole&)> script;
    int result;
  };
  const Case cases[] = {
      {"Enter on the first line", [](HeadlessConsole& c) { c.Press(kEnter); }, 1},
      {"End", [](HeadlessConsole& c) { c.Press(kEnd).Press(kEnter); }, 30},
      {"PgDn twice then PgUp",
       [](HeadlessConsole& c) { c.Press(kPageDown).Press(kPageDown).Press(kPageUp).Press(kEnter); },
       12},
      {"Up at the top stays", [](HeadlessConsole& c) { c.Press(kUp).Press(kEnter); }, 1},
      {"a name typed in the list",
       [](HeadlessConsole& c) { c.Press(kDown).Type("zeta").Press(kEnter); }, kListTypedName},
      {"Esc", [](HeadlessConsole& c) { c.Press(kDown).Press(kEscape); }, 0},
      {"Cancel focused", [](HeadlessConsole& c) { c.Press(kTab).Press(kTab).Press(kEnter); }, 0},
      {"OK focused", [](HeadlessConsole& c) { c.Press(kDown).Press(kTab).Press(kSpace); }, 2},
      {"typed name", [](HeadlessConsole& c) { c.Press(kShiftTab).Type("fund1.abc").Press(kEnter); },
       kListTypedName},
      {"blank name means the line",
       [](HeadlessConsole& c) { c.Press(kShiftTab).Type("  ").Press(kDown).Press(kEnter); }, 2},
      {"input ends", [](HeadlessConsole&) {}, 0},
      {"a refused character's Enter closes its alert, choosing nothing",
       [](HeadlessConsole& c) { c.Press(kDown).Press(kUnmappable).Press(kEnter); }, 0},
      {"a refused character in the field",
       [](HeadlessConsole& c) { c.Press(kShiftTab).Press(kUnmappable).Press(kEnter); }, 0},
  };
  for (const Case& c : cases) {
    ListDialog fresh;
    c.script(console);
    EXPECT_EQ(fresh.Run(ui, request), c.result) << c.name;
    ui.windows().CloseAll();
  }
}

TEST_F(ListDialogTest, TypedNameIsReadBackAndCutToEightCharacters) {
  console.Press(kShiftTab).Type("fund1.abc").Press(kEnter);
  ASSERT_EQ(list.Run(ui, request), kListTypedName);
  EXPECT_EQ(list.typedName(), "fund1.ab");
}

TEST_F(ListDialogTest, ANameTypedInTheListReplacesTheFieldsText) {
  console.Press(kShiftTab).Type("old").Press(kEscape);
  ASSERT_EQ(list.Run(ui, request), 0);
  console.Type("Zeta").Press(kEnter);  // the focus starts in the list again
  ASSERT_EQ(list.Run(ui, request), kListTypedName);
  EXPECT_EQ(list.typedName(), "Zeta");
}

TEST_F(ListDialogTest, ANameTheCodePageCannotHoldIsRefusedNotTakenForTheLine) {
  // 日本 pasted with the list focused, then Enter: the alert takes the Enter, the field is empty
  // and focused, and what is typed next is the name.
  console.Press(kDown).Press(kUnmappable).Press(kUnmappable).Capture().Press(kEnter);
  console.Capture().Type("ab").Press(kEnter);
  ASSERT_EQ(list.Run(ui, request), kListTypedName);
  EXPECT_EQ(list.typedName(), "ab");
  ASSERT_EQ(console.captures().size(), 2u);
  EXPECT_NE(console.captures()[0].find(kRefusedCharacterText), std::string::npos)
      << console.captures()[0];
  EXPECT_EQ(console.captures()[1].find(kRefusedCharacterText), std::string::npos);
}

TEST_F(ListDialogTest, WithoutANameFieldALetterJumpsToItsLine) {
  request.nameField = false;
  request.lines = {"alpha", "beta", "bravo", "charlie"};
  console.Type("b").Press(kEnter);
  EXPECT_EQ(list.Run(ui, request), 2);
}

TEST_F(ListDialogTest, ALetterMatchesEitherCaseAndOtherBytesOnlyThemselves) {
  request.nameField = false;
  request.lines = {"  alpha", "Beta", "bravo", "\x82t\x82", "\x90T\x90", "charlie"};
  struct Case {
    std::vector<int> keys;
    int line;
  };
  const Case cases[] = {
      {{'b'}, 2},            // a small letter finds a capital
      {{'B', 'B'}, 3},       // and a capital a small one, on from the highlighted line
      {{'b', 'b', 'b'}, 2},  // round from the last line to the first
      {{'A'}, 1},            // leading blanks do not count; the only match is where it is
      {{0x82}, 4},           // a code page 437 letter finds itself
      {{0x90}, 5},           // and is no other letter's capital
      {{'x'}, 1},            // no line: the highlight stays
  };
  for (const Case& c : cases) {
    ListDialog fresh;
    for (const int key : c.keys) console.Press(key);
    console.Press(kEnter);
    EXPECT_EQ(fresh.Run(ui, request), c.line) << "first key " << c.keys.front();
    ui.windows().CloseAll();
  }
}

TEST_F(ListDialogTest, ClicksHighlightThenConfirm) {
  // Rows: File: at 5, the list box frame at 6, lines from 7 (text from column 11), buttons at 20.
  console.Click(9, 20).Click(9, 20);
  EXPECT_EQ(list.Run(ui, request), 3);
  ui.windows().CloseAll();
  ListDialog other;
  console.Click(10, 20).Click(20, 50);  // a line, then Cancel
  EXPECT_EQ(other.Run(ui, request), 0);
  EXPECT_EQ(other.line(), 4);
}

TEST_F(ListDialogTest, KeepsItsWindowAndPositionBetweenRuns) {
  console.Press(kPageDown).Press(kPageDown).Press(kEnter);
  ASSERT_EQ(list.Run(ui, request), 23);
  const int window = list.windowId();
  const int top = list.top();
  console.Press(kEnter);
  EXPECT_EQ(list.Run(ui, request), 23);
  EXPECT_EQ(list.windowId(), window);
  EXPECT_EQ(list.top(), top);
  EXPECT_EQ(ui.windows().count(), 1u);

  request.lines = Investments(10);  // shorter than the position: back to the first line
  console.Press(kEnter);
  EXPECT_EQ(list.Run(ui, request), 1);

  ui.windows().CloseAll();  // a closed window is opened again
  console.Press(kDown).Press(kEnter);
  EXPECT_EQ(list.Run(ui, request), 2);
  EXPECT_NE(list.windowId(), window);
}

}  // namespace
}  // namespace kestra::toolbox
