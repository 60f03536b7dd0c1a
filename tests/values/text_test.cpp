#include "values/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestra::values {
namespace {

TEST(WrapWords, WrapsAtWordsAndCutsLongWords) {
  EXPECT_EQ(WrapWords("one two three four", 9),
            (std::vector<std::string>{"one two", "three", "four"}));
  EXPECT_EQ(WrapWords("abcdefghijkl xy", 5), (std::vector<std::string>{"abcde", "fghij", "kl xy"}));
  EXPECT_EQ(WrapWords("  spaced   out  ", 20), (std::vector<std::string>{"spaced   out"}));
  EXPECT_EQ(WrapWords("end.  Next", 6), (std::vector<std::string>{"end.", "Next"}));
  EXPECT_TRUE(WrapWords("", 5).empty());
}

}  // namespace
}  // namespace kestra::values
