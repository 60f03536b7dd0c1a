// The README's batch examples, read from the README itself and run as written, one after the
// other, on a fresh copy of the sample portfolio: `kestra` is the program just built, found
// first on the PATH; a pipeline fails when any of its commands fails. The sample holds every
// file the examples name, and the rules file the README shows.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kestra::examples {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The lines of the first fenced block after `after` in `text` that opens with `fence`.
std::vector<std::string> BlockAfter(const std::string& text, const std::string& after,
                                    const std::string& fence) {
  std::vector<std::string> lines;
  const size_t section = text.find(after);
  if (section == std::string::npos) return lines;
  const size_t open = text.find("\n" + fence + "\n", section);
  if (open == std::string::npos) return lines;
  std::istringstream block(text.substr(open + fence.size() + 2));
  for (std::string line; std::getline(block, line) && line != "```";) lines.push_back(line);
  return lines;
}

TEST(ReadmeExamples, EveryBatchExampleRunsAsWrittenOnTheSample) {
  const std::string readme = ReadFile(KESTRA_README);
  const std::vector<std::string> examples = BlockAfter(readme, "\n## Batch commands\n", "```sh");
  ASSERT_GE(examples.size(), 10u) << "the README's batch examples were not found";

  testing::TempDir sample;
  for (const fs::directory_entry& entry : fs::directory_iterator(KESTRA_SAMPLE_DIR)) {
    fs::copy_file(entry.path(), sample / entry.path().filename().string());
  }
  testing::TempDir bin;
  fs::create_symlink(KESTRA_PROGRAM, bin / "kestra");
  sample.Write(".example", "");
  for (const std::string& example : examples) {
    if (example.empty()) continue;
    sample.Write(".example", example + "\n");
    const std::string command = "cd '" + sample.path() + "' && PATH='" + bin.path() +
                                "':\"$PATH\" KESTRA_NOW='2025-06-30 17:30:00' bash -o pipefail " +
                                ".example <&- >.out 2>.err";
    const int raw = std::system(command.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    EXPECT_EQ(status, 0) << example << "\n" << sample.Read(".err");
  }
}

TEST(ReadmeExamples, TheSampleRulesFileIsTheOneTheReadmeShows) {
  const std::string readme = ReadFile(KESTRA_README);
  const std::vector<std::string> rules = BlockAfter(readme, "`kestra import-csv FILE ", "```");
  ASSERT_FALSE(rules.empty());
  std::string text;
  for (const std::string& line : rules) text += line + "\n";
  EXPECT_EQ(text, ReadFile(std::string(KESTRA_SAMPLE_DIR) + "/broker.rules"));
}

}  // namespace
}  // namespace kestra::examples
