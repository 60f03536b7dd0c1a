/*
 * Compares a test's text with a golden file under the directory in KESTRA_TEST_DATA; with
 * KESTRA_UPDATE_GOLDEN set to exactly "1" it writes the text there and passes instead.
 */
#include "console/golden.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestra::testing {

::testing::AssertionResult MatchesGolden(std::string_view relativePath, const std::string& text) {
  const char* root = std::getenv("KESTRA_TEST_DATA");
  if (root == nullptr) return ::testing::AssertionFailure() << "KESTRA_TEST_DATA is not set";
  const std::filesystem::path path = std::filesystem::path(root) / relativePath;
  const char* update = std::getenv("KESTRA_UPDATE_GOLDEN");
  // Any other value of the variable still compares.
  if (update != nullptr && std::string_view(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the bytes exact, with no newline translation either way.
    std::ofstream(path, std::ios::binary) << text;
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(path, std::ios::binary);
  // A missing file fails and prints the text, so it can be checked before writing it.
  if (!in) {
    return ::testing::AssertionFailure()
           << "no golden file " << path << " (KESTRA_UPDATE_GOLDEN=1 writes it); got:\n"
           << text;
  }
  std::ostringstream expected;
  expected << in.rdbuf();
  if (expected.str() == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "differs from " << path << "\n--- expected\n"
                                       << expected.str() << "--- got\n"
                                       << text;
}

}  // namespace kestra::testing
