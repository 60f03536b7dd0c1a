// kestra income on a hand-worked portfolio of two investments over two years: each figure to the
// cent in every form, the same money as list, holdings and gains give for the same records, the
// names and years chosen, and the refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/command_line.h"
#include "report_commands/portfolio_files.h"
#include "report_commands/report_fixture.h"
#include "values/csv_text.h"

namespace kestra::batch {
namespace {

// 1994: dividends 12.34 + 7.66 = 20.00; a reinvestment of 2.345 shares at 10.50 = 24.6225,
// 24.62; a service charge of 15.00. 1995: a fee of 1.5 shares on a day whose last price (entered
// after the fee) is 11: 16.50; a dividend of 30.01; 3 shares reinvested at 11.111 = 33.333,
// 33.33; a service charge of 2.50: charges 16.50 + 2.50 = 19.00. The description is in code
// page 437: "Société £ fund".
const report_commands::Investment kPayer = {"PAYER",
                                            "Soci\x82t\x82 \x9c fund",
                                            {{19940110, "PURCHASE", 1000, 10, 0},
                                             {19940315, "DIVIDEND", -12.34, 0, 0},
                                             {19940601, "REINVEST", 0, 10.5, 2.345},
                                             {19940901, "SERVICE", 15, 0, 0},
                                             {19941201, "DIVIDEND", -7.66, 0, 0},
                                             {19950301, "FEE", 0, 0, -1.5},
                                             {19950301, "PRICE", 0, 11, 0},
                                             {19950615, "DIVIDEND", -30.01, 0, 0},
                                             {19950701, "REINVEST", 0, 11.111, 3},
                                             {19951001, "SERVICE", 2.5, 0, 0}}};
// Nothing in 1994. 1995: a dividend of 1.005, 1.01 to the cent; a fee of 2 shares at 5.555 =
// 11.11; half a share reinvested at 6 = 3.00.
const report_commands::Investment kOther = {"OTHER",
                                            "Other fund",
                                            {{19940201, "PURCHASE", 500, 5, 0},
                                             {19950110, "DIVIDEND", -1.005, 0, 0},
                                             {19950201, "PRICE", 0, 5.555, 0},
                                             {19950220, "FEE", 0, 0, -2},
                                             {19950405, "REINVEST", 0, 6, 0.5}}};
// A sample file, counted only when named.
const report_commands::Investment kSample = {
    "DJ_30", "Dow Jones sample", {{19950101, "PURCHASE", 500, 5, 0}, {19950601, "DIV", -9, 0, 0}}};

const char* const kCsvHeading =
    "\"Year\",\"Name\",\"Description\",\"Dividends\",\"Reinvested\","
    "\"Charges\"\r\n";

class BatchIncomeTest : public report_commands::ReportTest {
 protected:
  BatchIncomeTest() { report_commands::WritePortfolioFiles(dir, {kPayer, kOther, kSample}); }

  int Batch(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    BatchEnvironment env{files, clock, out, err};
    return RunBatch(args, env);
  }

  // The item `column` of the comma-separated line of standard output that starts with `start`.
  std::string Cell(const std::string& start, size_t column) const {
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) {
      if (line.starts_with(start)) return values::SplitWrittenLine(line).at(column);
    }
    ADD_FAILURE() << "no line " << start << " in " << out.str();
    return "";
  }

  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(BatchIncomeTest, EveryYearAsWorkedByHandInUtf8) {
  ASSERT_EQ(Batch({"income", "--csv"}), kDone) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(),
            std::string(kCsvHeading) +
                "1994,\"PAYER\",\"Soci\xC3\xA9t\xC3\xA9 \xC2\xA3 fund\",20.00,24.62,15.00\r\n"
                "1994,\"Total\",\"\",20.00,24.62,15.00\r\n"
                "1995,\"OTHER\",\"Other fund\",1.01,3.00,11.11\r\n"
                "1995,\"PAYER\",\"Soci\xC3\xA9t\xC3\xA9 \xC2\xA3 fund\",30.01,33.33,19.00\r\n"
                "1995,\"Total\",\"\",31.02,36.33,30.11\r\n");

  ASSERT_EQ(Batch({"income", "--json"}), kDone) << err.str();
  const nlohmann::json income = nlohmann::json::parse(out.str());
  EXPECT_TRUE(income["year"].is_null());
  ASSERT_EQ(income["years"].size(), 2u);
  const nlohmann::json& y1995 = income["years"][1];
  EXPECT_EQ(y1995["year"], 1995);
  ASSERT_EQ(y1995["investments"].size(), 2u);
  const nlohmann::json& payer = y1995["investments"][1];
  EXPECT_EQ(payer["name"], "PAYER");
  EXPECT_EQ(payer["description"], "Soci\xC3\xA9t\xC3\xA9 \xC2\xA3 fund");
  EXPECT_EQ(payer["dividends"], 30.01);
  EXPECT_EQ(payer["reinvested"], 33.33);
  EXPECT_EQ(payer["charges"], 19.0);
  EXPECT_EQ(y1995["totals"], nlohmann::json::parse(
                                 R"({"dividends": 31.02, "reinvested": 36.33, "charges": 30.11})"));
  EXPECT_TRUE(income["leftOut"].empty());
}

TEST_F(BatchIncomeTest, OneYearAsATable) {
  ASSERT_EQ(Batch({"income", "--year", "1995"}), kDone) << err.str();
  EXPECT_EQ(out.str(),
            "Income of 1995\r\n"
            "\r\n"
            "1995\r\n"
            "  Name            Dividends       Reinvested          Charges\r\n"
            "  OTHER                1.01             3.00            11.11\r\n"
            "  PAYER               30.01            33.33            19.00\r\n"
            "  Total               31.02            36.33            30.11\r\n");

  // A year with nothing in it: said so, with totals of nothing in every form.
  ASSERT_EQ(Batch({"income", "--year", "1993"}), kDone) << err.str();
  EXPECT_NE(out.str().find("  Total                0.00             0.00             0.00\r\n"
                           "\r\n"
                           "No dividends, reinvestments or charges in 1993.\r\n"),
            std::string::npos)
      << out.str();
  ASSERT_EQ(Batch({"income", "--year", "1993", "--csv"}), kDone) << err.str();
  EXPECT_EQ(out.str(), std::string(kCsvHeading) + "1993,\"Total\",\"\",0.00,0.00,0.00\r\n");
  ASSERT_EQ(Batch({"income", "--year", "1993", "--json"}), kDone) << err.str();
  const nlohmann::json empty = nlohmann::json::parse(out.str());
  EXPECT_EQ(empty["year"], 1993);
  ASSERT_EQ(empty["years"].size(), 1u);
  EXPECT_TRUE(empty["years"][0]["investments"].empty());
  EXPECT_EQ(empty["years"][0]["totals"]["dividends"], 0.0);
}

TEST_F(BatchIncomeTest, TheSameMoneyAsListHoldingsAndGains) {
  // The listing's cash distributions are the dividends of every year.
  ASSERT_EQ(Batch({"list", "payer"}), kDone) << err.str();
  EXPECT_NE(out.str().find("Cash distributions =        $50.01-"), std::string::npos) << out.str();
  // A reinvestment costs the lots what income counts: 1,000 paid plus 24.62 reinvested.
  ASSERT_EQ(Batch({"holdings", "--csv", "--today", "19941231"}), kDone) << err.str();
  EXPECT_EQ(Cell("\"PAYER\"", 6), "1024.62");
  // A fee in shares brings gains the proceeds income charges.
  ASSERT_EQ(Batch({"gains", "--csv", "--year", "1995"}), kDone) << err.str();
  EXPECT_EQ(Cell("\"OTHER\",1995-02-20", 8), "11.11");
  EXPECT_EQ(Cell("\"PAYER\",1995-03-01", 8), "16.50");
}

TEST_F(BatchIncomeTest, NamesChooseTheInvestments) {
  ASSERT_EQ(Batch({"income", "other", "--csv"}), kDone) << err.str();
  EXPECT_EQ(out.str(), std::string(kCsvHeading) +
                           "1995,\"OTHER\",\"Other fund\",1.01,3.00,11.11\r\n"
                           "1995,\"Total\",\"\",1.01,3.00,11.11\r\n");
  // A sample file counts when named; a name typed twice counts once; the rows keep name order.
  ASSERT_EQ(Batch({"income", "other", "DJ_30.dat", "Other", "--year", "1995", "--csv"}), kDone)
      << err.str();
  EXPECT_EQ(out.str(), std::string(kCsvHeading) +
                           "1995,\"DJ_30\",\"Dow Jones sample\",9.00,0.00,0.00\r\n"
                           "1995,\"OTHER\",\"Other fund\",1.01,3.00,11.11\r\n"
                           "1995,\"Total\",\"\",10.01,3.00,11.11\r\n");
}

TEST_F(BatchIncomeTest, WrongCommandLinesAndNames) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {{"income", "--year", "95"}, kWrongCommandLine, "--year 95 is not a year YYYY.\n"},
      {{"income", "--year", "1995x"}, kWrongCommandLine, "--year 1995x is not a year YYYY.\n"},
      {{"income", "--csv", "--json"}, kWrongCommandLine, "--json"},
      {{"income", "--method", "fifo"}, kWrongCommandLine, "--method"},
      {{"income", "kestra"}, kWrongCommandLine, "Illegal filename: kestra\n"},
      {{"income", "payer", "nosuch"}, kWrongData, "There is no investment nosuch in kestra.dat.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(Batch(c.args), c.status);
    EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(BatchIncomeTest, OversoldHoldingIsLeftOutFromItsYearOn) {
  report_commands::WriteInvestmentFile(dir, {"OTHER",
                                             "Oversold",
                                             {{19940201, "PURCHASE", 500, 5, 0},
                                              {19940301, "DIVIDEND", -4, 0, 0},
                                              {19950101, "SALE", -1000, 5, 200},
                                              {19950601, "DIVIDEND", -5, 0, 0}}});
  const std::string told =
      "kestra: OTHER: the record \"SALE\" of 1995-01-01 takes 200.000 shares where 100.000 are "
      "held: its lots cannot be worked out.\n";
  ASSERT_EQ(Batch({"income", "--csv"}), kWrongData);
  EXPECT_EQ(err.str(), told);
  EXPECT_EQ(Cell("1994,\"OTHER\"", 3), "4.00");
  EXPECT_EQ(Cell("1994,\"Total\"", 3), "24.00");
  EXPECT_EQ(out.str().find("1995,\"OTHER\""), std::string::npos) << out.str();
  EXPECT_EQ(Cell("1995,\"Total\"", 3), "30.01");

  ASSERT_EQ(Batch({"income", "--year", "1995"}), kWrongData);
  EXPECT_NE(out.str().find("\r\n\r\nLeft out from 1995 on: OTHER: the record \"SALE\" of "
                           "1995-01-01 takes 200.000 shares where 100.000 are held.\r\n"),
            std::string::npos)
      << out.str();
  ASSERT_EQ(Batch({"income", "--year", "1995", "--json"}), kWrongData);
  const nlohmann::json income = nlohmann::json::parse(out.str());
  ASSERT_EQ(income["leftOut"].size(), 1u);
  EXPECT_EQ(income["leftOut"][0]["name"], "OTHER");
  EXPECT_EQ(income["leftOut"][0]["fromYear"], 1995);

  // A year before the sale is sound.
  ASSERT_EQ(Batch({"income", "--year", "1994", "--csv"}), kDone) << err.str();
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace kestra::batch
