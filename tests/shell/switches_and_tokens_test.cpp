/*
 * Checks two text parsers: values::NextToken, which cuts the first token off a string at the given
 * delimiter characters, and ParseSwitches, which reads slash switches from a command line into a
 * Switches value.
 */
#include <gtest/gtest.h>

#include "shell/command_line.h"
#include "values/next_token.h"

namespace kestra::shell {
namespace {

TEST(NextToken, SkipsRunsOfDelimitersAndLeavesTheRestAtTheNextToken) {
  std::string source = " ,FUND1, FUND2";
  // Leading delimiters are skipped, and the run of delimiters after the token is consumed too, so
  // source starts right at "FUND2".
  EXPECT_EQ(values::NextToken(source, " ,"), "FUND1");
  EXPECT_EQ(source, "FUND2");
  EXPECT_EQ(values::NextToken(source, " ,"), "FUND2");
  EXPECT_EQ(source, "");
  // On an empty or all-delimiter string it returns "" and leaves the string empty.
  EXPECT_EQ(values::NextToken(source, " ,"), "");

  std::string blanks = "   ";
  EXPECT_EQ(values::NextToken(blanks, " ,"), "");
  EXPECT_EQ(blanks, "");
  std::string one = "43";
  EXPECT_EQ(values::NextToken(one, " ,"), "43");
  EXPECT_EQ(one, "");
  std::string trailing = "a,, ";
  EXPECT_EQ(values::NextToken(trailing, " ,"), "a");
  EXPECT_EQ(trailing, "");
}

TEST(Switches, AreFoundAnywhereInEitherCase) {
  const struct {
    const char* line;
    bool soundOff;
    int lines;
    int mode;
    // Defaults to false, so most cases leave it out.
    bool analysis = false;
  } cases[] = {
      {"", false, 25, -1},
      {"/ns", true, 25, -1},
      {"x/NSy", true, 25, -1},
      {"/L 43", false, 43, -1},
      {"  /l,,50 /g 9", false, 50, 9},
      {"/L", false, 0, -1},
      {"/G12 /ns /L30", true, 30, 12},
      {"/L abc", false, 0, -1},
      {"/L 99999", false, 0, -1},
      {"/x", false, 25, -1, true},
      {"/L 43 /X /NS", true, 43, -1, true},
      {"X x", false, 25, -1, false},
  };
  // Without /L the count is 25, and without /G the mode is -1. A /L with no number, a non-number,
  // or 99999 gives 0, while 30 is kept as given. Switches are found inside words and in either
  // case. The number may follow directly or after blanks or commas. A letter without its slash is
  // not a switch.
  for (const auto& c : cases) {
    const Switches s = ParseSwitches(c.line);
    EXPECT_EQ(s.soundOff, c.soundOff) << c.line;
    EXPECT_EQ(s.screenLines, c.lines) << c.line;
    EXPECT_EQ(s.graphicsMode, c.mode) << c.line;
    EXPECT_EQ(s.analysisMenu, c.analysis) << c.line;
  }
}

}  // namespace
}  // namespace kestra::shell
