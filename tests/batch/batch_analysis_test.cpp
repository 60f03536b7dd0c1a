// kestra basis --method lifo|hifo, kestra holdings and kestra gains on hand-worked portfolios:
// the worksheet's text, each holdings figure, and the gains checked against the worksheet of
// the same method row by row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/command_line.h"
#include "console/golden.h"
#include "report_commands/portfolio_files.h"
#include "report_commands/report_fixture.h"
#include "values/csv_text.h"
#include "values/number_reading.h"
#include "values/rounding.h"

namespace kestra::batch {
namespace {

// Three purchases at 10, 12 and 8; a sale of 100 shares; a fee of 2 shares; a 2:1 split (the
// balance 310 - 100 - 2 = 208 becomes 416); a sale of 200 shares.
const report_commands::Investment kLots = {"LOTS",
                                           "Three lots, a fee and a split",
                                           {{19940110, "PURCHASE", 1000, 10, 0},
                                            {19940601, "PURCHASE", 1200, 12, 0},
                                            {19950301, "PURCHASE", 880, 8, 0},
                                            {19950601, "SALE", -1500, 15, 100},
                                            {19950701, "FEE", 0, 0, -2},
                                            {19950801, "2:1 SPLIT", 0, 7.5, 416},
                                            {19951001, "SALE", -1400, 7, 200},
                                            {19951201, "PRICE", 0, 7.25, 0}}};
// One lot long term and one short term on 31 December 1995.
const report_commands::Investment kMixed = {"MIXED",
                                            "A long and a short lot",
                                            {{19940301, "PURCHASE", 1000, 10, 0},
                                             {19950601, "PURCHASE", 1200, 12, 0},
                                             {19951201, "PRICE", 0, 13, 0}}};
// Two years with every kind of row, the worksheet tests' fund.
const report_commands::Investment kFund = {"FUND",
                                           "Growth fund, two years",
                                           {{19940110, "PURCHASE", 1000, 10, 0},
                                            {19940315, "SERVICE", 15, 0, 0},
                                            {19940601, "REINVEST", 0, 10.5, 4},
                                            {19950601, "PURCHASE", 1400, 14, 0},
                                            {19950701, "DIVIDEND", -20, 0, 0},
                                            {19950901, "SALE", -2250, 15, 150},
                                            {19951001, "FEE", 0, 0, -0.5},
                                            {19951101, "2:1 SPLIT", 0, 0, 107},
                                            {19951201, "SALE", -400, 8, 50}}};

class BatchAnalysisTest : public report_commands::ReportTest {
 protected:
  BatchAnalysisTest() {
    report_commands::WritePortfolioFiles(
        dir, {kLots, kMixed, report_commands::kFundA, report_commands::kHeld,
              report_commands::kDowSample, kFund});
  }

  int Batch(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    BatchEnvironment env{files, clock, out, err};
    return RunBatch(args, env);
  }

  // The comma-separated lines of standard output, split into items.
  std::vector<std::vector<std::string>> CsvLines() const {
    std::vector<std::vector<std::string>> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);)
      lines.push_back(values::SplitWrittenLine(line));
    return lines;
  }

  // The line of a table whose first cell is `first`.
  std::vector<std::string> Line(const std::string& first) const {
    for (const std::vector<std::string>& line : CsvLines()) {
      if (!line.empty() && line[0] == first) return line;
    }
    ADD_FAILURE() << "no line " << first << " in " << out.str();
    return std::vector<std::string>(12);
  }

  std::ostringstream out;
  std::ostringstream err;
};

double Number(const std::string& text) {
  return values::ReadNumber(text);
}

TEST_F(BatchAnalysisTest, LifoAndHifoWorksheetsAsWorkedByHand) {
  // LIFO: the first sale takes 100 of the 110 shares at 8 (short term, bought after 19940601):
  // gain 1500 - 800 = 700. The split doubles the lots: 200 at 5, 200 at 6, 20 at 4. The second
  // sale takes the 20 at 4 (short), then 180 of the 200 at 6 of 19940601 (long, before
  // 19941001): basis 1160, gain 240. Left: 200 at 5 and 20 at 6, 220 shares, $1,120.
  ASSERT_EQ(Batch({"basis", "lots", "--method", "lifo"}), kDone) << err.str();
  std::string printed = out.str();
  for (const char* line :
       {"Basis Worksheet: Cost, LIFO",
        " 60195 SALE         1,500.00-     100.000        8.00"
        "      700.00  Short",
        "100195 SALE         1,400.00-      20.000        4.00        0.00  Short",
        "                        0.00      180.000        6.00      240.00  Long ",
        "          Total:       220.000  shares @     $1,120.00  total basis."}) {
    EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
  }
  EXPECT_TRUE(
      ::kestra::testing::MatchesGolden("reports/basis_cost_lifo_printed.txt", Visible(printed)));

  // HIFO: the first sale takes the 100 at 12 of 19940601, bought the same day a year before,
  // so short term: gain 300. After the split, the 200 at 5 (long): gain 400. Left: 220 at 4.
  ASSERT_EQ(Batch({"basis", "lots", "--method", "HIFO", "--csv"}), kDone) << err.str();
  printed = out.str();
  for (const char* line : {"\"Basis Wor\",\"ksheet: C\",\"ost, HIFO\"",
                           " 60195,\"SALE     \",   -1500.00,    +100.000,\"\",     +12.00,    "
                           "+300.00,\"Short\",\"\"",
                           "100195,\"SALE     \",   -1400.00,    +200.000,\"\",      +5.00,    "
                           "+400.00,\"Long \",\"\""}) {
    EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
  }
  EXPECT_TRUE(
      ::kestra::testing::MatchesGolden("reports/basis_cost_hifo_file.txt", Visible(printed)));
}

TEST_F(BatchAnalysisTest, HoldingsFiguresAsWorkedByHand) {
  ASSERT_EQ(Batch({"holdings", "--csv", "--price", "held=12"}), kDone) << err.str();
  EXPECT_EQ(err.str(), "");
  // MIXED: 100 shares at 10 (19940301, long term before 19941231) and 100 at 12 (short);
  // valued at the last price 13 of 19951201: 2,600; basis 2,200; gain 400; half long term.
  EXPECT_EQ(Line("MIXED"),
            (std::vector<std::string>{"MIXED", "A long and a short lot", "200.000", "13.000",
                                      "1995-12-01", "2600.00", "2200.00", "400.00", "1994-03-01",
                                      "100.000", "0.500000", Line("MIXED")[11]}));
  // HELD at the given 12 (dated today): 100 bought at 10 and 2 reinvested at 10.50 are 102
  // shares worth 1,224 on a basis of 1,021; gain 203; nothing long term yet.
  const std::vector<std::string> held = Line("HELD");
  EXPECT_EQ(std::vector<std::string>(held.begin() + 2, held.begin() + 11),
            (std::vector<std::string>{"102.000", "12.000", "1995-12-31", "1224.00", "1021.00",
                                      "203.00", "1995-01-03", "0.000", "0.000000"}));
  // The rate: 1,000 in on 3 January 1995, 1,224 out on 31 December, 362 days:
  // 1.224 ^ (365.25 / 362) - 1 = 0.226 a year.
  EXPECT_NEAR(Number(held[11]), 0.226, 0.001);
  // FUNDA, sold out: nothing held, no lot, its rate since inception.
  const std::vector<std::string> funda = Line("FUNDA");
  EXPECT_EQ(std::vector<std::string>(funda.begin() + 2, funda.begin() + 11),
            (std::vector<std::string>{"0.000", "11.000", "1995-03-01", "0.00", "0.00", "0.00", "",
                                      "0.000", ""}));
  // LOTS by fifo: the first sale takes the lot of 19940110; the fee its 2 shares from the lot of
  // 19940601 (1,200.00 x 2 / 100 = 24.00); the split doubles 98 and 110 shares into 196 and 220
  // at the same 1,176.00 and 880.00; the second sale takes the 196 and 4 of the 220 (16.00).
  // Left: 216 shares, the balance, costing 864.00; 216 x 7.25 = 1,566.00.
  const std::vector<std::string> lots = Line("LOTS");
  EXPECT_EQ(std::vector<std::string>(lots.begin() + 2, lots.begin() + 11),
            (std::vector<std::string>{"216.000", "7.250", "1995-12-01", "1566.00", "864.00",
                                      "702.00", "1995-03-01", "0.000", "0.000000"}));
  // The sample file is left out; the totals are the sums of the rows as printed.
  for (const auto& line : CsvLines()) EXPECT_NE(line[0], "DJ_30");
  const std::vector<std::string> total = Line("Total");
  const std::vector<std::string> fund = Line("FUND");
  // FUND: the sale of 150 takes 100 (1,000.00), 4 reinvested (42.00) and 46 of the 100 bought
  // at 14 (644.00); the fee half a share (7.00); the split of 53.5 into 107 shares keeps 749.00;
  // the sale of 50 takes 749.00 x 50 / 107 = 350.00. Left: 57 shares at 8, 456.00, for 399.00.
  EXPECT_EQ(
      std::vector<std::string>(fund.begin() + 2, fund.begin() + 8),
      (std::vector<std::string>{"57.000", "8.000", "1995-12-01", "456.00", "399.00", "57.00"}));
  EXPECT_EQ(total[5], "5846.00");  // 2,600 + 1,224 + 1,566 + 456
  EXPECT_EQ(total[6], "4484.00");  // 2,200 + 1,021 + 864 + 399
  EXPECT_EQ(total[7], "1362.00");
  EXPECT_EQ(total[8], "1994-03-01");  // MIXED's first lot; LOTS' of 1994 are sold

  // By lifo, the sales and the fee take the newest shares: LOTS keeps the 200 shares of
  // 19940110 (1,000.00) and 16 of the lot of 19940601 (96.00), all long term.
  ASSERT_EQ(Batch({"holdings", "--csv", "--method", "lifo"}), kDone) << err.str();
  EXPECT_EQ(Line("LOTS")[6], "1096.00");
  EXPECT_EQ(Line("LOTS")[10], "1.000000");
}

TEST_F(BatchAnalysisTest, HoldingsOnADayLeaveOutWhatCameAfter) {
  // Before FUNDA's sale of 19950301: its 100 shares at the price of 19941201, bought on
  // 19940601, not yet a year before.
  ASSERT_EQ(Batch({"holdings", "--csv", "--today", "19950101"}), kDone) << err.str();
  const std::vector<std::string> funda = Line("FUNDA");
  EXPECT_EQ(std::vector<std::string>(funda.begin() + 2, funda.begin() + 11),
            (std::vector<std::string>{"100.000", "10.500", "1994-12-01", "1050.00", "1000.00",
                                      "50.00", "1994-06-01", "0.000", "0.000000"}));
  // HELD, bought later, holds nothing yet.
  EXPECT_EQ(Line("HELD")[2], "0.000");
  EXPECT_EQ(Line("HELD")[5], "0.00");
  // LOTS between its split and its second sale: 416 shares at the split's 7.50; the lots of
  // 19940601 (196 shares, 1,176.00, long term) and 19950301 (220, 880.00).
  ASSERT_EQ(Batch({"holdings", "--csv", "--today", "19950915"}), kDone) << err.str();
  const std::vector<std::string> lots = Line("LOTS");
  EXPECT_EQ(std::vector<std::string>(lots.begin() + 2, lots.begin() + 11),
            (std::vector<std::string>{"416.000", "7.500", "1995-08-01", "3120.00", "2056.00",
                                      "1064.00", "1994-06-01", "196.000", "0.471154"}));
}

// The rate a listing's last line gives: "Internal Rate of Return =   12.345".
std::string ListedRate(const std::string& report) {
  const std::string label = "Internal Rate of Return = ";
  const size_t at = report.rfind(label);
  if (at == std::string::npos) return "";
  std::string rate = report.substr(at + label.size());
  rate = rate.substr(0, rate.find_first_of(" \r"));
  return rate.empty() ? report.substr(at + label.size(), 8) : rate;
}

TEST_F(BatchAnalysisTest, RatesAreTheListingsAndCombinedIrrs) {
  ASSERT_EQ(Batch({"holdings", "--csv", "--price", "held=11.5", "--today", "19960315"}), kDone)
      << err.str();
  const std::vector<std::vector<std::string>> holdings = CsvLines();
  ASSERT_EQ(holdings.size(), 7u) << out.str();  // the heading, five investments, the total
  for (size_t i = 1; i + 1 < holdings.size(); ++i) {
    const std::string& name = holdings[i][0];
    SCOPED_TRACE(name);
    std::vector<std::string> list = {"list", name, "--today", "19960315"};
    if (name == "HELD") list.insert(list.end(), {"--price", "11.5"});
    ASSERT_EQ(Batch(list), kDone) << err.str();
    const std::string rate = ListedRate(out.str());
    ASSERT_FALSE(rate.empty()) << out.str();
    EXPECT_NEAR(Number(holdings[i][11]), Number(rate), 0.0005) << rate;
  }
  ASSERT_EQ(Batch({"combined", "--price", "held=11.5", "--today", "19960315"}), kDone);
  EXPECT_NEAR(Number(holdings.back()[11]), Number(ListedRate(out.str())), 0.0005);
}

TEST_F(BatchAnalysisTest, TableAndJsonForms) {
  ASSERT_EQ(Batch({"holdings"}), kDone) << err.str();
  const std::string table = out.str();
  EXPECT_EQ(table.substr(0, table.find('\r')), "Holdings on 1995-12-31, cost basis by FIFO");
  // Parts and rates as percentages in the table; the rate is the CSV's fraction.
  EXPECT_NE(table.find("\r\nMIXED           200.000       13.000  1995-12-01         2,600.00"
                       "         2,200.00           400.00  1994-03-01   50.00%"),
            std::string::npos)
      << table;
  ASSERT_EQ(Batch({"holdings", "--csv"}), kDone) << err.str();
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.2f%%", Number(Line("MIXED")[11]) * 100);
  EXPECT_NE(
      table.find(std::string("50.00%") + std::string(11 - std::strlen(rate), ' ') + rate + "\r\n"),
      std::string::npos)
      << rate << "\n"
      << table;
  EXPECT_NE(table.find("\r\nTotal "), std::string::npos) << table;

  ASSERT_EQ(Batch({"holdings", "--json", "--method", "hifo"}), kDone) << err.str();
  const nlohmann::json document = nlohmann::json::parse(out.str());
  EXPECT_EQ(document["today"], "1995-12-31");
  EXPECT_EQ(document["method"], "hifo");
  ASSERT_EQ(document["investments"].size(), 5u);
  const nlohmann::json& mixed = document["investments"][4];  // in name order
  EXPECT_EQ(mixed["name"], "MIXED");
  EXPECT_EQ(mixed["costBasis"], 2200.0);
  EXPECT_EQ(mixed["unrealizedGain"], 400.0);
  EXPECT_EQ(mixed["longTermFraction"], 0.5);
  EXPECT_EQ(mixed["oldestLot"], "1994-03-01");
  EXPECT_EQ(mixed["priceDate"], "1995-12-01");
  EXPECT_EQ(document["investments"][1]["name"], "FUNDA");
  EXPECT_TRUE(document["investments"][1]["oldestLot"].is_null());  // sold out
  EXPECT_TRUE(document["investments"][1]["longTermFraction"].is_null());
  // LOTS by hifo keeps the cheapest lot: 216 of the 220 shares bought at 8, 864.00.
  EXPECT_EQ(document["investments"][3]["costBasis"], 864.0);
  EXPECT_TRUE(document["total"]["irr"].is_number());

  // gains in the same style: LOTS' fee of 1995 by lifo, a row of its own.
  ASSERT_EQ(Batch({"gains", "--year", "1995", "--method", "lifo", "--json"}), kDone) << err.str();
  const nlohmann::json gains = nlohmann::json::parse(out.str());
  EXPECT_EQ(gains["year"], 1995);
  EXPECT_EQ(gains["method"], "lifo");
  const nlohmann::json* lots = nullptr;
  for (const nlohmann::json& investment : gains["investments"]) {
    if (investment["name"] == "LOTS") lots = &investment;
  }
  ASSERT_NE(lots, nullptr) << out.str();
  const nlohmann::json& fee = (*lots)["rows"][1];
  EXPECT_EQ(fee["sold"], "1995-07-01");
  EXPECT_EQ(fee["kind"], "fee");
  EXPECT_EQ(fee["acquired"], "1995-03-01");
  EXPECT_EQ(fee["longTerm"], false);
  EXPECT_EQ(fee["proceeds"], 30.0);
  EXPECT_EQ(fee["basis"], 16.0);
  EXPECT_EQ((*lots)["totals"]["total"]["gain"], 946.0);
  EXPECT_EQ((*lots)["totals"]["longTerm"]["basis"], 1104.0);
  EXPECT_TRUE(gains["leftOut"].empty());
}

const char* const kLotMethods[] = {"fifo", "lifo", "hifo", "average"};

TEST_F(BatchAnalysisTest, EveryCentPaidIsDisposedOfOrHeldByEveryMethod) {
  // The money paid for LOTS' shares (1,000 + 1,200 + 880) and FUND's (1,000 + 42 reinvested +
  // 1,400; its service charge buys none) is, to the cent, the basis of what the sales and fees
  // of 1994 and 1995 took plus the basis still held at the end of 1995.
  const std::map<std::string, double> paid = {{"LOTS", 3080}, {"FUND", 2442}};
  for (const char* method : kLotMethods) {
    SCOPED_TRACE(method);
    std::map<std::string, double> accounted;
    for (const char* year : {"1994", "1995"}) {
      ASSERT_EQ(Batch({"gains", "--year", year, "--method", method, "--csv"}), kDone) << err.str();
      double rows = 0;
      for (const std::vector<std::string>& line : CsvLines()) {
        if (line.size() != 11) continue;
        if (line[2] == "Total" && paid.count(line[0]) != 0) accounted[line[0]] += Number(line[9]);
        if (line[0] == "Portfolio" && line[2] == "Total") {
          EXPECT_EQ(Number(line[9]), rows);
          EXPECT_NEAR(Number(line[10]), Number(line[8]) - Number(line[9]), 1e-9);
        }
        if (line[0] != "Name" && !line[1].empty())
          rows = values::RoundTo(rows + Number(line[9]), 2);
      }
    }
    ASSERT_EQ(Batch({"holdings", "--csv", "--method", method}), kDone) << err.str();
    for (const auto& [name, money] : paid) {
      EXPECT_NEAR(accounted[name] + Number(Line(name)[6]), money, 0.001) << name;
    }
  }
}

TEST_F(BatchAnalysisTest, GainsOfAYearAsWorkedByHand) {
  // LOTS by lifo in 1995: the first sale takes 100 of the 110 shares bought at 8 for 880.00:
  // 800.00, gain 700. The fee of 2 shares is a disposal of its own, at the day's price 15 (the
  // sale's): proceeds 30.00, basis 2 of the 10 left, 16.00. The split doubles the lots: 200
  // shares for 1,000.00, 200 for 1,200.00, 16 for 64.00. The second sale, 200 shares for 1,400:
  // the 16 (112.00 of the proceeds, gain 48.00, short) and 184 of the 200 of 19940601 (1,288.00,
  // basis 1,104.00, gain 184.00, long).
  ASSERT_EQ(Batch({"gains", "--year", "1995", "--method", "lifo", "--csv"}), kDone) << err.str();
  std::vector<std::vector<std::string>> lots;
  for (const auto& line : CsvLines()) {
    if (line[0] == "LOTS") lots.push_back(line);
  }
  const std::vector<std::vector<std::string>> expected = {
      {"LOTS", "1995-06-01", "SALE", "sale", "1995-03-01", "100.000", "8.0000", "Short", "1500.00",
       "800.00", "700.00"},
      {"LOTS", "1995-07-01", "FEE", "fee", "1995-03-01", "2.000", "8.0000", "Short", "30.00",
       "16.00", "14.00"},
      {"LOTS", "1995-10-01", "SALE", "sale", "1995-03-01", "16.000", "4.0000", "Short", "112.00",
       "64.00", "48.00"},
      {"LOTS", "1995-10-01", "SALE", "sale", "1994-06-01", "184.000", "6.0000", "Long", "1288.00",
       "1104.00", "184.00"},
      {"LOTS", "", "Short-term total", "", "", "", "", "", "1642.00", "880.00", "762.00"},
      {"LOTS", "", "Long-term total", "", "", "", "", "", "1288.00", "1104.00", "184.00"},
      {"LOTS", "", "Total", "", "", "", "", "", "2930.00", "1984.00", "946.00"},
  };
  EXPECT_EQ(lots, expected);

  // FUNDA's and FUND's sales of 1995 are the portfolio's too: its total adds the investments'.
  double sum = 0;
  int portfolioTotals = 0;
  for (const auto& line : CsvLines()) {
    if (line[0] != "Portfolio" && line[2] == "Total") sum += Number(line[10]);
  }
  for (const auto& line : CsvLines()) {
    if (line[0] == "Portfolio" && line[2] == "Total") {
      EXPECT_NEAR(Number(line[10]), sum, 0.005);
      ++portfolioTotals;
    }
  }
  EXPECT_EQ(portfolioTotals, 1);

  ASSERT_EQ(Batch({"gains", "--year", "1993"}), kDone) << err.str();
  EXPECT_NE(out.str().find("No sales in 1993."), std::string::npos) << out.str();
  ASSERT_EQ(Batch({"gains", "--year", "1995", "--method", "lifo"}), kDone) << err.str();
  EXPECT_NE(out.str().find("\r\n  1995-10-01  SALE              sale   1994-06-01        184.000  "
                           "     6.0000  Long          1,288.00         1,104.00           184.00"
                           "\r\n"),
            std::string::npos)
      << out.str();
}

TEST_F(BatchAnalysisTest, WrongCommandLinesAndData) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {{"gains"}, kWrongCommandLine, "--year is required"},
      {{"gains", "--year", "95"}, kWrongCommandLine, "--year 95 is not a year YYYY."},
      {{"holdings", "--method", "1"},
       kWrongCommandLine,
       "--method 1 is not fifo, lifo, hifo or average."},
      {{"gains", "--year", "1995", "--method", "6"},
       kWrongCommandLine,
       "--method 6 is not fifo, lifo, hifo or average."},
      {{"holdings", "--csv", "--json"}, kWrongCommandLine, "--json"},
      {{"holdings", "--today", "19950230"}, kWrongCommandLine, "is not a date YYYYMMDD."},
      {{"holdings", "--price", "held"}, kWrongCommandLine, "--price held is not NAME=P."},
      {{"holdings", "--price", "nosuch=5"}, kWrongData, "There is no investment nosuch"},
      {{"basis", "lots", "--method", "fifo"},
       kWrongCommandLine,
       "--method fifo is not a method 1-5."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    EXPECT_EQ(Batch(c.args), c.status);
    EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
  }
}

TEST_F(BatchAnalysisTest, OversoldHoldingIsNamedAndTheStatusIsTwo) {
  // A sale of more shares than held: its lots cannot be worked out. The rest is still shown.
  report_commands::WriteInvestmentFile(
      dir, {"MIXED",
            "Oversold",
            {{19950101, "PURCHASE", 100, 10, 0}, {19950201, "SALE", -220, 11, 20}}});
  const std::string told =
      "kestra: MIXED: the record \"SALE\" of 1995-02-01 takes 20.000 shares where 10.000 are "
      "held: its lots cannot be worked out.\n";
  EXPECT_EQ(Batch({"holdings", "--csv"}), kWrongData);
  EXPECT_EQ(err.str(), told);
  EXPECT_EQ(Line("MIXED")[6], "");
  EXPECT_EQ(Line("HELD")[6], "1021.00");
  EXPECT_EQ(Line("Total")[6], "2284.00");  // HELD's, LOTS', FUND's, FUNDA's: 1,021 + 864 + 399
  ASSERT_EQ(Batch({"holdings"}), kWrongData);
  EXPECT_NE(out.str().find("n/a: MIXED: the record \"SALE\" of 1995-02-01 takes 20.000 shares"),
            std::string::npos)
      << out.str();

  // gains names it, leaves it out whole and says no "No sales", in the year of the sale and after.
  for (const char* year : {"1995", "1996"}) {
    SCOPED_TRACE(year);
    EXPECT_EQ(Batch({"gains", "--year", year}), kWrongData);
    EXPECT_EQ(err.str(), told);
    EXPECT_NE(out.str().find("Left out: MIXED: the record \"SALE\" of 1995-02-01 takes 20.000 "
                             "shares where 10.000 are held."),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("No sales"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("\r\nMIXED "), std::string::npos) << out.str();
  }
  EXPECT_EQ(Batch({"gains", "--year", "1995", "--json"}), kWrongData);
  const nlohmann::json gains = nlohmann::json::parse(out.str());
  ASSERT_EQ(gains["leftOut"].size(), 1u);
  EXPECT_EQ(gains["leftOut"][0]["name"], "MIXED");
}

}  // namespace
}  // namespace kestra::batch
