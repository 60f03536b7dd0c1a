/*
 * Tests ListingLedger by posting rows of transactions in order through PostAll and comparing a
 * one-line Snapshot of its accumulators, summary price ranges, cash-flow elements and last printed
 * line with an expected string. Further tests read the return figures on printed lines, the
 * Results handed to SafeInternalRate, ValueToday and EndOnLastDate, and the free functions IsSplit
 * and ApplyDateMasks. The ledger takes the date range when it is built, then every Post in date
 * order. Calls such as CloseRanges, EndOnLastDate or ValueToday come after the posts and before
 * Summary or Results are read.
 */
#include "engine/listing_ledger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/date_range.h"
#include "engine/internal_rate.h"
#include "values/dates.h"

namespace kestra::engine {
namespace {

// One transaction as PostAll feeds it to Post; descriptions are padded to nine characters, and a
// negative amount is cash paid out to the holder, as in sales and dividends.
struct Tx {
  int32_t date;
  std::string description;
  double amount;
  double price;
  double shares;
};

// A listing of the transactions, in order, over a range: the ledger, the cash-flow elements
// they took and the lines they printed.
struct Posted {
  // A default DateRange, as PostAll passes when no range is given, is the ledger's range when no
  // masks apply.
  explicit Posted(const DateRange& range) : ledger(range) {}
  ListingLedger ledger;
  std::vector<CashFlow> flows;
  std::vector<std::optional<ListingLine>> lines;
};

// Post is given a local copy of each row's shares, so the table the test wrote is never changed by
// posting.
Posted PostAll(const std::vector<Tx>& txs, const DateRange& range = {}) {
  Posted posted(range);
  // Sized before any post so that posted.flows[i] is a stable element for transaction i; the
  // indices line up with txs, so tests can read flows[1] as the second transaction's flow.
  posted.flows.resize(txs.size());
  for (size_t i = 0; i < txs.size(); ++i) {
    double shares = txs[i].shares;
    // Post gives no line, an empty optional, for a transaction outside the range, such as the
    // dividend before the begin date in the range test.
    posted.lines.push_back(posted.ledger.Post(txs[i].date, txs[i].description, txs[i].amount,
                                              txs[i].price, shares, posted.flows[i]));
  }
  return posted;
}

std::string Range(const PriceRange& range) {
  std::ostringstream s;
  // kNoLowPrice marks a range with no price yet and prints as "none", so a listing with no sale
  // shows "none..0" until CloseRanges sets the low to 0.
  if (range.low == kNoLowPrice) {
    s << "none";
  } else {
    s << range.low;
  }
  s << ".." << range.high;
  return s.str();
}

// What a listing has come to, in one line that a failing test prints whole.
std::string Snapshot(const Posted& posted) {
  const ReturnAccumulators& a = posted.ledger.accumulators();
  const ListingSummary summary = posted.ledger.Summary();
  std::ostringstream s;
  // Ten significant digits keep share counts such as 99.9996 and 119.402 whole in the expected
  // strings.
  s << std::setprecision(10) << "balance " << a.shareBalance << " acquired " << a.sharesAcquired
    << " sold " << a.sharesSold << " | cost " << a.outOfPocketCost << " purchases "
    << a.totalPurchases << " dist " << a.cashDistributions << " sales " << a.salesTotal << " | buy "
    << Range(summary.buy) << " sell " << Range(summary.sell) << (summary.splitSeen ? " split" : "")
    << " | flows";
  for (const CashFlow& flow : posted.flows) s << " " << flow.amount;
  // PostAll must have been given at least one transaction, since back() of an empty vector is
  // undefined.
  const std::optional<ListingLine>& last = posted.lines.back();
  // (+ 0.0 shows a negative zero, such as a fee's value of 0 x -0.5, as 0.)
  if (last) {
    s << " | line " << last->amount + 0.0 << " " << last->shares << " " << last->balance;
  }
  return s.str();
}

// A purchase with shares 0, so its 100 shares come from amount / price, 1000 / 10.
const Tx kBuyHundredAtTen{19950103, "PURCHASE ", 1000, 10, 0};

// Each row is read from its expected string. In the split case, 1200 / 10 gives 120 shares, the
// sale of 20 leaves 100, and the 2:1 split doubles every count to 240 acquired, 40 sold and 200
// held while halving prices to 5. For the small balance, 100 - 99.9996 leaves 0.0004, which is
// below 0.001 and shown as 0.
TEST(ListingLedger, AppliesTheRulesOfEveryKindOfTransaction) {
  const struct {
    const char* name;
    std::vector<Tx> txs;
    const char* expected;
  } cases[] = {
      {"a purchase entered with the wrong shares gets amount / price",
       {{19950103, "PURCHASE ", 1000, 8, 99}},
       "balance 125 acquired 125 sold 0 | cost 1000 purchases 1000 dist 0 sales 0 | buy 8..8 "
       "sell none..0 | flows 1000 | line 1000 125 125"},
      {"a reinvestment shows its value but moves no cash",
       {kBuyHundredAtTen, {19950201, "REINVEST ", 0, 10, 2}},
       "balance 102 acquired 102 sold 0 | cost 1000 purchases 1020 dist 0 sales 0 | buy 10..10 "
       "sell none..0 | flows 1000 0 | line 20 2 102"},
      {"a sale",
       {kBuyHundredAtTen, {19950201, "SALE     ", -600, 12, 50}},
       "balance 50 acquired 100 sold 50 | cost 1000 purchases 1000 dist 0 sales -600 | buy "
       "10..10 sell 12..12 | flows 1000 -600 | line -600 50 50"},
      {"a 2:1 split restates counts and prices",
       {{19950103, "PURCHASE ", 1200, 10, 0},
        {19950201, "SALE     ", -200, 10, 20},
        {19950301, "2:1 split", 0, 5, 200}},
       "balance 200 acquired 240 sold 40 | cost 1200 purchases 1200 dist 0 sales -200 | buy 5..5 "
       "sell 5..5 split | flows 1200 -200 0 | line 0 200 200"},
      {"a fee in shares is neither a flow nor a sale",
       {kBuyHundredAtTen, {19950201, "FEE      ", 0, 0, -0.5}},
       "balance 99.5 acquired 100 sold 0 | cost 1000 purchases 1000 dist 0 sales 0 | buy 10..10 "
       "sell none..0 | flows 1000 0 | line 0 -0.5 99.5"},
      {"a sale without a price is also a cash distribution",
       {kBuyHundredAtTen, {19950201, "SALE     ", -600, 0, 50}},
       "balance 50 acquired 100 sold 50 | cost 1000 purchases 1000 dist -600 sales -600 | buy "
       "10..10 sell 0..0 | flows 1000 -600 | line -600 50 50"},
      {"a cash dividend and a service charge",
       {kBuyHundredAtTen, {19950201, "DIVIDEND ", -25, 0, 0}, {19950301, "SERVICE  ", 15, 0, 0}},
       "balance 100 acquired 100 sold 0 | cost 1015 purchases 1000 dist -25 sales 0 | buy "
       "10..10 sell none..0 | flows 1000 -25 15 | line 15 0 100"},
      {"a balance left below 0.001 is nothing",
       {kBuyHundredAtTen, {19950201, "SALE     ", -99.99, 10, 99.9996}},
       "balance 0 acquired 100 sold 99.9996 | cost 1000 purchases 1000 dist 0 sales -99.99 | buy "
       "10..10 sell 10..10 | flows 1000 -99.99 | line -99.99 99.9996 0"},
      {"a split of nothing empties the holding",
       {kBuyHundredAtTen, {19950201, "Rev SPLIT", 0, 20, 0}},
       "balance 0 acquired 0 sold 0 | cost 1000 purchases 1000 dist 0 sales 0 | buy 10..10 "
       "sell none..0 split | flows 1000 0 | line 0 0 0"},
  };
  // Posting starts from a fresh ledger for each row, so no state carries over between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Snapshot(PostAll(c.txs)), c.expected);
  }
}

// The purchase shares come from amount / price, for example 600 / 10.05 = 59.701. The restated
// price is old price x old shares / new shares, which here lands exactly on 5.025 before rounding
// to cents.
TEST(ListingLedger, RestatesAtASplitFromQuotientsWorkedOutInExtendedPrecision) {
  // Each restatement lands on half a cent or half a thousandth of a share, where working it out
  // in doubles would round it the other way (given after "not").
  const struct {
    const char* name;
    std::vector<Tx> txs;
    const char* expected;
  } cases[] = {
      {"10.05 x 59.701 / 119.402 gives buy prices of 5.03, not 5.02",
       {{19950103, "PURCHASE ", 600, 10.05, 0}, {19950601, "2:1 split", 0, 5.03, 119.402}},
       "balance 119.402 acquired 119.402 sold 0 | cost 600 purchases 600 dist 0 sales 0 | buy "
       "5.03..5.03 sell none..0 split | flows 600 0 | line 0 119.402 119.402"},
      {"29.07 x 72.239 / 144.478 gives buy prices of 14.53, not 14.54",
       {{19950103, "PURCHASE ", 2100, 29.07, 0}, {19950601, "2:1 split", 0, 14.54, 144.478}},
       "balance 144.478 acquired 144.478 sold 0 | cost 2100 purchases 2100 dist 0 sales 0 | buy "
       "14.53..14.53 sell none..0 split | flows 2100 0 | line 0 144.478 144.478"},
      {"99.701 / 80.95 x 40.475 gives 49.851 shares acquired, not 49.850",
       {{19950103, "PURCHASE ", 1000, 10.03, 0},
        {19950301, "SALE     ", -200, 10.66, 18.751},
        {19950601, "1:2 split", 0, 21.3, 40.475}},
       "balance 40.475 acquired 49.851 sold 9.376 | cost 1000 purchases 1000 dist 0 sales -200 | "
       "buy 20.06..20.06 sell 21.32..21.32 split | flows 1000 -200 0 | line 0 40.475 40.475"},
      {"6.251 / 93.45 x 140.175 gives 9.377 shares sold, not 9.376",
       {{19950103, "PURCHASE ", 1000, 10.03, 0},
        {19950301, "SALE     ", -66, 10.56, 6.251},
        {19950601, "3:2 split", 0, 7.1, 140.175}},
       "balance 140.175 acquired 149.552 sold 9.377 | cost 1000 purchases 1000 dist 0 sales -66 | "
       "buy 6.69..6.69 sell 7.04..7.04 split | flows 1000 -66 0 | line 0 140.175 140.175"},
  };
  // The whole snapshot is compared, so the restated counts of acquired and sold shares are checked
  // along with the prices.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Snapshot(PostAll(c.txs)), c.expected);
  }
}

// One purchase before the range, a dividend, then two price updates that the range masks start at
// or before.
TEST(ListingLedger, OpensTheRangeAtTheValueHeldBeforeIt) {
  const std::vector<Tx> txs = {kBuyHundredAtTen,
                               {19950201, "DIVIDEND ", -30, 0, 0},
                               {19950301, "PRICE    ", 0, 11, 0},
                               {19950401, "PRICE    ", 0, 12, 0}};
  const struct {
    const char* name;
    int32_t beginMask;
    const char* expected;
    // Empty when the first in-range line shows no period return.
    std::optional<double> period;  // of the line on the range's first day
  } cases[] = {
      // The price update of the first day values the holding bought before at the old price.
      {"begin mask after the first purchase", 2151995,
       "balance 100 acquired 100 sold 0 | cost 1000 purchases 1000 dist 0 sales 0 | buy 10..10 "
       "sell none..0 | flows 0 0 1000 0 | line 0 0 100",
       0.1},
      // On the begin date itself the day's new price values the opening position.
      {"begin mask on a price update", 3011995,
       "balance 100 acquired 100 sold 0 | cost 1100 purchases 1100 dist 0 sales 0 | buy 11..11 "
       "sell none..0 | flows 0 0 1100 0 | line 0 0 100",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ApplyDateMasks takes the masks by reference and may reset them. An end of 0 is no date, so
    // the range runs open-ended.
    int32_t begin = c.beginMask;
    int32_t end = 0;
    const Posted posted = PostAll(txs, ApplyDateMasks(begin, end));
    EXPECT_EQ(Snapshot(posted), c.expected);
    EXPECT_FALSE(posted.lines[1].has_value());  // the dividend lies before the range
    ASSERT_TRUE(posted.lines[2].has_value());
    // FigureShown decides whether the figure is printed, separately from whether the optional
    // holds a value.
    const std::optional<float> period = posted.lines[2]->figures.period;
    if (c.period) {
      ASSERT_TRUE(FigureShown(period));
      EXPECT_NEAR(*period, *c.period, 1e-6);
    } else {
      EXPECT_FALSE(FigureShown(period));
    }
    // The next update is a year-fraction later than the start day: a first annualized return.
    EXPECT_TRUE(FigureShown(posted.lines[3]->figures.avgAnn));
  }
}

TEST(ListingLedger, AYearsGrowthShowsTheReturnsAndGivesTheRate) {
  // Over exactly 365 days, a growth of 10% annualizes to 1.1 ^ (365.25 / 365) - 1, about
  // 0.10007181.
  const int32_t start = values::DayNumber(19950103);
  const Posted posted = PostAll({kBuyHundredAtTen, {19960103, "PRICE    ", 0, 11, 0}});
  // 3 January 1996 is 365 days on.
  ASSERT_EQ(posted.flows[1].day, start + 365);
  const ReturnFigures& figures = posted.lines[1]->figures;
  EXPECT_NEAR(*figures.period, 0.1, 1e-6);
  EXPECT_NEAR(*figures.cumul, 0.1, 1e-6);
  EXPECT_NEAR(*figures.avgAnn, 0.10007181, 1e-6);

  // The terminal value is the holding's worth, 100 x 11, entered as a flow out of -1100. Appending
  // it to the flows and starting from the ledger's own annualized figure must give the same rate
  // from SafeInternalRate, with status 0.
  const ListingResults results = posted.ledger.Results();
  EXPECT_EQ(results.lastDay, start + 365);
  EXPECT_EQ(results.terminalValue, -1100);
  EXPECT_FLOAT_EQ(results.annualizedReturn, *figures.avgAnn);
  std::vector<CashFlow> flows = posted.flows;
  flows.push_back({results.terminalValue, results.lastDay, 0});
  float guess = results.annualizedReturn;
  float rate = 0;
  EXPECT_EQ(SafeInternalRate(guess, results.lastDay, flows, rate), 0);
  EXPECT_NEAR(rate, 0.10007181, 0.00005);
}

TEST(ListingLedger, ValuesTheHoldingTodayAtTheTypedPrice) {
  Posted posted = PostAll({kBuyHundredAtTen, {19950601, "PRICE    ", 0, 11, 0}});
  const int32_t today = 19951231;
  const int32_t todayDay = values::DayNumber(today);
  // The holding is valued at the typed price 12 on day todayDay, which also becomes the end day
  // and last day of Results.
  const ListingLine line = posted.ledger.ValueToday(12, today, todayDay);
  // The line date is in month, day, two-digit-year form, 123195 for 31 December 1995.
  EXPECT_EQ(line.lineDate, 123195);  // today, as a short date
  EXPECT_EQ(line.price, 12);
  EXPECT_EQ(line.value, 1200);
  // The period since the update at 11, the whole gain, annualized to today.
  EXPECT_NEAR(*line.figures.period, 1.0 / 11, 1e-6);
  EXPECT_NEAR(*line.figures.cumul, 0.2, 1e-6);
  const double years = 365.25 / (todayDay - values::DayNumber(19950103));
  EXPECT_NEAR(*line.figures.avgAnn, std::pow(1.2, years) - 1, 1e-6);
  const ListingResults results = posted.ledger.Results();
  EXPECT_EQ(results.endDay, todayDay);
  EXPECT_EQ(results.lastDay, todayDay);
  EXPECT_EQ(results.terminalValue, -1200);
  EXPECT_FLOAT_EQ(results.annualizedReturn, *line.figures.avgAnn);
}

TEST(ListingLedger, KeepsTheLineDateOfATransactionDatedToday) {
  Posted posted = PostAll({kBuyHundredAtTen, {19951231, "PRICE    ", 0, 11, 0}});
  const ListingLine line = posted.ledger.ValueToday(12, 19951231, values::DayNumber(19951231));
  EXPECT_EQ(line.lineDate, 123195);
  Posted later = PostAll({kBuyHundredAtTen, {19960105, "PRICE    ", 0, 11, 0}});
  // A transaction after today: the line keeps its date and the rate runs to it.
  const ListingLine after = later.ledger.ValueToday(12, 19951231, values::DayNumber(19951231));
  EXPECT_EQ(after.lineDate, 10596);
  EXPECT_EQ(later.ledger.Results().endDay, values::DayNumber(19960105));
}

TEST(ListingLedger, AnnualizesAHistoricalEndOnTheEndDate) {
  int32_t begin = 0;
  // Mask 6301995 is 30 June 1995, the range's last date.
  int32_t end = 6301995;
  Posted posted =
      PostAll({kBuyHundredAtTen, {19950601, "PRICE    ", 0, 11, 0}}, ApplyDateMasks(begin, end));
  // Moves the end to the range's last date, so 10% growth is annualized over the days from 3
  // January to 30 June.
  posted.ledger.EndOnLastDate();
  const ListingResults results = posted.ledger.Results();
  const int32_t endDay = values::DayNumber(19950630);
  EXPECT_EQ(results.endDay, endDay);
  EXPECT_EQ(results.lastDay, endDay);
  const double years = 365.25 / (endDay - values::DayNumber(19950103));
  EXPECT_NEAR(results.annualizedReturn, std::pow(1.1, years) - 1, 1e-5);
}

TEST(ListingLedger, SummarizesWithAveragesAndPriceRangesClosed) {
  // 100 shares at 10 and 100 at 12 make 200 shares at an average buy price of 11.
  Posted posted = PostAll({{19950103, "PURCHASE ", 1000, 10, 0},
                           {19950201, "PURCHASE ", 1200, 12, 0},
                           {19950301, "DIVIDEND ", -40, 0, 0},
                           {19950401, "PRICE    ", 0, 13, 0}});
  // Closes the ranges before Summary; after this, a range with no sale shows a low of 0 instead of
  // kNoLowPrice.
  posted.ledger.CloseRanges();
  const ListingSummary s = posted.ledger.Summary();
  EXPECT_EQ(s.outOfPocketCost, 2200);
  // The gain adds the 40 paid out by the dividend to the 2600 held at price 13 and takes away the
  // 2200 paid in: 440.
  EXPECT_EQ(s.gain, 200 * 13 + 40 - 2200);
  EXPECT_EQ(s.buy.low, 10);
  EXPECT_EQ(s.buy.high, 12);
  EXPECT_EQ(s.averageBuy, 11);
  EXPECT_EQ(s.sell.low, 0);  // no sale: the range shows 0
  // With no sales there is no average sell price to give.
  EXPECT_FALSE(s.averageSell);
}

// Matches the word split in any letter case at any position; a misspelling or a truncated word is
// not a split.
TEST(IsSplit, FindsSplitInAnyCaseAnywhere) {
  EXPECT_TRUE(IsSplit("2:1 split"));
  EXPECT_TRUE(IsSplit("SPLIT    "));
  EXPECT_TRUE(IsSplit("rev SpLiT"));
  EXPECT_FALSE(IsSplit("SPLT     "));
  EXPECT_FALSE(IsSplit("SPL"));
}

// A mask is a month, day and year as one number of seven or eight digits. In every row here where
// a mask fails (month 13, a year before 1583, fewer than seven digits), both masks come back as 0
// and 99999999 and the start day is 0.
TEST(ApplyDateMasks, GivesTheRangeAndResetsMasksThatAreNoDates) {
  const struct {
    int32_t begin, end;
    int32_t firstDate, lastDate, startDay;
    int32_t beginAfter, endAfter;
  } cases[] = {
      {0, 99999999, 0, 99999999, 0, 0, 99999999},
      {1011995, 12311995, 19950101, 19951231, values::DayNumber(19950101), 1011995, 12311995},
      {13011995, 2301995, 0, 99999999, 0, 0, 99999999},
      {12311582, 0, 0, 99999999, 0, 0, 99999999},  // before 1583
      {123195, 1, 0, 99999999, 0, 0, 99999999},    // fewer than seven digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.begin << " to " << c.end);
    // Copies, since ApplyDateMasks writes the reset values back through its arguments.
    int32_t begin = c.begin;
    int32_t end = c.end;
    const DateRange range = ApplyDateMasks(begin, end);
    EXPECT_EQ(range.firstDate, c.firstDate);
    EXPECT_EQ(range.lastDate, c.lastDate);
    EXPECT_EQ(range.startDay, c.startDay);
    EXPECT_EQ(begin, c.beginAfter);
    EXPECT_EQ(end, c.endAfter);
  }
}

}  // namespace
}  // namespace kestra::engine
