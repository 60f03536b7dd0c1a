// The real kestra program's imports as a script runs them: libofx's own messages never reach
// the user, only kestra's; --help tells the options.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace kestra::batch {
namespace {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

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
  std::string index(62, '\0');
  index[0] = 5;
  index[2] = index[3] = index[4] = index[5] = '\xff';
  dir.Write("kestra.dat", index);
  const std::string statement = Statement();
  dir.Write("cut.ofx", statement.substr(0, statement.size() / 2));
  const ProgramRun cut = Kestra(dir, "import-ofx cut.ofx --create");
  EXPECT_EQ(cut.status, 2);
  EXPECT_EQ(cut.out, "");
  EXPECT_TRUE(
      cut.err.starts_with("kestra: Nothing was imported: cut.ofx is refused, libofx "
                          "cannot read it: "))
      << cut.err;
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

}  // namespace
}  // namespace kestra::batch
