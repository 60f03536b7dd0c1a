// kestra basis --method lifo|hifo, kestra holdings and kestra gains on hand-worked portfolios:
// the worksheet's text, each holdings figure, and the gains checked against the worksheet of
// the same method row by row.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/command_line.h"
#include "console/golden.h"
#include "reports/portfolio_files.h"
#include "reports/report_fixture.h"
#include "values/csv_text.h"
#include "values/number_reading.h"

namespace kestra::batch {
namespace {

// Three purchases at 10, 12 and 8; a sale of 100 shares; a fee of 2 shares; a 2:1 split (the
// balance 310 - 100 - 2 = 208 becomes 416); a sale of 200 shares.
const reports::Investment kLots = {"LOTS",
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
const reports::Investment kMixed = {"MIXED",
                                    "A long and a short lot",
                                    {{19940301, "PURCHASE", 1000, 10, 0},
                                     {19950601, "PURCHASE", 1200, 12, 0},
                                     {19951201, "PRICE", 0, 13, 0}}};
// Two years with every kind of row, the worksheet tests' fund.
const reports::Investment kFund = {"FUND",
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

const char* const kMethods[] = {"1", "2", "3", "4", "5", "lifo", "hifo"};

class BatchAnalysisTest : public reports::ReportTest {
 protected:
  BatchAnalysisTest() {
    reports::WritePortfolioFiles(
        dir, {kLots, kMixed, reports::kFundA, reports::kHeld, reports::kDowSample, kFund});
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
                                      "100.000", "50.00", Line("MIXED")[11]}));
  // HELD at the given 12 (dated today): 100 bought at 10 and 2 reinvested at 10.50 are 102
  // shares worth 1,224 on a basis of 1,021; gain 203; nothing long term yet.
  const std::vector<std::string> held = Line("HELD");
  EXPECT_EQ(std::vector<std::string>(held.begin() + 2, held.begin() + 11),
            (std::vector<std::string>{"102.000", "12.000", "1995-12-31", "1224.00", "1021.00",
                                      "203.00", "1995-01-03", "0.000", "0.00"}));
  // The rate: 1,000 in on 3 January 1995, 1,224 out on 31 December, 362 days:
  // 1.224 ^ (365.25 / 362) - 1 = 0.226 a year.
  EXPECT_NEAR(Number(held[11]), 0.226, 0.001);
  // FUNDA, sold out: nothing held, no lot, its rate since inception.
  const std::vector<std::string> funda = Line("FUNDA");
  EXPECT_EQ(std::vector<std::string>(funda.begin() + 2, funda.begin() + 11),
            (std::vector<std::string>{"0.000", "11.000", "1995-03-01", "0.00", "0.00", "0.00", "",
                                      "0.000", ""}));
  // LOTS by method 1: the 220 shares at 4 of 19950301 left (the fee took 2 shares from the
  // balance, not from a lot: 216 held); 216 x 7.25 = 1,566; basis 880.
  const std::vector<std::string> lots = Line("LOTS");
  EXPECT_EQ(std::vector<std::string>(lots.begin() + 2, lots.begin() + 11),
            (std::vector<std::string>{"216.000", "7.250", "1995-12-01", "1566.00", "880.00",
                                      "686.00", "1995-03-01", "0.000", "0.00"}));
  // The sample file is left out; the totals add the rows.
  for (const auto& line : CsvLines()) EXPECT_NE(line[0], "DJ_30");
  const std::vector<std::string> total = Line("Total");
  const std::vector<std::string> fund = Line("FUND");
  EXPECT_NEAR(Number(total[5]), 2600 + 1224 + 1566 + Number(fund[5]), 0.005);
  EXPECT_NEAR(Number(total[6]), 2200 + 1021 + 880 + Number(fund[6]), 0.005);
  EXPECT_EQ(total[8], "1994-03-01");  // MIXED's first lot; LOTS' of 1994 are sold

  // By LIFO, LOTS keeps 200 at 5 and 20 at 6, all long term.
  ASSERT_EQ(Batch({"holdings", "--csv", "--method", "lifo"}), kDone) << err.str();
  EXPECT_EQ(Line("LOTS")[6], "1120.00");
  EXPECT_EQ(Line("LOTS")[10], "100.00");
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
  EXPECT_EQ(table.substr(0, table.find('\r')), "Holdings on 1995-12-31, cost basis by Cost, FIFO");
  EXPECT_NE(table.find("\r\nMIXED           200.000       13.000  1995-12-01         2,600.00"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("\r\nTotal "), std::string::npos) << table;

  ASSERT_EQ(Batch({"holdings", "--json", "--method", "hifo"}), kDone) << err.str();
  const nlohmann::json document = nlohmann::json::parse(out.str());
  EXPECT_EQ(document["today"], "1995-12-31");
  EXPECT_EQ(document["method"], "Cost, HIFO");
  ASSERT_EQ(document["investments"].size(), 5u);
  const nlohmann::json& mixed = document["investments"][4];  // in name order
  EXPECT_EQ(mixed["name"], "MIXED");
  EXPECT_EQ(mixed["costBasis"], 2200.0);
  EXPECT_EQ(mixed["longTermPercent"], 50.0);
  EXPECT_EQ(mixed["oldestLot"], "1994-03-01");
  EXPECT_EQ(document["investments"][1]["name"], "FUNDA");
  EXPECT_TRUE(document["investments"][1]["oldestLot"].is_null());  // sold out
  EXPECT_TRUE(document["total"]["irr"].is_number());
}

// The worksheet's sale rows in a year as "date|shares|basis|term", and each sale's gain.
struct WorksheetSales {
  std::vector<std::string> rows;
  std::vector<double> gains;
};

WorksheetSales SalesOfWorksheet(const std::string& csv, int year) {
  WorksheetSales sales;
  std::istringstream text(csv);
  std::string date;
  for (std::string line; std::getline(text, line);) {
    const std::vector<std::string> items = values::SplitWrittenLine(line);
    if (items.size() != 9 || (items[7] != "Long " && items[7] != "Short")) continue;
    if (!items[0].empty()) date = items[0];  // MMDDYY; a sale's further rows have none
    if (date.size() < 2 || 1900 + std::stoi(date.substr(date.size() - 2)) != year) continue;
    sales.rows.push_back(date + "|" + items[3] + "|" + items[5] + "|" + items[7]);
    if (items[1].find_first_not_of(' ') != std::string::npos) sales.gains.push_back(0);
    sales.gains.back() = Number(items[6]);  // the sale's last row carries its gain
  }
  return sales;
}

TEST_F(BatchAnalysisTest, GainsAreTheWorksheetsSalesRowByRow) {
  for (const char* method : kMethods) {
    for (const char* name : {"FUND", "LOTS"}) {
      SCOPED_TRACE(std::string(name) + " by method " + method);
      ASSERT_EQ(Batch({"basis", name, "--method", method, "--csv"}), kDone) << err.str();
      const WorksheetSales worksheet = SalesOfWorksheet(out.str(), 1995);
      ASSERT_FALSE(worksheet.rows.empty());

      ASSERT_EQ(Batch({"gains", "--year", "1995", "--method", method, "--csv"}), kDone)
          << err.str();
      std::vector<std::string> rows;
      std::vector<double> gains;
      double shortGain = 0;
      double longGain = 0;
      std::string lastSale;
      for (const std::vector<std::string>& line : CsvLines()) {
        if (line.size() != 10 || line[0] != name || line[1].empty()) continue;
        // 1995-09-01 as the worksheet prints it: 90195.
        const std::string shortDate = std::to_string(std::stoi(line[1].substr(5, 2))) +
                                      line[1].substr(8, 2) + line[1].substr(2, 2);
        const std::string term = line[6] == "Long" ? "Long " : "Short";
        char shares[32];
        std::snprintf(shares, sizeof shares, "%+.3f", Number(line[4]));
        char basis[32];
        std::snprintf(basis, sizeof basis, "%+.2f", Number(line[5]));
        rows.push_back(shortDate + "|" + shares + "|" + basis + "|" + term);
        if (line[1] + line[2] != lastSale || line[2].empty()) gains.push_back(0);
        lastSale = line[1] + line[2];
        gains.back() += Number(line[9]);
        (term == "Long " ? longGain : shortGain) += Number(line[9]);
      }
      std::vector<std::string> expected;
      for (const std::string& row : worksheet.rows) {
        std::vector<std::string> items;
        std::string item;
        std::istringstream parts(row);
        while (std::getline(parts, item, '|')) items.push_back(item);
        const size_t blank = items[1].find_first_not_of(' ');
        expected.push_back(items[0] + "|" + items[1].substr(blank) + "|" +
                           items[2].substr(items[2].find_first_not_of(' ')) + "|" + items[3]);
      }
      EXPECT_EQ(rows, expected);
      ASSERT_EQ(gains.size(), worksheet.gains.size());
      for (size_t i = 0; i < gains.size(); ++i) EXPECT_NEAR(gains[i], worksheet.gains[i], 0.005);
      const auto sum = [&](const char* title) {
        for (const std::vector<std::string>& line : CsvLines()) {
          if (line.size() == 10 && line[0] == name && line[2] == title) return Number(line[9]);
        }
        ADD_FAILURE() << title;
        return 0.0;
      };
      EXPECT_NEAR(sum("Short-term total"), shortGain, 0.005);
      EXPECT_NEAR(sum("Long-term total"), longGain, 0.005);
      EXPECT_NEAR(sum("Total"), shortGain + longGain, 0.005);
    }
  }
}

TEST_F(BatchAnalysisTest, GainsOfAYearAsWorkedByHand) {
  // LOTS by LIFO in 1995: the first sale, 100 shares at 8 for 1,500 (short): basis 800, gain
  // 700. The second, 200 shares for 1,400: 20 at 4 (short) get 1,400 x 20 / 200 = 140 of the
  // proceeds, basis 80, gain 60; 180 at 6 (long) get 1,260, basis 1,080, gain 180.
  ASSERT_EQ(Batch({"gains", "--year", "1995", "--method", "lifo", "--csv"}), kDone) << err.str();
  std::vector<std::vector<std::string>> lots;
  for (const auto& line : CsvLines()) {
    if (line[0] == "LOTS") lots.push_back(line);
  }
  const std::vector<std::vector<std::string>> expected = {
      {"LOTS", "1995-06-01", "SALE", "1995-03-01", "100.000", "8.00", "Short", "1500.00", "800.00",
       "700.00"},
      {"LOTS", "1995-10-01", "SALE", "1995-03-01", "20.000", "4.00", "Short", "140.00", "80.00",
       "60.00"},
      {"LOTS", "1995-10-01", "SALE", "1994-06-01", "180.000", "6.00", "Long", "1260.00", "1080.00",
       "180.00"},
      {"LOTS", "", "Short-term total", "", "", "", "", "1640.00", "880.00", "760.00"},
      {"LOTS", "", "Long-term total", "", "", "", "", "1260.00", "1080.00", "180.00"},
      {"LOTS", "", "Total", "", "", "", "", "2900.00", "1960.00", "940.00"},
  };
  EXPECT_EQ(lots, expected);

  // FUNDA's and FUND's sales of 1995 are the portfolio's too: its total adds the investments'.
  double sum = 0;
  int portfolioTotals = 0;
  for (const auto& line : CsvLines()) {
    if (line[0] != "Portfolio" && line[2] == "Total") sum += Number(line[9]);
  }
  for (const auto& line : CsvLines()) {
    if (line[0] == "Portfolio" && line[2] == "Total") {
      EXPECT_NEAR(Number(line[9]), sum, 0.005);
      ++portfolioTotals;
    }
  }
  EXPECT_EQ(portfolioTotals, 1);

  ASSERT_EQ(Batch({"gains", "--year", "1993"}), kDone) << err.str();
  EXPECT_NE(out.str().find("No sales in 1993."), std::string::npos) << out.str();
  ASSERT_EQ(Batch({"gains", "--year", "1995", "--method", "lifo"}), kDone) << err.str();
  EXPECT_NE(out.str().find("\r\n  1995-10-01  SALE              1994-06-01        180.000  "
                           "       6.00  Long          1,260.00         1,080.00           180.00"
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
      {{"holdings", "--method", "6"},
       kWrongCommandLine,
       "--method 6 is not a method 1-5, lifo or hifo."},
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

  // A sale the lots cannot match: its basis is unknown, the rest is still shown.
  reports::WriteInvestmentFile(
      dir, {"MIXED",
            "Oversold",
            {{19950101, "PURCHASE", 100, 10, 0}, {19950201, "SALE", -220, 11, 20}}});
  EXPECT_EQ(Batch({"holdings", "--csv"}), kWrongData);
  EXPECT_EQ(err.str(), "kestra: MIXED.DAT: Error: # shares sold exceeds # shares bought.\n");
  EXPECT_EQ(Line("MIXED")[6], "");
  EXPECT_EQ(Line("HELD")[6], "1021.00");
  EXPECT_EQ(Batch({"gains", "--year", "1995"}), kWrongData);
  EXPECT_EQ(out.str().find("MIXED"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace kestra::batch
