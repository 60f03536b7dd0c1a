#include "engine/quotation_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace kestra::engine {
namespace {

TEST(QuotationLinesTest, DataLinesBecomeTheseRecords) {
  struct Case {
    const char* line;
    int32_t date;
    const char* description;
    double amount;
    double price;
    double shares;
  };
  const Case cases[] = {
      // A price update, a purchase and two ways of writing a sale.
      {"951231,12.5,0,0", 19951231, "Price imp", 0, 12.5, 0},
      {"960105,10,1000,0", 19960105, "Purch imp", 1000, 10, 0},
      {"960220,11,-550,0", 19960220, "Sale imp.", -550, 11, 50},
      {"960220,11,0,-50", 19960220, "Sale imp.", -550, 11, 50},
      // Positive shares and no amount: a purchase at shares times price, its shares dropped.
      {"960105,10,0,25", 19960105, "Purch imp", 250, 10, 0},
      // Negative shares turn a positive amount into a sale's negative one.
      {"960105,10,300,-30", 19960105, "Sale imp.", -300, 10, 30},
      // A negative amount with shares given keeps the shares.
      {"960105,10,-300,29", 19960105, "Sale imp.", -300, 10, 29},
      // Shares without a price: a sale of those shares for nothing.
      {"960105,0,0,-5", 19960105, "Sale imp.", 0, 0, 5},
      // Dates: the century of a six-digit date, full dates as they are.
      {"51231,1,0,0", 20051231, "Price imp", 0, 1, 0},
      {"501231,1,0,0", 20501231, "Price imp", 0, 1, 0},
      {"510101,1,0,0", 19510101, "Price imp", 0, 1, 0},
      {"19951231,1,0,0", 19951231, "Price imp", 0, 1, 0},
      {"960229,1,0,0", 19960229, "Price imp", 0, 1, 0},
      {"951230.5,1,0,0", 19951230, "Price imp", 0, 1, 0},  // halves round to even
      // Fields: runs of commas count as one, blanks inside numbers are skipped, a number
      // stops at the first character that cannot continue it, missing fields are 0.
      {"960105,,10,,1 000", 19960105, "Purch imp", 1000, 10, 0},
      {" 960105 , 10.5 , 1e3 , 0 ", 19960105, "Purch imp", 1000, 10.5, 0},
      {"960105,10x,5$,0", 19960105, "Purch imp", 5, 10, 0},
      {"960105,12", 19960105, "Price imp", 0, 12, 0},
  };
  for (const Case& c : cases) {
    const std::optional<records::TransactionRecord> r = engine::ParseDataRecord(c.line);
    ASSERT_TRUE(r.has_value()) << c.line;
    EXPECT_EQ(r->date, c.date) << c.line;
    EXPECT_EQ(r->description, c.description) << c.line;
    EXPECT_EQ(r->amount, c.amount) << c.line;
    EXPECT_EQ(r->price, c.price) << c.line;
    EXPECT_EQ(r->shares, c.shares) << c.line;
  }
}

TEST(QuotationLinesTest, LinesWithoutADigitAndRecordsWhoseNumbersCannotBeStoredAreRefused) {
  const char* lines[] = {
      "",                       // no digit at all: not a quotation of price 0
      "  , ,",                  // the same
      " \t \r",                 // blanks of any kind
      "N/A,N/A,N/A,N/A",        // no value given
      "960105,0,-550,0",        // a sale with neither shares nor a price
      "960105,-0,-550,0",       // the same with a negative zero price
      "3000000000,1,0,0",       // a date beyond 32 bits
      "991399,1,0,0",           // no month 13, no day 99
      "950229,1,0,0",           // no 29 February in 1995
      "1000000,1,0,0",          // the year 100
      "0,1,0,0",                // 20000000: no month, no day
      "-951231,1,0,0",          // 19048769: -95 is below 100 too
      "960105,1e300,0,1e300",   // shares times price overflows
      "960105,1e-300,-1e300,0"  // the proceeds buy more shares than a double holds
  };
  for (const char* line : lines) EXPECT_FALSE(engine::ParseDataRecord(line).has_value()) << line;
}

TEST(QuotationLinesTest, ALineOpensABlockWhenItsFirstFieldRoundsToANonZeroNumber) {
  struct Case {
    const char* line;
    std::optional<int64_t> count;
    const char* symbol;
  };
  const Case cases[] = {
      {"3,XYZ FUND", 3, "XYZ FUND"},
      {"0,ABC", std::nullopt, ""},
      {"0.5,ABC", std::nullopt, ""},  // halves round to even
      {"1.5,ABC", 2, "ABC"},
      {"-2,ABC", -2, "ABC"},
      {"Data Retrieval,3", std::nullopt, ""},
      {"", std::nullopt, ""},
      {",,4,,ABC,more", 4, "ABC"},
      {"5", 5, ""},
      {" 2 ,  ABC ", 2, "  ABC "},
      {"100000,BIG", 100000, "BIG"},  // more than 16 bits
  };
  for (const Case& c : cases) {
    const std::optional<engine::BlockHeader> header = engine::ParseBlockHeader(c.line);
    ASSERT_EQ(header.has_value(), c.count.has_value()) << c.line;
    if (!header) continue;
    EXPECT_EQ(header->count, *c.count) << c.line;
    EXPECT_EQ(header->symbol, c.symbol) << c.line;
  }
}

TEST(QuotationLinesTest, ThePreambleEndsAfterTheItemStartingDataRetrieval) {
  struct Case {
    const char* line;
    std::optional<size_t> end;
  };
  const Case cases[] = {
      {"Data Retrieval", 14},
      {"Data Retrieval for 01/05/96", 27},
      {"  Data Retrieval,3,XYZ", 17},      // leading blanks skipped; reading goes on at "3"
      {"CompuServe,Data Retrieval,", 26},  // an item in the middle of the line
      {"\"Data Retrieval, quoted\",2,A", 25},
      {"\"x\"junk,Data Retrieval", 22},  // after a closing quote, up to the comma
      {"Data Retrieva", std::nullopt},
      {"data retrieval", std::nullopt},  // letter case counts
      {"x Data Retrieval", std::nullopt},
      {"\"Data Retrieval", 15},  // an unclosed quote runs to the line end
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::PreambleEndIn(c.line), c.end) << c.line;
}

TEST(QuotationLinesTest, TheOfferedTargetHasUnderscoresForBlanks) {
  EXPECT_EQ(engine::OfferedTargetName("XYZ FUND"), "XYZ_FUND");
  EXPECT_EQ(engine::OfferedTargetName(" A  B "), "_A__B_");
  EXPECT_EQ(engine::OfferedTargetName("ABC"), "ABC");
}

}  // namespace
}  // namespace kestra::engine
