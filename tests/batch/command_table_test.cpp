// The table of batch commands is the one list of them: every row answers --help with its
// summary, and stands in kestra --help, in the list after an unknown command and in the
// completion scripts of every shell; none of these asks anything of the data directory.
#include "batch/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "platform/file_services.h"
#include "support/temp_dir.h"

namespace kestra::batch {
namespace {

// Each test gets an empty temporary directory, local files rooted in it and a fixed clock, so any
// file a command creates shows in dir.Names().
class CommandTableTest : public ::testing::Test {
 protected:
  int Batch(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    BatchEnvironment env{files, clock, out, err};
    return RunBatch(args, env);
  }

  testing::TempDir dir;
  platform::LocalFiles files{dir.path()};
  platform::FixedClock clock{{1995, 12, 31, 12, 0, 0}};
  std::ostringstream out;
  std::ostringstream err;
};

// Every row's --help must succeed with its summary first and nothing on standard error.
// FindCommand must return that very row's address.
TEST_F(CommandTableTest, EveryCommandAnswersHelpWithItsSummaryAndTouchesNothing) {
  ASSERT_FALSE(BatchCommands().empty());
  for (const BatchCommand& row : BatchCommands()) {
    const std::string word(row.word);
    EXPECT_EQ(Batch({word, "--help"}), kDone) << word;
    EXPECT_TRUE(out.str().starts_with(std::string(row.summary) + "\nUsage: kestra " + word))
        << out.str();
    EXPECT_EQ(err.str(), "") << word;
    EXPECT_EQ(FindCommand(word), &row);
  }
  EXPECT_EQ(FindCommand("nosuch"), nullptr);
  // No --help run may have created a file.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

TEST_F(CommandTableTest, EveryCommandStandsInTheHelpTheUnknownCommandsListAndTheScripts) {
  ASSERT_EQ(Batch({"--help"}), kDone);
  const std::string help = out.str();
  std::vector<std::string> scripts;
  for (const char* shell : {"bash", "zsh", "fish"}) {
    ASSERT_EQ(Batch({"completion", shell}), kDone) << shell;
    scripts.push_back(out.str());
  }
  ASSERT_EQ(Batch({"lsit"}), kWrongCommandLine);
  const std::string told = err.str();
  const size_t from = told.find("The commands are ");
  const size_t to = told.find("; kestra --help tells more.\n");
  ASSERT_NE(from, std::string::npos) << told;
  ASSERT_NE(to, std::string::npos) << told;
  // The list: "a, b, ... and z", each word once.
  std::string list = told.substr(from + 17, to - from - 17);
  const size_t lastAnd = list.rfind(" and ");
  ASSERT_NE(lastAnd, std::string::npos) << list;
  // "a, b and c" becomes "a, b, c", so a single separator splits every word.
  list.replace(lastAnd, 5, ", ");
  std::multiset<std::string> listed;
  // The last word has no comma, so find gives npos, clamped to size. The start then passes size +
  // 1 and the loop ends.
  for (size_t start = 0; start <= list.size();) {
    const size_t comma = std::min(list.find(", ", start), list.size());
    listed.insert(list.substr(start, comma - start));
    start = comma + 2;
  }

  std::multiset<std::string> words;
  for (const BatchCommand& row : BatchCommands()) {
    const std::string word(row.word);
    words.insert(word);
    // The help line starts with a newline and two blanks, hence the offset of 3 plus the word. The
    // summary follows after the padding blanks.
    const size_t line = help.find("\n  " + word + " ");
    ASSERT_NE(line, std::string::npos) << word << "\n" << help;
    EXPECT_EQ(help.compare(help.find_first_not_of(' ', line + 3 + word.size()), row.summary.size(),
                           row.summary),
              0)
        << word;
    // The bash, zsh and fish scripts, in that order, must each name the word in their own syntax.
    EXPECT_NE(scripts[0].find("\n    " + word + ")\n"), std::string::npos) << word;
    EXPECT_NE(scripts[1].find("\n    '" + word + ":"), std::string::npos) << word;
    EXPECT_NE(scripts[2].find("-n __fish_use_subcommand -a " + word + " -d "), std::string::npos)
        << word;
  }
  // A multiset catches a word listed twice as well as one missing or extra.
  EXPECT_EQ(listed, words) << told;
}

}  // namespace
}  // namespace kestra::batch
