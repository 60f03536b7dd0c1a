// The manual kestra.doc as it ships: it fits what Miscellaneous/Instructions reads (nothing cut
// or dropped), it loads and pages through the command, and every menu command it names is one
// the main menu really has, spelled as the menu shows it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "instructions/instructions.h"
#include "instructions/instructions_memory.h"
#include "kestra/main_program.h"
#include "shell/program_fixture.h"

namespace kestra::instructions {
namespace {

// The viewer drops this many leading columns of every line.
constexpr int kHiddenColumns = 5;
// The longest file line the viewer shows whole.
constexpr size_t kWidestLine = kHiddenColumns + kInstructionLineLength;

std::string ManualBytes() {
  // Read in binary so the CR LF ends stay. A file that cannot be opened gives an empty string,
  // which the first test reports together with the path.
  std::ifstream in(KESTRA_MANUAL, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The file's lines without their CR LF ends.
std::vector<std::string> ManualFileLines() {
  const std::string bytes = ManualBytes();
  std::vector<std::string> lines;
  size_t start = 0;
  // Only pieces ending in CR LF are kept, so text after the last CR LF is dropped; the check below
  // catches that.
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "the file must end with CR LF";
  return lines;
}

bool EndsTheText(const std::string& line) {
  const size_t first = line.find_first_not_of(' ');
  // The end line is the first line whose first non-blank character is '!'; an all-blank line does
  // not end the text.
  return first != std::string::npos && line[first] == '!';
}

// The shown text: the lines before the end line.
std::vector<std::string> TextLines() {
  std::vector<std::string> text;
  for (const std::string& line : ManualFileLines()) {
    if (EndsTheText(line)) break;
    text.push_back(line);
  }
  return text;
}

TEST(Manual, FitsWhatTheViewerReadsWithNothingCutOrDropped) {
  const std::string bytes = ManualBytes();
  ASSERT_FALSE(bytes.empty()) << KESTRA_MANUAL;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // A CR counts only when an LF follows it, and an LF only when a CR comes before it; every
    // other byte must be printable ASCII from 32 to 126, so a tab or a lone CR or LF fails.
    const bool lineEnd = c == '\r' ? i + 1 < bytes.size() && bytes[i + 1] == '\n'
                                   : c == '\n' && i > 0 && bytes[i - 1] == '\r';
    ASSERT_TRUE(lineEnd || (c >= 32 && c < 127)) << "byte " << static_cast<int>(c) << " at " << i;
  }

  const std::vector<std::string> fileLines = ManualFileLines();
  const std::vector<std::string> text = TextLines();
  // Fewer text lines than file lines means an end line was found.
  ASSERT_LT(text.size(), fileLines.size()) << "no end line";
  EXPECT_LE(text.size(), static_cast<size_t>(kMaximumInstructionLines));
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_LE(text[i].size(), kWidestLine) << "line " << i + 1 << " is cut: " << text[i];
    EXPECT_EQ(text[i].substr(0, kHiddenColumns).find_first_not_of(' '), std::string::npos)
        << "line " << i + 1 << " hides text in its first five columns: " << text[i];
  }

  // The viewer fed the whole file must give one line for each text line, each one its visible part
  // padded to the full width; a line of five characters or fewer becomes all blanks.
  const std::vector<std::string> shown = InstructionLines(fileLines);
  ASSERT_EQ(shown.size(), text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string visible = text[i].size() > kHiddenColumns ? text[i].substr(5) : "";
    EXPECT_EQ(shown[i], visible + std::string(kInstructionLineLength - visible.size(), ' '));
  }
}

class ManualInTheProgram : public shell::ProgramTest {
 protected:
  ManualInTheProgram() {
    program.settings.screenLines = 25;
    (void)program.display().SetLines(25);
    // The menu bar read below exists only once the main menu is defined.
    shell::DefineMainMenu(program);
  }

  // The menus as the bar shows them: each title with its items' names (an item's text up to a
  // double blank, so "Exit  Ctrl-X" is Exit).
  std::map<std::string, std::vector<std::string>> ShownMenus() {
    console::Screen& screen = program.screen();
    program.menu.Draw(screen);
    // The titles are read as blank-separated words from the bar's row.
    std::istringstream bar(screen.RowText(screen.visiblePage(), program.menu.row()));
    std::map<std::string, std::vector<std::string>> menus;
    std::string title;
    // menu counts the titles from 1 in the order of the bar, the numbering that ItemArea uses.
    for (int menu = 1; bar >> title; ++menu) {
      std::vector<std::string>& items = menus[title];
      // Alt with the title's first letter opens that menu, and the snapshot then reads its item
      // rows.
      console.Press(console::AltKey(title[0])).Then([&](const console::Screen& shown) {
        const console::Rect area = program.menu.ItemArea(menu);
        for (int row = area.top; row <= area.bottom; ++row) {
          // The first column holds the check mark.
          std::string item = shown.RowText(shown.visiblePage(), row)
                                 .substr(static_cast<size_t>(area.left),
                                         static_cast<size_t>(area.right - area.left));
          item = item.substr(0, item.find("  "));
          // Rows that are empty after the cut are skipped.
          if (!item.empty()) items.push_back(item);
        }
      });
      // The queued Alt key, snapshot and Escape are played out by WaitChoice, whose result is not
      // needed.
      console.Press(console::kEscape);
      (void)program.menu.WaitChoice(program.display());
    }
    return menus;
  }
};

TEST_F(ManualInTheProgram, NamesOnlyMenuCommandsTheMenuHasAndEveryOneOfThem) {
  const std::map<std::string, std::vector<std::string>> menus = ShownMenus();
  ASSERT_EQ(menus.size(), 3u);
  std::map<std::string, int> mentions;
  for (const auto& [title, items] : menus) {
    ASSERT_FALSE(items.empty()) << title;
    // Every command starts at zero mentions, so one the manual never names fails at the end.
    for (const std::string& item : items) mentions[title + "/" + item] = 0;
  }

  // Lines joined as they read: a name wrapped at a blank still reads as one.
  std::string text;
  for (const std::string& line : TextLines()) {
    // A line of five characters or fewer adds only the separating blank.
    text += line.size() > kHiddenColumns ? line.substr(kHiddenColumns) : "";
    text += ' ';
  }
  const auto isLetter = [](char c) {
    // Digits count as letters, so a name such as SP_500 is not split at its digits.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  };
  // A mention is a capitalised word of two letters or more directly followed by "/" and a
  // capital: "Transactions/List".
  for (size_t slash = text.find('/'); slash != std::string::npos;
       slash = text.find('/', slash + 1)) {
    size_t begin = slash;
    while (begin > 0 && isLetter(text[begin - 1])) --begin;
    const std::string title = text.substr(begin, slash - begin);
    const char next = slash + 1 < text.size() ? text[slash + 1] : ' ';
    // Lowercase words such as "and/or" and one-letter titles are not mentions.
    if (title.size() < 2 || title[0] < 'A' || title[0] > 'Z' || next < 'A' || next > 'Z') continue;
    const std::string context = text.substr(begin, 40);
    const auto menu = menus.find(title);
    if (menu == menus.end()) {
      ADD_FAILURE() << "no menu " << title << ": " << context;
      continue;
    }
    bool known = false;
    for (const std::string& item : menu->second) {
      // The item must match exactly and be followed by a non-letter, so a mention of List does not
      // count where the text reads Listing.
      const size_t end = slash + 1 + item.size();
      if (text.compare(slash + 1, item.size(), item) == 0 &&
          (end == text.size() || !isLetter(text[end]))) {
        ++mentions[title + "/" + item];
        known = true;
      }
    }
    EXPECT_TRUE(known) << "no such item: " << context;
  }
  for (const auto& [command, count] : mentions) {
    EXPECT_GT(count, 0) << command << " is never described";
  }
}

TEST_F(ManualInTheProgram, LoadsThroughTheInstructionsCommandAndPagesToItsEnd) {
  const std::vector<std::string> text = TextLines();
  dir.Write("kestra.doc", ManualBytes());
  // 7 of the 25 rows carry no manual text, leaving the 18 lines a page used above.
  const int perPage = 25 - 7;
  const int pages = PageCount(static_cast<int>(text.size()), perPage);
  std::string first;
  std::string last;
  console.Press(console::kEnter).Then([&](const console::Screen& shown) {
    first = console::DumpText(shown, 5, 25);
  });
  // One PgDn for each page after the first reaches the last page.
  for (int page = 2; page <= pages; ++page) console.Press(console::kPageDown);
  console.Then([&](const console::Screen& shown) { last = console::DumpText(shown, 5, 25); });
  console.Press(console::kEscape);
  ShowInstructions(program);

  // After the run, the lines the viewer loaded are kept in the program, one for each text line.
  ASSERT_TRUE(instructions::Remembered(program).instructionLines.has_value());
  EXPECT_EQ(instructions::Remembered(program).instructionLines->size(), text.size());
  EXPECT_NE(first.find(text.front().substr(kHiddenColumns)), std::string::npos) << first;
  EXPECT_NE(first.find("Press Pgdown, or Esc"), std::string::npos) << first;
  EXPECT_NE(last.find("Press Pgup, or Esc"), std::string::npos) << last;
  // When the line count is a multiple of 18, the last page is the empty one, so there is no last
  // line on it to look for.
  if (text.size() % perPage != 0) {
    std::string end = text.back().substr(kHiddenColumns);
    // Trailing blanks are cut off so the search needs only the words; an all-blank last line
    // leaves an empty string, which find always locates.
    end.erase(end.find_last_not_of(' ') + 1);
    EXPECT_NE(last.find(end), std::string::npos) << last;
  }
}

}  // namespace
}  // namespace kestra::instructions
