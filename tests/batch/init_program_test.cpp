// kestra init, run as the real program: an empty kestra.dat where there is none, and nothing at
// all written where there is one or while another program holds the directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/directory_lock.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace kestra::batch {
namespace {

using testing::Quoted;

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

ProgramRun Kestra(const testing::TempDir& dir, const std::string& args) {
  testing::TempDir outputs;
  const std::string command = "cd " + Quoted(dir.path()) + " && " + Quoted(KESTRA_PROGRAM) + " " +
                              args + " <&- >" + Quoted(outputs / "out") + " 2>" +
                              Quoted(outputs / "err");
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, outputs.Read("out"), outputs.Read("err")};
}

TEST(InitProgramTest, MakesTheEmptyIndexThatReportsThenRead) {
  testing::TempDir dir;
  const ProgramRun made = Kestra(dir, "init");
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  EXPECT_NE(made.out.find("kestra.dat"), std::string::npos) << made.out;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"kestra.dat"});  // the lock is let go
  // The header record alone: the file version 5, an empty free list, the rest zero.
  EXPECT_EQ(testing::ToHex(dir.Read("kestra.dat")),
            testing::ToHex(testing::FromHex("0500 ffffffff") + std::string(56, '\0')));

  const ProgramRun combined = Kestra(dir, "combined");
  EXPECT_EQ(combined.status, 0) << combined.err;
  const ProgramRun holdings = Kestra(dir, "holdings");
  EXPECT_EQ(holdings.status, 0) << holdings.err;
}

TEST(InitProgramTest, IsRefusedWithNothingWrittenWhereAnIndexIsOrAnotherProgramWrites) {
  struct Case {
    const char* existing;  // a file the directory holds, "" for none
    bool held;             // another program holds the directory's lock
    const char* message;
  };
  const Case cases[] = {
      {"kestra.dat", false, "There is already a kestra.dat in this directory"},
      {"KESTRA.DAT", false, "There is already a kestra.dat in this directory"},
      {"Kestra.Dat", true, "There is already a kestra.dat in this directory"},
      {"", true, "Nothing was made.  The data in this directory are in use by other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.existing) + (c.held ? ", held" : ""));
    testing::TempDir dir;
    const std::string bytes = "not an index, and kept as it is";
    if (*c.existing != '\0') dir.Write(c.existing, bytes);
    std::optional<platform::DirectoryLock> holder;
    if (c.held) holder.emplace(platform::DirectoryLock::Take(dir.path(), "other"));
    const std::vector<std::string> before = dir.Names();
    const std::string lockBytes = c.held ? dir.Read("kestra.lck") : "";

    const ProgramRun run = Kestra(dir, "init");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind(std::string("kestra: ") + c.message, 0), 0u) << run.err;
    EXPECT_EQ(dir.Names(), before);
    if (*c.existing != '\0') {
      EXPECT_EQ(dir.Read(c.existing), bytes);
    }
    if (c.held) {
      EXPECT_EQ(dir.Read("kestra.lck"), lockBytes);
    }
  }
}

}  // namespace
}  // namespace kestra::batch
