// The real kestra program's imports as a script runs them: libofx's own messages never reach
// the user, only kestra's; --help tells the options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace kestra::batch {
namespace {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program in `dir` with standard input closed, so nothing can wait on a reply. Both
// outputs go to files that are read back and then deleted, so they never show among the
// directory's files. The status is the exit code, or -1 when the program did not exit normally.
ProgramRun Kestra(const testing::TempDir& dir, const std::string& args) {
  const std::string command = "cd '" + dir.path() + "' && " + KESTRA_PROGRAM + " " + args +
                              " <&- >'" + (dir / ".out") + "' 2>'" + (dir / ".err") + "'";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = dir.Read(".out");
  run.err = dir.Read(".err");
  std::filesystem::remove(dir / ".out");
  std::filesystem::remove(dir / ".err");
  return run;
}

std::string Statement() {
  std::ifstream in(std::string(std::getenv("KESTRA_TEST_DATA")) + "/ingest/statement_v1.ofx",
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(IngestProgram, OnlyKestrasOwnWordsReachTheUser) {
  testing::TempDir dir;
  // The same 62 bytes that kestra init writes: an index with nothing in it yet.
  std::string index(62, '\0');
  index[0] = 5;
  index[2] = index[3] = index[4] = index[5] = '\xff';
  dir.Write("kestra.dat", index);
  const std::string statement = Statement();
  // Only the first half of the statement's bytes, cut mid-file, which libofx cannot read.
  dir.Write("cut.ofx", statement.substr(0, statement.size() / 2));
  const ProgramRun cut = Kestra(dir, "import-ofx cut.ofx --create");
  EXPECT_EQ(cut.status, 2);
  EXPECT_EQ(cut.out, "");
  EXPECT_TRUE(
      cut.err.starts_with("kestra: Nothing was imported: cut.ofx is refused, libofx "
                          "cannot read it: "))
      << cut.err;
  // One line only: the first newline is the last character, so no message of libofx's own came
  // before or after kestra's.
  EXPECT_EQ(cut.err.find('\n'), cut.err.size() - 1) << cut.err;

  dir.Write("statement.ofx", statement);
  const ProgramRun whole = Kestra(dir, "import-ofx statement.ofx --create");
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(whole.err, "");
  EXPECT_EQ(whole.out,
            "ABC: made for ABC (000000001), 5 stored, 0 duplicates, 0 unusable\n"
            "GRWTH: made for GRWTH (000000002), 7 stored, 0 duplicates, 0 unusable\n");

  const ProgramRun help = Kestra(dir, "import-csv --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--rules RULES"), std::string::npos) << help.out;
  EXPECT_NE(Kestra(dir, "import-ofx --help").out.find("--target SECURITY=NAME"), std::string::npos);
}

TEST(IngestProgram, ALongDownloadShowsHowFarItsReadingIsOnATerminalOnly) {
  testing::TempDir dir;
  std::string index(62, '\0');
  index[0] = 5;
  index[2] = index[3] = index[4] = index[5] = '\xff';
  dir.Write("kestra.dat", index);
  // 2,500 more purchases of the growth fund, one a line as the statement's own.
  std::string statement = Statement();
  // The whole line holding the purchase with FITID 1010, from just after the newline before it up
  // to and including its own newline.
  const size_t line = statement.rfind('\n', statement.find("<FITID>1010"));
  const size_t end = statement.find('\n', line + 1);
  const std::string purchase = statement.substr(line + 1, end - line);
  std::string more;
  for (int i = 0; i < 2500; ++i) {
    std::string copy = purchase;
    // Each copy gets its own FITID, B0 to B2499, so none repeats the original or another copy. The
    // statement's 10 plus these 2,500 make the 2,510 awaited below.
    copy.replace(copy.find("1010"), 4, "B" + std::to_string(i));
    more += copy;
  }
  statement.insert(end + 1, more);
  dir.Write("long.ofx", statement);

  // Here standard error is a file, not a terminal, so no progress line may appear.
  const ProgramRun piped = Kestra(dir, "import-ofx long.ofx --create --dry-run");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err.find("Reading"), std::string::npos) << piped.err;

  testing::TempDir session;
  // Only standard output is thrown away; standard error stays on the tmux pane. The sleep keeps
  // the pane open after the program ends, so its last screen can still be read.
  session.Write("run.sh", "cd " + testing::Quoted(dir.path()) + " && " + KESTRA_PROGRAM +
                              " import-ofx long.ofx --create --dry-run >/dev/null; sleep 60\n");
  testing::TmuxSession tmux(session, "ingest");
  ASSERT_TRUE(tmux.Start("sh " + testing::Quoted(session / "run.sh"), 80, 25));
  // Seeing 2,510 of 2,510 shows that the progress line ran to the very end of the file.
  const std::string screen = tmux.WaitFor("Reading long.ofx: 2,510 of 2,510 transactions");
  EXPECT_NE(screen.find("Reading long.ofx: 2,510 of 2,510 transactions"), std::string::npos)
      << screen;
}

}  // namespace
}  // namespace kestra::batch
