#include "report_commands/screen_device.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/screen.h"

namespace kestra::report_commands {
namespace {

class ScreenDeviceTest : public ::testing::Test {
 protected:
  void Write(std::string_view text) {
    ASSERT_TRUE(device_.WriteAt(0, std::span<const char>(text.data(), text.size())).ok());
  }
  std::string Row(int row) const {
    std::string text = screen_.RowText(0, row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  console::Screen screen_{25};
  ScreenDevice device_{screen_};
};

TEST_F(ScreenDeviceTest, EndsLinesAtCrLfOrAtACrOrLfAlone) {
  Write("one\r\ntwo\r");
  Write("\nthree\nfour\rfive");
  EXPECT_EQ(Row(1), "one");
  EXPECT_EQ(Row(2), "two");  // a CR LF split over two writes is one line end
  EXPECT_EQ(Row(3), "three");
  EXPECT_EQ(Row(4), "four");
  EXPECT_EQ(Row(5), "five");
}

TEST_F(ScreenDeviceTest, PrintsInTheTextColourAndScrollsTheTextWindow) {
  screen_.SetTextWindow(24, 25);
  screen_.SetColor(14, 1);
  Write("a\r\nb\r\nc");
  EXPECT_EQ(Row(24), "b");
  EXPECT_EQ(Row(25), "c");
  EXPECT_EQ(screen_.At(25, 1).attribute, console::MakeAttribute(14, 1));
}

TEST_F(ScreenDeviceTest, TextThatDoesNotFitTheRestOfTheLineStartsOnTheNext) {
  Write(std::string(79, '.'));
  Write("Out of pocket");
  EXPECT_EQ(Row(2), "Out of pocket");
  // A full line followed by its line end leaves no empty line.
  Write("\r\n" + std::string(80, '-') + "\r\nnext");
  EXPECT_EQ(Row(3), std::string(80, '-'));
  EXPECT_EQ(Row(4), "next");
  // Text longer than a line wraps where it is.
  Write(std::string(85, 'x'));
  EXPECT_EQ(Row(4), "next" + std::string(76, 'x'));
  EXPECT_EQ(Row(5), std::string(9, 'x'));
}

TEST_F(ScreenDeviceTest, CannotBeReadOrCut) {
  char buffer[4];
  EXPECT_FALSE(device_.ReadAt(0, buffer).ok());
  EXPECT_FALSE(device_.Truncate(0).ok());
}

}  // namespace
}  // namespace kestra::report_commands
