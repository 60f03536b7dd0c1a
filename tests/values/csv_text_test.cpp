/*
 * Checks the comma-separated line writer and splitter: WrittenLine quotes texts, writes numbers
 * bare in the program's number form and ends with CR LF, and SplitWrittenLine returns the items as
 * strings, which ReadNumber turns back into the written values.
 */
#include "values/csv_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "values/number_reading.h"

namespace kestra::values {
namespace {

TEST(CsvText, WritesQuotedTextsAndBareNumbers) {
  EXPECT_EQ(WrittenLine({"IBM", 12.5, -3}), "\"IBM\",12.5,-3\r\n");
  // The exponent letter follows the precision, E for single and D for double, and a fraction below
  // one loses its leading zero.
  EXPECT_EQ(WrittenLine({{1e20, Precision::kSingle}, {1e20, Precision::kDouble}, 0.25}),
            "1E+20,1D+20,.25\r\n");
  EXPECT_EQ(WrittenLine({"", "a,b", 0}), "\"\",\"a,b\",0\r\n");
  EXPECT_EQ(WrittenLine({}), "\r\n");
}

// Splitting trims blanks and tabs around items, drops what follows a closing quote up to the next
// comma, runs an unclosed quote to the line end, and gives no items for an empty line or a lone CR
// LF.
TEST(CsvText, SplitsWrittenLines) {
  const struct {
    std::string line;
    std::vector<std::string> expected;
  } cases[] = {
      {"\"IBM\",12.5,-3\r\n", {"IBM", "12.5", "-3"}},
      {"", {}},
      {"\r\n", {}},
      {"\"\"", {""}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a", ""}},
      {" 12 ,\t\"x\" ", {"12", "x"}},
      {"\"ab\"cd,e", {"ab", "e"}},
      {"\"unclosed", {"unclosed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.line + "\"");
    EXPECT_EQ(SplitWrittenLine(c.line), c.expected);
  }
}

TEST(CsvText, ReadsBackWhatItWrites) {
  const std::string line = WrittenLine({"Fund, growth", 1234.5, -0.125, "x"});
  const std::vector<std::string> items = SplitWrittenLine(line);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], "Fund, growth");
  EXPECT_EQ(ReadNumber(items[1]), 1234.5);
  EXPECT_EQ(ReadNumber(items[2]), -0.125);
  EXPECT_EQ(items[3], "x");
}

}  // namespace
}  // namespace kestra::values
