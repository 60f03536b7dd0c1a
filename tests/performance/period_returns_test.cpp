// Returns over periods of investments on disk: hand-worked histories with a split, a fee in
// shares, a reinvestment, a flow on a day with a price update and a portfolio that moves money
// between its investments; the money-weighted rate is the listing's own, bit for bit.
#include "performance/period_returns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/listing_run.h"
#include "engine/rate_inputs.h"
#include "platform/file_services.h"
#include "reports/portfolio_files.h"
#include "support/temp_dir.h"
#include "values/dates.h"

namespace kestra::performance {
namespace {

using reports::Investment;

class PeriodReturnsTest : public ::testing::Test {
 protected:
  // The returns of every investment, and of the portfolio, over `periods` to `today`.
  ReturnsOutcome Returns(const std::vector<Investment>& investments, int32_t today,
                         const char* periods = "all", std::map<std::string, double> prices = {}) {
    reports::WritePortfolioFiles(dir, investments);
    auto opened = engine::DataDirectory::Open(files, engine::Access::kReadOnly);
    EXPECT_TRUE(opened.ok());
    directory.emplace(std::move(*opened));
    ReturnsAsked asked;
    asked.investments = directory->index();
    asked.portfolio = true;
    asked.periods = *ReadPeriods(periods);
    asked.today = today;
    asked.prices = std::move(prices);
    return RunReturns(*directory, asked);
  }

  // The rate `kestra list NAME --begin MASK --end TODAY` prints, from the engine as the listing
  // writer calls it.
  float ListingRate(const std::string& name, int32_t beginMask, int32_t today) {
    auto fund = directory->OpenInvestment(*directory->Find(name), engine::Access::kReadOnly);
    EXPECT_TRUE(fund.ok());
    EXPECT_TRUE(fund->LoadKeys().ok());
    struct LastPrice final : engine::ListingObserver {
      void TransactionLine(const engine::ListingLine&) override {}
      void NoTransactions() override {}
      void TransactionsEnded() override {}
      double TodaysPrice(const engine::PriceQuestion& q) override { return q.lastPrice; }
      void ValueToday(const engine::ListingLine&) override {}
      void Summary(const engine::ListingSummary&) override {}
    } observer;
    int32_t end = values::SwapDateForm(today);
    engine::RateInputs rate;
    const auto results = engine::RunListing(
        fund->Reading(), engine::DatesOfReport(beginMask, end, today), rate.table, observer);
    EXPECT_TRUE(results.ok());
    engine::AppendTerminalValue(rate.table, *results);
    rate.endDay = results->lastDay;
    rate.guess = results->annualizedReturn;
    return engine::ComputeRate(rate);
  }

  testing::TempDir dir;
  platform::LocalFiles files{dir.path()};
  std::optional<engine::DataDirectory> directory;
};

const PeriodFigures& Only(const ReturnsOutcome& outcome, size_t row) {
  EXPECT_GT(outcome.rows.size(), row);
  EXPECT_EQ(outcome.rows[row].periods.size(), 1u);
  return outcome.rows[row].periods[0];
}

TEST_F(PeriodReturnsTest, HandWorkedHoldingsWithSplitFeeReinvestmentAndSameDayPrice) {
  struct Case {
    const char* what;
    Investment investment;
    int32_t today;
    double timeWeighted;  // worked out by hand below each case
  };
  const std::vector<Case> cases = {
      // 100 shares for 1,000; split two for one, 200 shares at 6.50; worth 200 x 7 at the end:
      // no money moved after the purchase, so 1,400 / 1,000 - 1.
      {"split",
       {"SPLIT",
        "",
        {{20200102, "PURCHASE", 1000, 10, 0},
         {20200601, "PRICE", 0, 12, 0},
         {20200701, "2:1 SPLIT", 0, 6.5, 200},
         {20201231, "PRICE", 0, 7, 0}}},
       20201231,
       0.40},
      // A fee of 2 shares stays inside the holding as a loss: 98 x 11 / 1,000 - 1.
      {"fee in shares",
       {"FEE",
        "",
        {{20210104, "PURCHASE", 1000, 10, 0},
         {20210630, "FEE", 0, 0, -2},
         {20211231, "PRICE", 0, 11, 0}}},
       20211231,
       0.078},
      // A dividend of 42 reinvested as 4 shares at 10.50 stays inside: 104 x 11 / 1,000 - 1.
      {"reinvestment",
       {"REINV",
        "",
        {{20220103, "PURCHASE", 1000, 10, 0},
         {20220630, "REINVEST", 0, 10.5, 4},
         {20221230, "PRICE", 0, 11, 0}}},
       20221230,
       0.144},
      // The same dividend paid out in cash on a day the price is 10.50: paid at the end of its
      // sub-period, (1,050 + 42) / 1,000 x 1,100 / 1,050 - 1, the same 14.4 %.
      {"cash dividend",
       {"CASH",
        "",
        {{20220103, "PURCHASE", 1000, 10, 0},
         {20220630, "DIVIDEND", -42, 0, 0},
         {20220630, "PRICE", 0, 10.5, 0},
         {20221230, "PRICE", 0, 11, 0}}},
       20221230,
       0.144},
      // 600 more bought at 12 and the price updated to 12.50 the same day: the day's price values
      // the 150 shares, (1,875 - 600) / 1,000 - 1 = 27.5 %, and nothing moves after. Valued at
      // the old price of 10 it would read (1,500 - 600) / 1,000 x 1,875 / 1,500 - 1 = 12.5 %.
      {"flow and price on one day",
       {"SAMEDAY",
        "",
        {{20230103, "PURCHASE", 1000, 10, 0},
         {20230703, "PURCHASE", 600, 12, 0},
         {20230703, "PRICE", 0, 12.5, 0},
         {20231229, "PRICE", 0, 12.5, 0}}},
       20231229,
       0.275},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReturnsOutcome outcome = Returns({c.investment}, c.today);
    ASSERT_EQ(outcome.readError, 0);
    const PeriodFigures& f = Only(outcome, 0);
    EXPECT_EQ(f.coverage, Coverage::kCovered);
    EXPECT_FALSE(f.perYear);  // less than a year
    ASSERT_TRUE(f.timeWeighted);
    EXPECT_NEAR(*f.timeWeighted, c.timeWeighted, 1e-5);
    ASSERT_TRUE(f.moneyWeighted);
    EXPECT_EQ(*f.moneyWeighted, ListingRate(c.investment.name, 0, c.today));
  }
}

TEST_F(PeriodReturnsTest, CfaExampleThroughTheFilesAndTheListingsRate) {
  // The CFA Institute curriculum's example (time_weighted_test.cpp) as transactions: bought on
  // the period's begin date, so the opening position is the first share.
  const Investment cfa{"CFA",
                       "",
                       {{20221231, "PURCHASE", 100, 100, 0},
                        {20231231, "DIVIDEND", -2, 0, 0},
                        {20231231, "PURCHASE", 120, 120, 0},
                        {20241231, "DIVIDEND", -4, 0, 0},
                        {20241231, "SALE", -260, 130, 2}}};
  const ReturnsOutcome outcome = Returns({cfa}, 20241231, "2y");
  const PeriodFigures& f = Only(outcome, 0);
  ASSERT_EQ(f.coverage, Coverage::kCovered);
  EXPECT_EQ(f.beginDate, 20221231);
  EXPECT_TRUE(f.perYear);
  ASSERT_TRUE(f.timeWeighted);
  // 15.84 % a year as published; two years of 365 and 366 days move it by 0.0001.
  EXPECT_NEAR(*f.timeWeighted, 0.1584, 0.0002);
  ASSERT_TRUE(f.moneyWeighted);
  // The money-weighted return as published is 13.86 % (a rate r with 100 (1 + r)^2 + 118 (1 + r)
  // = 264); the listing's rate counts the days over 365.25 and is found in single precision.
  EXPECT_NEAR(*f.moneyWeighted, 0.1386, 0.0003);
  EXPECT_EQ(*f.moneyWeighted, ListingRate("CFA", 12312022, 20241231));
}

TEST_F(PeriodReturnsTest, PortfolioMovesMoneyBetweenItsInvestmentsWithoutAFlow) {
  const std::vector<Investment> investments = {
      {"A", "", {{20240102, "PURCHASE", 1000, 10, 0}, {20240701, "SALE", -1100, 11, 100}}},
      {"B", "", {{20240701, "PURCHASE", 1100, 5, 0}, {20241231, "PRICE", 0, 5.5, 0}}},
      {"SP_500", "a sample file", {{20240102, "PURCHASE", 50, 1, 0}}}};
  const ReturnsOutcome outcome = Returns(investments, 20241231, "all,1y");
  ASSERT_EQ(outcome.rows.size(), 4u);
  const ReturnsRow& portfolio = outcome.rows.back();
  ASSERT_TRUE(portfolio.portfolio);
  const PeriodFigures& all = portfolio.periods[0];
  ASSERT_TRUE(all.timeWeighted);
  // 1,000 grew 10 % in A and moved to B on one day, where it grew 10 % again: 1.1 x 1.1 - 1.
  EXPECT_NEAR(*all.timeWeighted, 0.21, 1e-9);
  EXPECT_EQ(all.beginDate, 20240102);
  // The sample file is not part of it, so the 1y period starts before the portfolio's history.
  const PeriodFigures& year = portfolio.periods[1];
  EXPECT_EQ(year.coverage, Coverage::kLongerThanData);
  EXPECT_EQ(year.historyStart, 20240102);
  EXPECT_FALSE(year.timeWeighted);
  EXPECT_FALSE(year.moneyWeighted);
}

TEST_F(PeriodReturnsTest, TodaysPriceValuesTheEndAndAQuietPeriodHasNoListingRate) {
  const Investment held{
      "HELD", "", {{20220103, "PURCHASE", 1000, 10, 0}, {20231229, "PRICE", 0, 12, 0}}};
  const ReturnsOutcome outcome = Returns({held}, 20240628, "ytd,all", {{"HELD    ", 15}});
  const PeriodFigures& ytd = outcome.rows[0].periods[0];
  ASSERT_EQ(ytd.coverage, Coverage::kCovered);
  ASSERT_TRUE(ytd.timeWeighted);
  EXPECT_NEAR(*ytd.timeWeighted, 15.0 / 12 - 1, 1e-12);  // from 12 on 31 December to 15 today
  // No transaction since the year began: the listing over the year has nothing, and no rate.
  EXPECT_FALSE(ytd.moneyWeighted);
  const PeriodFigures& all = outcome.rows[0].periods[1];
  EXPECT_TRUE(all.perYear);
  ASSERT_TRUE(all.timeWeighted);
  const int32_t days = values::DayNumber(20240628) - values::DayNumber(20220103) + 1;
  EXPECT_NEAR(*all.timeWeighted, std::pow(1.5, 365.25 / days) - 1, 1e-12);
  ASSERT_TRUE(all.moneyWeighted);
}

}  // namespace
}  // namespace kestra::performance
