/*
 * Checks the text the change list builds from transaction records, first a single number rounded
 * to a given count of decimals and then a whole line of date, description and three numbers. Each
 * test walks a table of cases through the function and reports the input that failed.
 */
#include "transaction_entry/change_list.h"

#include <gtest/gtest.h>

#include <string>

namespace kestra::transaction_entry {
namespace {

// Where the cases show it, values strictly between -1 and 1 lose their leading zero (".50",
// "-.12"), while results that round to zero print as "0.00" with no minus sign.
TEST(ChangeListTest, NumbersAreRoundedHalvesUpAndShownWithExactlyTheirDecimals) {
  struct Case {
    double x;
    int decimals;
    std::string text;
  };
  const Case cases[] = {
      {1234.5, 2, "1234.50"}, {10, 3, "10.000"},      {0.5, 2, ".50"},       {0, 2, "0.00"},
      {-25, 2, "-25.00"},     {12.3456, 3, "12.346"}, {99.999, 2, "100.00"}, {0.004, 2, "0.00"},
      {-0.001, 2, "0.00"},    {-0.125, 2, "-.12"},  // halves go up, not away from zero
      {-2.0625, 3, "-2.062"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChangeListNumber(c.x, c.decimals), c.text) << c.x << " to " << c.decimals;
  }
}

TEST(ChangeListTest, LinesHoldDateDescriptionAndNumbersInTheirColumns) {
  struct Case {
    records::TransactionRecord t;
    std::string line;
  };
  // Fills only the fields a line shows; every other field of the record keeps its default.
  const auto transaction = [](int32_t date, std::string description, double amount, double price,
                              double shares) {
    records::TransactionRecord t;
    t.date = date;
    t.description = description;
    t.amount = amount;
    t.price = price;
    t.shares = shares;
    return t;
  };
  const Case cases[] = {
      {transaction(19950101, "Buy      ", 1234.5, 0.5, 10),
       " 1-01-1995   Buy             1234.50           .50        10.000"},
      {transaction(19951231, "Sell     ", -25, 0, -4.1666),
       "12-31-1995   Sell             -25.00          0.00        -4.167"},
      // A number too long for its 11 columns keeps its first 11 characters.
      {transaction(20000229, "123456789", 123456789012.5, 1e-9, 0),
       " 2-29-2000   123456789   12345678901          0.00         0.000"},
  };
  for (const Case& c : cases) {
    const std::string line = ChangeListLine(c.t);
    EXPECT_EQ(line, c.line) << c.t.date;
    // Every line is 64 characters, including the one whose amount overflows its column.
    EXPECT_EQ(line.size(), 64u);
  }
}

}  // namespace
}  // namespace kestra::transaction_entry
