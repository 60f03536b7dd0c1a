/*
 * Tests Screen, whose rows and columns count from 1 on an 80-column page: clipping at the edges,
 * printing that wraps and scrolls inside the text window, tab stops, separate pages with their own
 * cursors, saved blocks restored to their page, and DumpScreen's text with its attribute letters
 * and legend.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include "console/screen_dump.h"

namespace kestra::console {
namespace {

std::string Row(const Screen& s, int row) {
  return s.RowText(s.activePage(), row);
}
std::string Trimmed(std::string text) {
  // When the row is all spaces, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased.
  return text.erase(text.find_last_not_of(' ') + 1);
}

TEST(Screen, WritesClipAtTheEdgesAndReadsOutsideAreBlank) {
  Screen s(25);
  // Starting at column 78, only "ABC" fits; D and E are lost.
  s.PutText(1, 78, "ABCDE", 0x1F);
  s.PutText(0, 1, "lost", 0x1F);
  s.PutText(26, 1, "lost", 0x1F);
  s.Put(3, 0, Cell{'x', 0x1F});
  EXPECT_EQ(Row(s, 1).substr(77), "ABC");
  EXPECT_EQ(s.At(1, 80).attribute, 0x1F);
  EXPECT_EQ(s.At(0, 0), Cell{});
  EXPECT_EQ(s.At(1, 81), Cell{});
  // Page 9 does not exist, so the read gives a default cell.
  EXPECT_EQ(s.At(9, 1, 1), Cell{});
  EXPECT_EQ(Trimmed(Row(s, 3)), "");
}

TEST(Screen, PrintWrapsAndScrollsInsideTheTextWindow) {
  Screen s(25);
  s.PutText(1, 1, "header stays", 0x07);
  s.PutText(25, 1, "footer stays", 0x07);
  s.SetColor(14, 1);
  // Setting the window moves the cursor to its top row, 20.
  s.SetTextWindow(20, 24);
  EXPECT_EQ(s.cursorRow(), 20);
  for (int i = 1; i <= 6; ++i) {
    s.Print("line " + std::to_string(i));
    s.NewLine();
  }
  // Six lines and a final line end in five rows: lines 3-6 and an empty last row.
  EXPECT_EQ(Trimmed(Row(s, 20)), "line 3");
  EXPECT_EQ(Trimmed(Row(s, 23)), "line 6");
  EXPECT_EQ(Trimmed(Row(s, 24)), "");
  EXPECT_EQ(s.At(24, 1).attribute, MakeAttribute(14, 1));
  EXPECT_EQ(Trimmed(Row(s, 1)), "header stays");
  EXPECT_EQ(Trimmed(Row(s, 25)), "footer stays");
  EXPECT_EQ(s.cursorRow(), 24);
  EXPECT_EQ(s.cursorColumn(), 1);
}

TEST(Screen, AFullRowWrapsOnlyWhenMoreTextFollows) {
  Screen s(25);
  // Eighty characters fill row 1 but leave the cursor there until more text comes.
  s.Print(std::string(80, 'x'));
  EXPECT_EQ(s.cursorRow(), 1);
  s.NewLine();  // ends the full row without an empty one after it
  s.Print("next");
  EXPECT_EQ(Trimmed(Row(s, 2)), "next");
  // From column 79 only "ab" fits; "cd" wraps to the start of row 6.
  s.Locate(5, 79);
  s.Print("abcd");
  EXPECT_EQ(Row(s, 5).substr(78), "ab");
  EXPECT_EQ(Trimmed(Row(s, 6)), "cd");
}

TEST(Screen, TabMovesToAColumnOrToTheNextLineWhenPastIt) {
  Screen s(25);
  s.Print("12-31-1995");
  s.Tab(25);
  s.Print("QUILLFUND 5.92");
  s.Tab(73);
  s.Print("10:11:12");
  EXPECT_EQ(Row(s, 1).substr(24, 14), "QUILLFUND 5.92");
  EXPECT_EQ(Row(s, 1).substr(72), "10:11:12");
  s.Locate(3, 1);
  s.Print(std::string(30, 'a'));
  // The cursor is at column 31, past 25, so the tab goes to column 25 of the next row.
  s.Tab(25);
  s.Print("b");
  EXPECT_EQ(s.cursorRow(), 4);
  EXPECT_EQ(s.At(4, 25).glyph, 'b');
}

TEST(Screen, PagesKeepTheirOwnCellsAndCursors) {
  Screen s(25);
  s.Locate(3, 4);
  ASSERT_TRUE(s.SetActivePage(2));
  // Page 2 starts with its own cursor, not page 0's row 3.
  EXPECT_EQ(s.cursorRow(), 1);
  s.PutText(1, 1, "page two", 0x07);
  s.Locate(10, 10);
  // Out-of-range pages are refused and the active page stays 2.
  EXPECT_FALSE(s.SetActivePage(8));
  EXPECT_FALSE(s.SetVisiblePage(-1));
  EXPECT_EQ(s.activePage(), 2);
  EXPECT_EQ(s.At(0, 1, 1).glyph, ' ');
  EXPECT_EQ(s.At(2, 1, 1).glyph, 'p');
  EXPECT_EQ(s.CursorRowOf(0), 3);
  s.CopyPage(2, 5);
  EXPECT_EQ(s.RowText(5, 1), s.RowText(2, 1));
  // Changing the line count clears every page and moves the window bottom to the new last row.
  s.SetLines(43);
  EXPECT_EQ(s.lines(), 43);
  EXPECT_EQ(s.At(2, 1, 1).glyph, ' ');
  EXPECT_EQ(s.textWindowBottom(), 43);
}

TEST(Screen, SavedCellsComeBackOnTheirOwnPage) {
  Screen s(25);
  s.PutText(5, 10, "under", 0x1E);
  const CellBlock saved = s.Save(Rect{4, 9, 6, 20});
  s.Fill(Rect{4, 9, 6, 20}, Cell{'#', 0x70});
  s.SetActivePage(1);
  // The block goes back to page 0, where it was saved, although page 1 is now active.
  s.Restore(saved);
  EXPECT_EQ(s.At(1, 5, 10).glyph, ' ');
  EXPECT_EQ(s.RowText(0, 5).substr(9, 5), "under");
  EXPECT_EQ(s.At(0, 5, 10).attribute, 0x1E);
  EXPECT_EQ(s.At(0, 4, 9).glyph, ' ');
}

TEST(ScreenDump, LettersFollowFirstAppearanceWithALegend) {
  Screen s(25);
  s.PutText(1, 1, "\xDA\xC4 Hi", MakeAttribute(15, 1));
  // Foreground 20 on 7 is legend byte F4: foreground 4, background 7, blinking.
  s.Put(2, 80, Cell{'*', MakeAttribute(20, 7)});
  s.Locate(2, 3);
  s.ShowCursor(true);
  const std::string dump = DumpScreen(s);
  const std::string rows = dump.substr(0, dump.find("-- attributes"));
  // The first row is written as UTF-8 and padded with spaces to 80 columns.
  EXPECT_EQ(rows.substr(0, rows.find('\n')), "┌─ Hi" + std::string(75, ' '));
  EXPECT_NE(dump.find("-- attributes\nAAAAABBBBB"), std::string::npos);
  // Row 2 is 79 cells of the default attribute and then the starred cell.
  EXPECT_NE(dump.find("\n" + std::string(79, 'B') + "C\n"), std::string::npos);
  EXPECT_NE(dump.find("-- legend\nA 1F fore 15 back 1\nB 07 fore 7 back 0\nC F4 fore 4 back 7 "
                      "blink\n-- cursor 2,3 visible\n"),
            std::string::npos)
      << dump;
}

}  // namespace
}  // namespace kestra::console
