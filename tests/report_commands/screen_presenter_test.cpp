/*
 * Checks ScreenPresenter's blinking "Please Wait" note and the row where it asks for a price. The
 * tests read both the frame presented while waiting and the live screen afterward.
 */
#include "report_commands/screen_presenter.h"

#include <gtest/gtest.h>

#include <string>

#include "console/attribute.h"
#include "shell/program_fixture.h"

namespace kestra::report_commands {
namespace {

using console::BackgroundOf;
using console::BlinksIn;
using console::ForegroundOf;

class ScreenPresenterTest : public shell::ProgramTest {
 protected:
  // The column is 1-based, hence column - 1 as the substring start.
  std::string Cells(const console::Screen& screen, int row, int column, int count) {
    return screen.RowText(screen.visiblePage(), row)
        .substr(static_cast<size_t>(column - 1), static_cast<size_t>(count));
  }

  ScreenPresenter presenter{program};
};

TEST_F(ScreenPresenterTest, TheWaitingNoteBlinksAtTheCursorAtOnceAndGoesAwayLeavingTheCursor) {
  // The prompt colour blinks; one that already blinks stays as it is.
  for (const int prompt : {2, 14, 20}) {
    SCOPED_TRACE(prompt);
    program.settings.colors.prompt = prompt;
    program.settings.colors.back = 1;
    console::Screen& screen = program.screen();
    screen.Locate(10, 27);
    presenter.ShowWaitingNote();
    // console.shown() is the frame presented before the computation, so this checks that the note
    // is already on screen.
    const console::Screen& shown = console.shown();  // presented before the computation
    EXPECT_EQ(Cells(shown, 10, 27, 11), "Please Wait");
    for (int column = 27; column < 38; ++column) {
      const console::Attribute attribute = shown.At(10, column).attribute;
      EXPECT_TRUE(BlinksIn(attribute));
      // Only the low four bits of the prompt colour are the foreground, so a prompt of 20 shows as
      // 4, still blinking.
      EXPECT_EQ(ForegroundOf(attribute), prompt % 16);
      EXPECT_EQ(BackgroundOf(attribute), 1);
    }
    presenter.RemoveWaitingNote();
    EXPECT_EQ(Cells(screen, 10, 27, 11), std::string(11, ' '));
    EXPECT_EQ(screen.cursorRow(), 10);
    EXPECT_EQ(screen.cursorColumn(), 27);
  }
}

// On a 25-line screen the question never goes below row 23, so a cursor on row 24 or 25 gives 23.
TEST_F(ScreenPresenterTest, ThePriceQuestionStaysAboveTheLastLine) {
  program.settings.screenLines = 25;
  console::Screen& screen = program.screen();
  for (const auto& [cursor, question] : {std::pair{10, 10}, {23, 23}, {24, 23}, {25, 23}}) {
    screen.Locate(cursor, 1);
    EXPECT_EQ(presenter.PriceQuestionRow(), question) << "cursor on row " << cursor;
  }
}

}  // namespace
}  // namespace kestra::report_commands
