/*
 * Tests that ShellToDos suspends the console, runs the interpreter named by COMSPEC and returns to
 * the start directory and the main screen, or names an interpreter that cannot run in an alert.
 * The fixture saves COMSPEC and the start directory when built and restores both when destroyed,
 * so one test's setenv and directory change never reach the next.
 */
#include "kestra/shell_to_dos.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "console/keys.h"
#include "platform/directories.h"
#include "shell/program_fixture.h"

namespace kestra::shell {
namespace {

class ShellToDosTest : public ProgramTest {
 protected:
  ShellToDosTest() {
    if (const char* old = std::getenv("COMSPEC")) oldComspec_ = old;
    program.startDirectory = platform::WorkingDirectory();
    (void)program.display().SetLines(25);
  }
  ~ShellToDosTest() override {
    if (oldComspec_)
      ::setenv("COMSPEC", oldComspec_->c_str(), 1);
    else
      ::unsetenv("COMSPEC");
    (void)platform::ChangeWorkingDirectory(program.startDirectory);
  }
  std::optional<std::string> oldComspec_;
};

TEST_F(ShellToDosTest, RunsTheInterpreterAndComesBackToTheStartDirectory) {
  ::setenv("COMSPEC", "/bin/true", 1);
  ASSERT_TRUE(platform::ChangeWorkingDirectory(dir.path()).ok());
  ShellToDos(program);
  EXPECT_EQ(console.suspensions(), 1);
  EXPECT_EQ(platform::WorkingDirectory(), program.startDirectory);
  EXPECT_EQ(Text(1, 1).substr(24, 14), "QUILLFUND 5.92");  // the main screen again
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

TEST_F(ShellToDosTest, AnInterpreterThatCannotRunIsNamedInAnAlertOverTheMainScreen) {
  ::setenv("COMSPEC", "/nonexistent/COMMAND.COM", 1);
  std::string alert;
  // Registered before Enter is queued, so rows 11 to 13 are read while the alert is showing; the
  // Enter then closes it and lets ShellToDos return.
  console.Then([&](const console::Screen& shown) { alert = console::DumpText(shown, 11, 13); });
  console.Press(console::kEnter);
  ShellToDos(program);
  EXPECT_NE(alert.find("Error: The file /nonexistent/COMMAND.COM is unavailable."),
            std::string::npos)
      << alert;
  EXPECT_EQ(Text(1, 1).substr(24, 14), "QUILLFUND 5.92");
}

}  // namespace
}  // namespace kestra::shell
