// The real kestra program in a terminal, used the way a person does.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace kestra {
namespace {

using testing::Quoted;

class KestraProgramTest : public ::testing::Test {
 protected:
  // Starts kestra in the data directory; its exit status lands in the session directory.
  void Start(const std::string& arguments = "", int lines = 25) {
    ASSERT_TRUE(tmux_.Start("cd " + Quoted(data_.path()) + " && KESTRA_NOW='1995-12-31 09:05:07' " +
                                Quoted(KESTRA_PROGRAM) + " " + arguments + "; echo $? > " +
                                Quoted(session_ / "status") + "; sleep 60",
                            80, lines));
  }
  std::string Status() {
    for (int i = 0; i < 250 && !session_.Has("status"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return session_.Read("status");
  }

  testing::TempDir data_, session_;
  testing::TmuxSession tmux_{session_, "kestra"};
};

TEST_F(KestraProgramTest, StartsOpensMenusTogglesSoundAndExitsLeavingTheScreen) {
  Start();
  std::string screen = tmux_.WaitFor("Miscellaneous");
  EXPECT_NE(screen.find("12-31-1995              QUILLFUND 5.92"), std::string::npos) << screen;

  tmux_.Send("M-f");
  screen = tmux_.WaitFor("Rebuild");
  EXPECT_NE(screen.find("│ Exit  Ctrl-X"), std::string::npos) << screen;
  tmux_.Send("Escape");
  tmux_.WaitUntilGone("Rebuild");

  tmux_.Send("M-m");
  screen = tmux_.WaitFor("Sound On");
  EXPECT_NE(screen.find("│√Sound On"), std::string::npos) << screen;
  tmux_.Send("s", true);
  tmux_.WaitUntilGone("Sound On");
  tmux_.Send("M-m");
  screen = tmux_.WaitFor("│ Sound On");
  EXPECT_NE(screen.find("│ Sound On"), std::string::npos) << screen;
  tmux_.Send("Escape");
  tmux_.WaitUntilGone("Sound On");

  tmux_.Send("C-x");
  EXPECT_EQ(Status(), "0\n");
  // The last screen stays readable in the terminal.
  screen = tmux_.Screen();
  EXPECT_NE(screen.find("File  Transactions  Miscellaneous"), std::string::npos) << screen;
  EXPECT_EQ(data_.Names(), std::vector<std::string>{"kestra.dat"});
  EXPECT_EQ(data_.Read("kestra.dat").size(), 62u);
}

TEST_F(KestraProgramTest, ASizeTheTerminalCannotShowEndsWithTheEquipmentMessage) {
  Start("/l 50");
  const std::string screen = tmux_.WaitFor("Press a key.");
  EXPECT_NE(screen.find("Your equipment does not support the requested display size."),
            std::string::npos)
      << screen;
  tmux_.Send("x", true);
  EXPECT_EQ(Status(), "1\n");
  EXPECT_FALSE(data_.Has("kestra.dat"));
}

}  // namespace
}  // namespace kestra
