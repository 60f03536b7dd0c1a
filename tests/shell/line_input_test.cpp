/*
 * Drives ReadLine with scripted keys. It echoes typing in the intense colour from the cursor and
 * keeps to the row. It beeps at keys it refuses, and it returns the text at Enter, or an empty
 * string when the script ends.
 */
#include "shell/line_input.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "program_fixture.h"

namespace kestra::shell {
namespace {

TEST_F(ProgramTest, ReadLineEchoesTypingAndEndsTheLine) {
  program.settings.colors.intense = 14;
  program.screen().Locate(5, 10);
  // Backspace removes the x and Left changes nothing, so Enter returns 12.5.
  console.Type("12.5x").Press(console::kBackspace).Press(console::kLeft).Press(console::kEnter);
  EXPECT_EQ(ReadLine(program), "12.5");
  EXPECT_EQ(Text(5, 5), "         12.5");
  EXPECT_EQ(program.screen().At(5, 10).attribute,
            console::MakeAttribute(14, program.settings.colors.back));
  EXPECT_EQ(program.screen().cursorRow(), 6);
  EXPECT_EQ(program.screen().cursorColumn(), 1);
  EXPECT_FALSE(program.screen().cursorVisible());
  EXPECT_EQ(program.screen().textAttribute(),
            console::MakeAttribute(program.settings.colors.fore, program.settings.colors.back));
}

TEST_F(ProgramTest, ReadLineCanStayOnItsRowAndEscWipesTheLine) {
  program.screen().Locate(9, 3);
  // Esc wipes abc back to column 3, so the 7 lands there and the cursor stays just after it, at
  // column 4.
  console.Type("abc").Press(console::kEscape).Type("7").Press(console::kEnter);
  EXPECT_EQ(ReadLine(program, LineEnd::kStay), "7");
  EXPECT_EQ(Text(9, 9), "  7");
  EXPECT_EQ(program.screen().cursorRow(), 9);
  EXPECT_EQ(program.screen().cursorColumn(), 4);
}

TEST_F(ProgramTest, ReadLineKeepsToItsRowAndBeepsWhenItIsFull) {
  program.screen().Locate(3, 75);
  // From column 75 only five characters fit, up to column 79; the 6 and the 7 are each refused
  // with a beep, and the row below stays empty.
  console.Type("1234567").Press(console::kEnter);
  EXPECT_EQ(ReadLine(program), "12345");
  EXPECT_EQ(Text(3, 3).substr(74), "12345");
  EXPECT_EQ(console.beeps(), 2);
  EXPECT_EQ(Text(4, 4), "");
}

TEST_F(ProgramTest, ReadLineBeepsAtACharacterTheCodePageCannotHold) {
  program.screen().Locate(7, 1);
  console.Type("ab").Press(console::kUnmappable).Type("c").Press(console::kEnter);
  EXPECT_EQ(ReadLine(program), "abc");
  EXPECT_EQ(Text(7, 7), "abc");
  EXPECT_EQ(console.beeps(), 1);
}

TEST_F(ProgramTest, ReadLineTakesTheEndOfInputAsAnEmptyAnswer) {
  console.Type("42");
  EXPECT_EQ(ReadLine(program), "");
}

}  // namespace
}  // namespace kestra::shell
