// Returns over periods of investments on disk: hand-worked histories with a split, a fee in
// shares, a reinvestment, a flow on a day with a price update and a portfolio that moves money
// between its investments. The money-weighted figures were solved by hand (bisection of the
// balance of money in and out, in Python) from the equations in the comments.
#include "figures/period_returns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/data_directory.h"
#include "platform/file_services.h"
#include "report_commands/portfolio_files.h"
#include "support/temp_dir.h"
#include "values/dates.h"

namespace kestra::figures {
namespace {

using report_commands::Investment;

class PeriodReturnsTest : public ::testing::Test {
 protected:
  // The returns of every investment, and of the portfolio, over `periods` to `today`.
  ReturnsOutcome Returns(const std::vector<Investment>& investments, int32_t today,
                         const char* periods = "all", std::map<std::string, double> prices = {},
                         const char* benchmark = nullptr) {
    report_commands::WritePortfolioFiles(dir, investments);
    auto opened = engine::DataDirectory::Open(files, engine::Access::kReadOnly);
    EXPECT_TRUE(opened.ok());
    directory.emplace(std::move(*opened));
    ReturnsAsked asked;
    asked.investments = directory->index();
    asked.portfolio = true;
    asked.periods = *ReadPeriods(periods);
    asked.today = today;
    if (benchmark != nullptr) asked.benchmark = *directory->Find(benchmark);
    TestSource source(*directory, prices);
    return RunReturns(directory->index(), asked, source);
  }

  // Opens each investment from the directory, priced today at `prices`.
  class TestSource final : public InvestmentSource {
   public:
    TestSource(engine::DataDirectory& directory, const std::map<std::string, double>& prices)
        : directory_(directory), prices_(prices) {}
    Result<std::optional<engine::InvestmentReading>> Open(
        const engine::IndexEntry& entry) override {
      return engine::OpenForReading(directory_, entry, open_);
    }
    std::optional<double> GivenPrice(std::string_view nameKey) const override {
      const auto given = prices_.find(std::string(nameKey));
      return given == prices_.end() ? std::nullopt : std::optional<double>(given->second);
    }

   private:
    engine::DataDirectory& directory_;
    const std::map<std::string, double>& prices_;
    std::optional<engine::InvestmentFile> open_;
  };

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
    double timeWeighted;   // worked out by hand below each case
    double moneyWeighted;  // the same with no money moved after the first day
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
       0.40,
       0.40},
      // A fee of 2 shares stays inside the holding as a loss: 98 x 11 / 1,000 - 1.
      {"fee in shares",
       {"FEE",
        "",
        {{20210104, "PURCHASE", 1000, 10, 0},
         {20210630, "FEE", 0, 0, -2},
         {20211231, "PRICE", 0, 11, 0}}},
       20211231,
       0.078,
       0.078},
      // A dividend of 42 reinvested as 4 shares at 10.50 stays inside: 104 x 11 / 1,000 - 1.
      {"reinvestment",
       {"REINV",
        "",
        {{20220103, "PURCHASE", 1000, 10, 0},
         {20220630, "REINVEST", 0, 10.5, 4},
         {20221230, "PRICE", 0, 11, 0}}},
       20221230,
       0.144,
       0.144},
      // The same dividend paid out in cash on a day the price is 10.50: paid at the end of its
      // sub-period, (1,050 + 42) / 1,000 x 1,100 / 1,050 - 1, the same 14.4 %. Money-weighted,
      // the 42 taken out 178 of the 361 days in: 1,000 G - 42 G^(183/361) = 1,100.
      {"cash dividend",
       {"CASH",
        "",
        {{20220103, "PURCHASE", 1000, 10, 0},
         {20220630, "DIVIDEND", -42, 0, 0},
         {20220630, "PRICE", 0, 10.5, 0},
         {20221230, "PRICE", 0, 11, 0}}},
       20221230,
       0.144,
       0.1449838},
      // 600 more bought at 12 and the price updated to 12.50 the same day: the day's price values
      // the 150 shares, (1,875 - 600) / 1,000 - 1 = 27.5 %, and nothing moves after. Valued at
      // the old price of 10 it would read (1,500 - 600) / 1,000 x 1,875 / 1,500 - 1 = 12.5 %.
      // Money-weighted, the 600 in for 179 of the 360 days: 1,000 G + 600 G^(179/360) = 1,875,
      // the period's own 21.4 %, not a yearly rate.
      {"flow and price on one day",
       {"SAMEDAY",
        "",
        {{20230103, "PURCHASE", 1000, 10, 0},
         {20230703, "PURCHASE", 600, 12, 0},
         {20230703, "PRICE", 0, 12.5, 0},
         {20231229, "PRICE", 0, 12.5, 0}}},
       20231229,
       0.275,
       0.2142094},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReturnsOutcome outcome = Returns({c.investment}, c.today);
    ASSERT_TRUE(outcome.ended.ok());
    const PeriodFigures& f = Only(outcome, 0);
    EXPECT_EQ(f.coverage, Coverage::kCovered);
    EXPECT_FALSE(f.perYear);  // less than a year
    ASSERT_TRUE(f.timeWeighted);
    EXPECT_NEAR(*f.timeWeighted, c.timeWeighted, 1e-5);
    ASSERT_TRUE(f.moneyWeighted);
    EXPECT_NEAR(*f.moneyWeighted, c.moneyWeighted, 1e-6);
  }
}

TEST_F(PeriodReturnsTest, CfaExampleThroughTheFiles) {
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
  // = 264, in whole years); by days, 100 G + 118 G^(366/731) = 264 over the 731 days and
  // G^(365.25/731) - 1 a year: 13.844 %.
  EXPECT_NEAR(*f.moneyWeighted, 0.1386, 0.0003);
  EXPECT_NEAR(*f.moneyWeighted, 0.1384421, 1e-6);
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

TEST_F(PeriodReturnsTest, AQuietPeriodStartsFromTheValueHeldOnItsFirstDay) {
  // Bought long ago; no money moved since. Each period's figures are the value's change from
  // the price on its begin date to today's 15, both returns alike.
  const Investment held{
      "HELD", "", {{20220103, "PURCHASE", 1000, 10, 0}, {20231229, "PRICE", 0, 12, 0}}};
  const ReturnsOutcome outcome = Returns({held}, 20240628, "ytd,1y,all", {{"HELD    ", 15}});
  const std::vector<PeriodFigures>& periods = outcome.rows[0].periods;
  const int32_t days = values::DayNumber(20240628) - values::DayNumber(20220103);
  struct Expected {
    const char* period;
    double figure;
    bool perYear;
  };
  const Expected expected[] = {
      {"ytd", 15.0 / 12 - 1, false},                     // from 12 on 31 December
      {"1y", 15.0 / 10 - 1, false},                      // from 10 a year ago: 50 %
      {"all", std::pow(1.5, 365.25 / days) - 1, true}};  // per year, over the days since
  ASSERT_EQ(periods.size(), 3u);
  for (size_t i = 0; i < periods.size(); ++i) {
    SCOPED_TRACE(expected[i].period);
    ASSERT_EQ(periods[i].coverage, Coverage::kCovered);
    EXPECT_EQ(periods[i].perYear, expected[i].perYear);
    ASSERT_TRUE(periods[i].timeWeighted && periods[i].moneyWeighted);
    EXPECT_NEAR(*periods[i].timeWeighted, expected[i].figure, 1e-12);
    EXPECT_NEAR(*periods[i].moneyWeighted, expected[i].figure, 1e-12);
  }
}

TEST_F(PeriodReturnsTest, AHoldingSoldBeyondItsSharesHasNoFigures) {
  const std::vector<Investment> investments = {
      {"OVER", "", {{20240102, "PURCHASE", 1000, 10, 0}, {20240301, "SALE", -2200, 11, 200}}},
      {"FINE", "", {{20240102, "PURCHASE", 1000, 10, 0}}}};
  const ReturnsOutcome outcome = Returns(investments, 20241231);
  ASSERT_EQ(outcome.oversold.size(), 1u);
  EXPECT_EQ(outcome.oversold[0].entry.name, "OVER    ");
  ASSERT_EQ(outcome.rows.size(), 3u);
  EXPECT_EQ(outcome.rows[0].periods[0].coverage, Coverage::kCovered);  // FINE
  for (const size_t row : {size_t{1}, size_t{2}}) {                    // OVER, the portfolio
    const PeriodFigures& f = outcome.rows[row].periods[0];
    EXPECT_EQ(f.coverage, Coverage::kOversold);
    EXPECT_EQ(f.oversoldOn, 20240301);
    EXPECT_FALSE(f.moneyWeighted || f.timeWeighted);
  }
}

TEST_F(PeriodReturnsTest, BenchmarkPriceChangeBesideEachPeriod) {
  // FUND: 100 shares bought at 10 on 2022-01-03, priced 12 at the end of 2022 and 13 at the end
  // of 2023; no money moves after the purchase, so its time-weighted return is the price's change.
  // Two price-only benchmarks, sample files (which a benchmark may be, and which the portfolio
  // leaves out): DJ_30 priced from 2021-12-31, SP_500 from 2022-03-01 only. Each has two prices
  // on 2023-12-29: the last entered counts.
  const auto prices = [](std::vector<std::pair<int32_t, double>> days) {
    std::vector<report_commands::PortfolioTx> records;
    for (const auto& [date, price] : days) records.push_back({date, "PRICE", 0, price, 0});
    return records;
  };
  const std::vector<Investment> investments = {
      {"FUND",
       "",
       {{20220103, "PURCHASE", 1000, 10, 0},
        {20221230, "PRICE", 0, 12, 0},
        {20231229, "PRICE", 0, 13, 0}}},
      {"DJ_30", "", prices({{20211231, 200}, {20221230, 220}, {20231229, 250}, {20231229, 264}})},
      {"SP_500", "", prices({{20220301, 200}, {20221230, 220}, {20231229, 250}, {20231229, 264}})}};
  // Per year over the 727 days of "all": 1.3^(365.25/727) - 1 for FUND, 1.32^(365.25/727) - 1
  // for DJ_30 (from its price of 2021-12-31, the last on or before 2022-01-03).
  const double fundAll = 0.1408957313;
  const double indexAll = 0.1496806065;
  struct Case {
    const char* benchmark;
    std::map<std::string, double> given;
    std::optional<double> yearChange;  // the 1y period, from 2022-12-31
    std::optional<double> allChange;   // all, from 2022-01-03, per year
  };
  const std::vector<Case> cases = {
      {"DJ_30", {}, 264.0 / 220 - 1, indexAll},
      // Today's price given for the benchmark ends its change: 275 / 220 - 1.
      {"DJ_30", {{"DJ_30   ", 275}}, 0.25, std::pow(275.0 / 200, 365.25 / 727) - 1},
      // No price on or before 2022-01-03: no figure for "all".
      {"SP_500", {}, 264.0 / 220 - 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.benchmark) + (c.given.empty() ? "" : " with a given price"));
    const ReturnsOutcome outcome =
        Returns(investments, 20231231, "1y,2y,all", c.given, c.benchmark);
    ASSERT_TRUE(outcome.ended.ok());
    ASSERT_EQ(outcome.rows.size(), 4u);
    // In the index's order: DJ_30, FUND, SP_500, and the portfolio of FUND alone.
    for (const size_t r : {size_t{1}, size_t{3}}) {
      const ReturnsRow& row = outcome.rows[r];
      SCOPED_TRACE(row.portfolio ? "portfolio" : "FUND");
      const PeriodFigures& year = row.periods[0];
      ASSERT_TRUE(year.benchmark);
      EXPECT_EQ(year.benchmark->priceDate, 20221231);
      ASSERT_TRUE(year.benchmark->change);
      EXPECT_NEAR(*year.benchmark->change, *c.yearChange, 1e-12);
      ASSERT_TRUE(year.benchmark->difference);
      EXPECT_NEAR(*year.benchmark->difference, 13.0 / 12 - 1 - *c.yearChange, 1e-12);
      // The 2y period begins before the history: nothing beside it either.
      EXPECT_EQ(row.periods[1].coverage, Coverage::kLongerThanData);
      EXPECT_FALSE(row.periods[1].benchmark);
      const PeriodFigures& all = row.periods[2];
      ASSERT_TRUE(all.perYear);
      ASSERT_TRUE(all.benchmark);
      EXPECT_EQ(all.benchmark->priceDate, 20220103);
      ASSERT_EQ(all.benchmark->change.has_value(), c.allChange.has_value());
      ASSERT_EQ(all.benchmark->difference.has_value(), c.allChange.has_value());
      if (c.allChange) {
        EXPECT_NEAR(*all.benchmark->change, *c.allChange, 1e-9);
        EXPECT_NEAR(*all.benchmark->difference, fundAll - *c.allChange, 1e-9);
      }
    }
    // The benchmark's own row holds nothing: a change beside it, but no difference.
    const PeriodFigures& own = outcome.rows[c.benchmark == std::string("DJ_30") ? 0 : 2].periods[0];
    EXPECT_FALSE(own.timeWeighted);
    ASSERT_TRUE(own.benchmark);
    EXPECT_TRUE(own.benchmark->change);
    EXPECT_FALSE(own.benchmark->difference);
  }
  // Without a benchmark nothing is set beside the periods.
  for (const ReturnsRow& row : Returns(investments, 20231231, "1y,all").rows) {
    for (const PeriodFigures& f : row.periods) EXPECT_FALSE(f.benchmark);
  }
}

}  // namespace
}  // namespace kestra::figures
