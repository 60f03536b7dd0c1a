/*
 * Checks the instructions viewer at two levels: first the plain helpers that count pages, pick
 * each page's key prompt and cut the manual's lines to width, then ShowInstructions itself on a
 * 25-line screen. The key presses are queued on the test console before ShowInstructions runs.
 * Each Then callback fires when the console reaches it in that queue and keeps the screen as it
 * stood, so the assertions made afterwards read those snapshots, not the final screen. The manual
 * is written as KESTRA.DOC in the fixture's directory, with CR LF ends and a '!' line that ends
 * the shown text.
 */
#include "instructions/instructions.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "console/keys.h"
#include "shell/program_fixture.h"

namespace kestra::instructions {
namespace {

using namespace console;  // key codes

TEST(InstructionPages, FollowTheLineCountWithAnEmptyPageAfterAFullOne) {
  const struct {
    int lines;
    int pages;
  } cases[] = {{40, 3}, {36, 3}, {18, 2}, {17, 1}, {0, 1}, {550, 31}};
  for (const auto& c : cases) EXPECT_EQ(PageCount(c.lines, 18), c.pages) << c.lines;

  EXPECT_EQ(PromptOfPage(1, 3).text, "Press Pgdown, or Esc");
  // Each prompt's column plus half its length is 41: 31 + 20 / 2, 28 + 26 / 2 and 32 + 18 / 2.
  EXPECT_EQ(PromptOfPage(1, 3).column, 31);
  EXPECT_EQ(PromptOfPage(2, 3).text, "Press Pgup, Pgdown, or Esc");
  EXPECT_EQ(PromptOfPage(2, 3).column, 28);
  EXPECT_EQ(PromptOfPage(3, 3).text, "Press Pgup, or Esc");
  EXPECT_EQ(PromptOfPage(3, 3).column, 32);
  EXPECT_EQ(PromptOfPage(1, 1).text, "Press Pgdown, or Esc");  // the whole text on page 1
}

TEST(InstructionLinesTest, KeepColumnsSixTo77AndEndAtAnExclamationMark) {
  std::string hundred;
  // The digits 0 to 9 repeated ten times, so any cut shows exactly where it started.
  for (int i = 0; i < 100; ++i) hundred += static_cast<char>('0' + i % 10);
  const std::vector<std::string> lines =
      InstructionLines({hundred, "12345short", "", "   ! the end", "after"});
  ASSERT_EQ(lines.size(), 3u);
  // The first five columns are dropped and the next 72 kept; a shorter line such as "12345short"
  // or "" is padded with blanks to 72, and the '!' line and everything after it are left out.
  EXPECT_EQ(lines[0], hundred.substr(5, 72));
  EXPECT_EQ(lines[1], "short" + std::string(67, ' '));
  EXPECT_EQ(lines[2], std::string(72, ' '));
  EXPECT_TRUE(InstructionLines({"!", "text"}).empty());
  // 600 lines are capped at 550.
  EXPECT_EQ(InstructionLines(std::vector<std::string>(600, "     x")).size(), 550u);
}

class InstructionsTest : public shell::ProgramTest {
 protected:
  InstructionsTest() {
    program.settings.screenLines = 25;
    (void)program.display().SetLines(25);
  }
  // Every line starts with five blanks so that its words survive the viewer dropping the first
  // five columns; "not shown" after the '!' line must never appear.
  void WriteManual(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "     line " + std::to_string(i) + "\r\n";
    dir.Write("KESTRA.DOC", text + "!\r\nnot shown\r\n");
  }
  std::string Row(int row) const { return Text(row, row); }
};

TEST_F(InstructionsTest, PagesThroughFortyLinesOnTheScreen) {
  WriteManual(40);
  std::vector<std::string> seen;
  auto look = [&](const Screen& shown) { seen.push_back(console::DumpText(shown, 5, 25)); };
  // Enter accepts the first choice offered, while the printing test moves Down to the printer
  // first. PgUp on page 1 changes nothing, and PgDn moves to page 2.
  console.Press(kEnter).Then(look).Press(kPageUp).Press(kPageDown).Then(look);
  console.Press(kPageDown).Then(look).Press(kPageDown).Then(look).Press(kEscape);
  ShowInstructions(program);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_NE(seen[0].find("     line 1 "), std::string::npos);
  EXPECT_NE(seen[0].find("     line 18 "), std::string::npos);
  EXPECT_NE(seen[0].find("Press Pgdown, or Esc"), std::string::npos);
  EXPECT_NE(seen[1].find("     line 19 "), std::string::npos);
  EXPECT_NE(seen[1].find("Press Pgup, Pgdown, or Esc"), std::string::npos);
  EXPECT_NE(seen[2].find("     line 40 "), std::string::npos);
  EXPECT_NE(seen[2].find("Press Pgup, or Esc"), std::string::npos);
  EXPECT_EQ(seen[3], seen[2]);  // PgDn on the last page does nothing
  EXPECT_EQ(seen[2].find("not shown"), std::string::npos);
}

TEST_F(InstructionsTest, ThePromptSitsBelowAnEmptyLine) {
  WriteManual(4);
  int promptRow = 0;
  console.Press(kEnter).Then([&](const Screen& shown) {
    for (int row = 1; row <= 25; ++row) {
      // Index 30 is column 31 counted from one, where the one-page prompt starts.
      if (shown.RowText(0, row).find("Press Pgdown, or Esc") == 30) promptRow = row;
    }
  });
  console.Press(kEscape);
  ShowInstructions(program);
  EXPECT_EQ(promptRow, 10);  // lines on rows 5-8, row 9 empty
}

TEST_F(InstructionsTest, PrintsFiftyLinesAPageWithHeadersAndFormFeeds) {
  WriteManual(120);
  ::setenv("KESTRA_PRINTER", (dir / "printer.out").c_str(), 1);
  console.Press(kDown).Press(kEnter).Press(kEnter);  // the printer, OK, printer ready
  ShowInstructions(program);
  ::unsetenv("KESTRA_PRINTER");
  const std::string printed = dir.Read("printer.out");
  // 120 lines at 50 a page are 50 + 50 + 20, three pages divided by two form feeds.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 2);
  for (const char* page : {"Page   1", "Page   2", "Page   3"}) {
    EXPECT_NE(printed.find(page), std::string::npos) << page;
  }
  EXPECT_NE(printed.find("\r\n     line 120 "), std::string::npos);
  const size_t second = printed.find('\f');
  EXPECT_NE(printed.find("     line 51 ", second), std::string::npos);
  EXPECT_EQ(printed.substr(0, second).find("     line 51 "), std::string::npos);
}

TEST_F(InstructionsTest, AMissingManualIsSaidAndShowsAnEmptyPage) {
  std::string alert;
  // The first Enter brings up the alert for the missing file; the second dismisses it.
  console.Press(kEnter).Then([&](const Screen& shown) { alert = console::DumpText(shown, 1, 25); });
  console.Press(kEnter).Then([&](const Screen& shown) {
    // With no lines the prompt sits at row 6, after the empty row 5, just as 4 lines put it at row
    // 10.
    EXPECT_EQ(shown.RowText(0, 6).find("Press Pgdown, or Esc"), 30u);
  });
  console.Press(kEscape);
  ShowInstructions(program);
  EXPECT_NE(alert.find("Kestra.doc cannot be found or read"), std::string::npos) << alert;
}

}  // namespace
}  // namespace kestra::instructions
