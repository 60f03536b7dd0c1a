// The real kesmend program: once in a terminal (tmux) answering y, and from a pipe.
#include <gtest/gtest.h>

#include <string>

#include "convert_fixtures.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace kestra::convert {
namespace {

namespace fx = fixtures;
using testing::ToHex;

using testing::AsShown;
using testing::Quoted;
using testing::ShellOutput;

// Runs the built program in a real 80 by 25 terminal on three 3.0 files, with the index named
// KESTRA.DAT and the OTHER file named other.dat, so names in mixed case are found.
TEST(KesmendProgramTest, ConvertsVersion30FilesInATerminalAnsweredWithY) {
  testing::TempDir data, session;
  data.Write("KESTRA.DAT", fx::Index30());
  data.Write("FUND.DAT", fx::Fund30());
  data.Write("other.dat", fx::Other30());
  // The script writes the exit status to a file in the session directory and then sleeps, so the
  // pane and its screen stay up after kesmend ends and the status can be read without the screen.
  session.Write("run.sh", "cd " + Quoted(data.path()) + " && " + Quoted(KESMEND_PROGRAM) +
                              "; echo $? > " + Quoted(session / "status") + "; sleep 600\n");

  testing::TmuxSession tmux(session, "kesmend");
  ASSERT_TRUE(tmux.Start("sh " + Quoted(session / "run.sh"), 80, 25));
  // WaitFor returns the screen it got; the assertion makes a timeout fail here, with that screen
  // in the message.
  const std::string question = tmux.WaitFor("Continue (Y/N)?");
  ASSERT_NE(question.find("Continue (Y/N)?"), std::string::npos) << question;
  tmux.Send("y", true);
  const std::string screen = tmux.WaitFor("End of Kesmend.exe");
  const std::string status = testing::ReadWhenWritten(session, "status");

  // The key is not echoed: the answer line ends with the question.
  EXPECT_EQ(AsShown(screen), AsShown(fx::kQuestion + fx::kRun30Progress));
  EXPECT_EQ(status, "0\n");
  // Six names, each in the case kesmend writes: the index as kestra.dat and kestra.bak, and each
  // investment under its index name padded-free (OTHER, not other); MISSING has no file, so none
  // appear for it.
  EXPECT_EQ(data.Names(), (std::vector<std::string>{"FUND.bak", "FUND.dat", "OTHER.bak",
                                                    "OTHER.dat", "kestra.bak", "kestra.dat"}));
  // Compared as hex so a difference shows the bytes.
  EXPECT_EQ(ToHex(data.Read("kestra.dat")), ToHex(fx::Index30As5()));
  EXPECT_EQ(ToHex(data.Read("FUND.dat")), ToHex(fx::Fund30As5()));
  EXPECT_EQ(ToHex(data.Read("OTHER.dat")), ToHex(fx::Other30As5()));
  EXPECT_EQ(data.Read("kestra.bak"), fx::Index30());
  EXPECT_EQ(data.Read("FUND.bak"), fx::Fund30());
}

TEST(KesmendProgramTest, FromAPipeTheFirstCharacterAnswersAndTheStatusTellsTheEnd) {
  struct Case {
    const char* input;
    bool backupInTheWay;
    int status;
    const char* lastLine;
  };
  // Only the first character answers: "yes\n" converts (0), "no\n" and empty input abort (1), and
  // an existing kestra.bak, even empty, stops the run with 2 before any file changes.
  const Case cases[] = {
      {"yes\n", false, 0, "End of Kesmend.exe"},
      {"no\n", false, 1, "Aborted.\nEnd of Kesmend.exe"},
      {"", false, 1, "Aborted.\nEnd of Kesmend.exe"},
      {"y", true, 2, "File already exists: kestra.bak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "input \"" << c.input << "\"");
    testing::TempDir data;
    data.Write("kestra.dat", fx::Index4x());
    data.Write("FUND.dat", fx::Fund4x());
    data.Write("TWO.dat", fx::Two4x());
    if (c.backupInTheWay) data.Write("kestra.bak", "");
    // The echo appends the shell's status after kesmend's output, so the last lines and the status
    // are checked as one string.
    const std::string output =
        ShellOutput("cd " + Quoted(data.path()) + " && printf " + Quoted(c.input) + " | " +
                    Quoted(KESMEND_PROGRAM) + "; echo \"status $?\"");
    const std::string expectedEnd =
        std::string(c.lastLine) + "\nstatus " + std::to_string(c.status) + "\n";
    // Guards the substr below against output shorter than the expected end.
    ASSERT_GE(output.size(), expectedEnd.size()) << output;
    EXPECT_EQ(output.substr(output.size() - expectedEnd.size()), expectedEnd) << output;
    // Every failing case leaves the old index and FUND exactly as written.
    if (c.status == 0) {
      EXPECT_EQ(ToHex(data.Read("kestra.dat")), ToHex(fx::Index4xAs5()));
      EXPECT_EQ(ToHex(data.Read("FUND.dat")), ToHex(fx::Fund4xAs5()));
      EXPECT_EQ(ToHex(data.Read("TWO.dat")), ToHex(fx::Two4xAs5()));
    } else {
      EXPECT_EQ(data.Read("kestra.dat"), fx::Index4x());
      EXPECT_EQ(data.Read("FUND.dat"), fx::Fund4x());
    }
  }
}

TEST(KesmendProgramTest, HelpAndVersionPrintAndAskNothing) {
  struct Case {
    const char* option;
    const char* shown;
  };
  for (const Case& c : {Case{"--help", "Usage: kesmend\n"}, Case{"-h", "Usage: kesmend\n"},
                        Case{"--version", "kesmend 5.92\n"}}) {
    SCOPED_TRACE(c.option);
    testing::TempDir data;
    data.Write("kestra.dat", fx::Index4x());
    const std::string output =
        ShellOutput("cd " + Quoted(data.path()) + " && printf y | " + Quoted(KESMEND_PROGRAM) +
                    " " + c.option + "; echo \"status $?\"");
    // rfind at position 0 is 0 only when the output starts with the shown text.
    EXPECT_EQ(output.rfind(c.shown, 0), 0u) << output;
    EXPECT_EQ(output.find("Continue (Y/N)?"), std::string::npos) << output;
    // "status 0\n" is exactly 9 characters.
    EXPECT_EQ(output.substr(output.size() - 9), "status 0\n");
    // No backup or scratch file was made.
    EXPECT_EQ(data.Names(), std::vector<std::string>{"kestra.dat"});
  }
}

}  // namespace
}  // namespace kestra::convert
