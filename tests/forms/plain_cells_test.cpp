// The one form of a rate or a part in the newer text tables.
#include "forms/plain_cells.h"

#include <gtest/gtest.h>

namespace kestra::forms {
namespace {

TEST(PlainCellsTest, PercentHasTwoDecimalsAndNoNegativeZero) {
  const struct {
    double fraction;
    const char* text;
  } cases[] = {
      {0.182, "18.20%"}, {-0.5, "-50.00%"},   {1.23456, "123.46%"},
      {0, "0.00%"},      {-0.00001, "0.00%"}, {0.00005, "0.01%"},
  };
  for (const auto& c : cases) EXPECT_EQ(Percent(c.fraction), c.text) << c.fraction;
}

}  // namespace
}  // namespace kestra::forms
