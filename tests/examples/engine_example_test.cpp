// The engine example under examples/, run as another program on the sample: its listing and
// rate are kestra's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace kestra::examples {
namespace {

std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return text;
}

TEST(EngineExample, ListsAnInvestmentWithTheRateKestraListsIt) {
  // The sample's fund, valued on 30 June 2025 at its last price, as `kestra list` values it when
  // today's price question is answered with nothing.
  const std::string sample = KESTRA_SAMPLE_DIR;
  const std::string example =
      Output(std::string(LIST_INVESTMENT_PROGRAM) + " '" + sample + "' growth 20250630");
  const std::regex rate("internal rate of return (-?[0-9]+\\.[0-9]{2})% a year");
  std::smatch ours;
  ASSERT_TRUE(std::regex_search(example, ours, rate)) << example;
  EXPECT_NE(example.find("Purchase"), std::string::npos) << example;

  testing::TempDir out;
  const std::string listed =
      Output("cd '" + sample + "' && KESTRA_NOW='2025-06-30 12:00:00' " + KESTRA_PROGRAM +
             " list GROWTH --csv --out '" + out.path() + "/growth.csv' </dev/null && cat '" +
             out.path() + "/growth.csv'");
  std::smatch theirs;
  ASSERT_TRUE(std::regex_search(listed, theirs, std::regex("\"IRR:\", *\\+?(-?[0-9.]+)")))
      << listed;
  // The listing prints the rate as a fraction to three places.
  EXPECT_NEAR(std::stod(ours[1]), 100 * std::stod(theirs[1]), 0.05 + 1e-9) << listed;
}

}  // namespace
}  // namespace kestra::examples
