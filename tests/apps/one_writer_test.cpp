// One writer per data directory, shown with real processes: kestra on the screen holds the
// data, and a second kestra or an import is turned away naming it, while reports still run;
// the lock goes with its holder however that ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace kestra {
namespace {

namespace fs = std::filesystem;
using testing::Quoted;

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

class OneWriterTest : public ::testing::Test {
 protected:
  OneWriterTest() {
    for (const fs::directory_entry& entry : fs::directory_iterator(KESTRA_SAMPLE_DIR)) {
      fs::copy_file(entry.path(), fs::path(data_.path()) / entry.path().filename());
    }
  }

  // kestra on the screen of a terminal, in the data directory, until it has the main menu.
  void StartOnScreen() {
    ASSERT_TRUE(tmux_.Start("cd " + Quoted(data_.path()) + " && " + Quoted(KESTRA_PROGRAM) +
                                "; echo $? > " + Quoted(session_ / "status") + "; sleep 600",
                            80, 25));
    tmux_.WaitFor("Miscellaneous");
  }

  // kestra with `args` in the data directory, beside whatever runs there, standard input empty.
  ProgramRun Kestra(const std::string& args) {
    const std::string command = "cd " + Quoted(data_.path()) + " && " + Quoted(KESTRA_PROGRAM) +
                                " " + args + " <&- >" + Quoted(session_ / "out") + " 2>" +
                                Quoted(session_ / "err");
    const int raw = std::system(command.c_str());
    ProgramRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = session_.Read("out");
    run.err = session_.Read("err");
    return run;
  }

  // The process the lock file names, as "kestra (process N)".
  std::string Holder() {
    std::string text = data_.Read("kestra.lck");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t blank = text.find(' ');
    return blank == std::string::npos
               ? text
               : text.substr(0, blank) + " (process " + text.substr(blank + 1) + ")";
  }
  pid_t HolderPid() { return std::atoi(data_.Read("kestra.lck").substr(7).c_str()); }

  testing::TempDir data_, session_;
  testing::TmuxSession tmux_{session_, "writer"};
};

TEST_F(OneWriterTest, ASecondWriterIsTurnedAwayNamingTheFirstWhileReportsRun) {
  StartOnScreen();
  ASSERT_TRUE(data_.Has("kestra.lck"));
  const std::string holder = Holder();
  ASSERT_EQ(holder.rfind("kestra (process ", 0), 0u) << holder;

  const std::string growth = data_.Read("GROWTH.dat");
  const ProgramRun second = Kestra("");
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "kestra: The data in this directory are in use by " + holder +
                            ", and only one program at a time may change them.  Try again when "
                            "it has ended.\n");
  const ProgramRun import = Kestra("import quotes.txt");
  EXPECT_EQ(import.status, 2);
  EXPECT_NE(
      import.err.find("Nothing was imported.  The data in this directory are in use by " + holder),
      std::string::npos)
      << import.err;
  EXPECT_EQ(data_.Read("GROWTH.dat"), growth);

  // Reading needs no lock.
  const ProgramRun listing = Kestra("list growth --csv");
  EXPECT_EQ(listing.status, 0) << listing.err;
  EXPECT_FALSE(listing.out.empty());

  tmux_.Send("C-x");
  EXPECT_EQ(testing::ReadWhenWritten(session_, "status"), "0\n");
  EXPECT_FALSE(data_.Has("kestra.lck"));  // the holder cleans up as it lets go
  const ProgramRun after = Kestra("import quotes.txt");
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_NE(data_.Read("GROWTH.dat"), growth);
}

TEST_F(OneWriterTest, AKilledHolderLeavesTheDirectoryFree) {
  StartOnScreen();
  const pid_t holder = HolderPid();
  ASSERT_GT(holder, 0);
  ASSERT_EQ(::kill(holder, SIGKILL), 0);
  testing::ReadWhenWritten(session_, "status");
  const ProgramRun import = Kestra("import quotes.txt");
  EXPECT_EQ(import.status, 0) << import.err;
  EXPECT_EQ(import.err, "");
}

}  // namespace
}  // namespace kestra
