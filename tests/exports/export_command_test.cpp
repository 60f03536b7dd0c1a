// kestra export run in process on small fixtures: the exact CSV, the JSON read back, and the
// command line's refusals with their messages and exit statuses. Exports only read.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "reports/portfolio_files.h"
#include "support/temp_dir.h"

namespace kestra::batch {
namespace {

// One of every kind, and the records that fit none: a quote in a description, leading blanks,
// values whose shortest text needs 17 digits or an exponent, and a negative zero.
const reports::Investment kFund = {"FUND",
                                   "Fund of every kind",
                                   {{19950103, "Buy", 1000, 12.5, 0},
                                    {19950110, "Say \"hi\"", 25, 0, 0},
                                    {19950201, "Reinvest", 0, 12.75, 1.5},
                                    {19950301, "Price", 0, 13.1, 0},
                                    {19950401, "2:1 split", 0, 6.55, 163},
                                    {19950501, "Fee", 0, 0, -0.1},
                                    {19950601, "Sale", -655, 6.55, 100},
                                    {19950701, "Dividend", -12.34, 0, 0},
                                    {19950801, "Odd", 0.1 + 0.2, 0, 1e-05},
                                    {19950901, "  Lead", -0.0, 0, 0}}};
const reports::Investment kHeld = {"HELD", "Still held", {{19950103, "PURCHASE", 1000, 10, 0}}};

class ExportCommandTest : public ::testing::Test {
 protected:
  // Each test starts from a fresh temporary directory holding both investments, written HELD first
  // so that the name order of unnamed exports can be seen to differ from the order written.
  ExportCommandTest() { reports::WritePortfolioFiles(dir, {kHeld, kFund}); }

  // Splits `line` on blanks, so no argument can contain one, and empties both streams first so
  // each call's out and err hold only that run; returns the status RunBatch gives back.
  int Export(const std::string& line) {
    std::vector<std::string> args;
    std::istringstream words(line);
    for (std::string word; words >> word;) args.push_back(word);
    out.str("");
    err.str("");
    platform::LocalFiles files(dir.path());
    // A fixed moment after every fixture date, so every run sees the same today.
    platform::FixedClock clock({1995, 12, 31, 9, 5, 7});
    BatchEnvironment env{files, clock, out, err};
    return RunBatch(args, env);
  }

  testing::TempDir dir;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(ExportCommandTest, CsvHoldsEveryRecordExactlyInTheOrderNamed) {
  ASSERT_EQ(Export("export fund held --format csv"), 0) << err.str();
  // Descriptions are always quoted with inner quotes doubled and leading blanks kept, while
  // numbers print in their shortest round-trip text, so 0.1 + 0.2 needs 17 digits, 1e-05 keeps its
  // exponent and -0.0 prints as -0.
  EXPECT_EQ(out.str(),
            "Investment,Date,Description,Amount,Price,Shares,Kind\n"
            "FUND,1995-01-03,\"Buy\",1000,12.5,0,purchase\n"
            "FUND,1995-01-10,\"Say \"\"hi\"\"\",25,0,0,charge\n"
            "FUND,1995-02-01,\"Reinvest\",0,12.75,1.5,reinvestment\n"
            "FUND,1995-03-01,\"Price\",0,13.1,0,price\n"
            "FUND,1995-04-01,\"2:1 split\",0,6.55,163,split\n"
            "FUND,1995-05-01,\"Fee\",0,0,-0.1,fee\n"
            "FUND,1995-06-01,\"Sale\",-655,6.55,100,sale\n"
            "FUND,1995-07-01,\"Dividend\",-12.34,0,0,dividend\n"
            "FUND,1995-08-01,\"Odd\",0.30000000000000004,0,1e-05,other\n"
            "FUND,1995-09-01,\"  Lead\",-0,0,0,other\n"
            "HELD,1995-01-03,\"PURCHASE\",1000,10,0,purchase\n");
  EXPECT_EQ(err.str(), "");
  // Without names: every investment in the index's (name) order, each once.
  ASSERT_EQ(Export("export --format csv"), 0);
  const std::string all = out.str();
  EXPECT_LT(all.find("FUND,"), all.find("HELD,"));
  // FUND is named twice, once by its file name, and must still appear once: no FUND row may follow
  // the first HELD row.
  ASSERT_EQ(Export("export fund FUND.dat held --format csv"), 0);
  EXPECT_EQ(out.str().find("FUND,", all.find("HELD,")), std::string::npos);
}

TEST_F(ExportCommandTest, JsonReadsBackToTheStoredValues) {
  ASSERT_EQ(Export("export fund --format json"), 0) << err.str();
  const nlohmann::json document = nlohmann::json::parse(out.str());
  ASSERT_EQ(document["investments"].size(), 1u);
  const nlohmann::json& fund = document["investments"][0];
  EXPECT_EQ(fund["name"], "FUND");
  EXPECT_EQ(fund["description"], "Fund of every kind");
  EXPECT_EQ(fund["file"], "FUND.dat");
  EXPECT_EQ(fund["sample"], false);
  const nlohmann::json& txs = fund["transactions"];
  ASSERT_EQ(txs.size(), kFund.txs.size());
  const std::vector<std::string> kinds = {"purchase", "charge", "reinvestment", "price", "split",
                                          "fee",      "sale",   "dividend",     "other", "other"};
  // Sequence numbers count from 1 in stored order, and the last two records both fall to "other".
  for (size_t i = 0; i < txs.size(); ++i) {
    const reports::Tx& tx = kFund.txs[i];
    SCOPED_TRACE(tx.description);
    EXPECT_EQ(txs[i]["kind"], kinds[i]);
    EXPECT_EQ(txs[i]["description"], tx.description);
    EXPECT_EQ(txs[i]["sequence"], i + 1);
    // Bit for bit, the sign of zero included.
    EXPECT_EQ(std::bit_cast<uint64_t>(txs[i]["amount"].get<double>()),
              std::bit_cast<uint64_t>(tx.amount));
    // Price and shares use ==, which treats 0 and -0 as equal; only the amount's sign of zero is
    // checked bitwise.
    EXPECT_EQ(txs[i]["price"].get<double>(), tx.price);
    EXPECT_EQ(txs[i]["shares"].get<double>(), tx.shares);
  }
  EXPECT_EQ(txs[0]["date"], "1995-01-03");
  // The listing's balances: 80 bought, 1.5 reinvested, split to 163, 0.1 paid, 100 sold, and
  // the odd record's shares taken in as its amount is above 0.
  const std::vector<double> balances = {80,    80,   81.5, 81.5,     163,
                                        162.9, 62.9, 62.9, 62.90001, 62.90001};
  // The tolerance covers sums such as 162.9 - 100 and 62.9 + 1e-05, which are not exact in binary.
  for (size_t i = 0; i < balances.size(); ++i) {
    EXPECT_NEAR(txs[i]["balance"].get<double>(), balances[i], 1e-9) << i;
  }
}

// Every format written with --out must leave standard output empty and put FUND in the file; each
// pass overwrites the same export.txt.
TEST_F(ExportCommandTest, OutWritesTheFileAndChangesNoDataFile) {
  const std::vector<std::string> before = dir.Names();
  const std::string index = dir.Read("kestra.dat");
  const std::string fund = dir.Read("FUND.dat");
  for (const char* format : {"csv", "json", "ledger", "beancount"}) {
    ASSERT_EQ(Export(std::string("export --format ") + format + " --out export.txt"), 0)
        << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(dir.Read("export.txt").find("FUND"), std::string::npos) << format;
  }
  std::vector<std::string> after = before;
  after.push_back("export.txt");
  // Sorted because dir.Names() is compared as an ordered list, so only one added name, export.txt,
  // is allowed.
  std::sort(after.begin(), after.end());
  EXPECT_EQ(dir.Names(), after);
  // The bytes of the index and of FUND.dat are compared with what they held before the first
  // export.
  EXPECT_EQ(dir.Read("kestra.dat"), index);
  EXPECT_EQ(dir.Read("FUND.dat"), fund);
}

// One refused command line, its expected exit status, and a piece of text that standard error must
// contain.
struct Refusal {
  const char* args;
  int status;
  const char* err;
};

TEST_F(ExportCommandTest, RefusesWithAMessageAndStatus) {
  // Status 1 marks a refused command line and 2 a missing investment; several messages are checked
  // only in part, so they act as substrings of the full text.
  const std::vector<Refusal> cases = {
      {"export", 1, "--format is required"},
      {"export --format xml", 1, "kestra: --format xml is not csv, json, ledger or beancount.\n"},
      {"export fund --format csv --out fund.DAT", 1, "kestra: Illegal pathname: fund.DAT\n"},
      {"export fund --format csv --out kestra.dat", 1, "kestra: Illegal pathname: kestra.dat\n"},
      {"export kestra --format csv", 1, "kestra: Illegal filename: kestra\n"},
      {"export --format csv --cash-account Assets:Bank", 1,
       "kestra: --cash-account and --currency are for the ledger and beancount forms.\n"},
      {"export --format json --currency EUR", 1,
       "kestra: --cash-account and --currency are for the ledger and beancount forms.\n"},
      {"export --format ledger --cash-account Cash", 1,
       "kestra: --cash-account Cash is not an account ledger and beancount both accept"},
      {"export --format beancount --cash-account Assets:my_cash", 1,
       "--cash-account Assets:my_cash is not an account"},
      {"export --format beancount --cash-account Money:Cash", 1,
       "--cash-account Money:Cash is not an account"},
      {"export --format ledger --currency usd", 1,
       "kestra: --currency usd is not a word of 2-24 capital letters.\n"},
      {"export fund nosuch --format csv", 2,
       "kestra: There is no investment nosuch in kestra.dat.\n"},
      {"exprot --format csv", 1, "kestra: unknown command 'exprot'\nThe commands are list,"},
  };
  // A refusal must never write to standard output, whichever status it gives.
  for (const Refusal& c : cases) {
    EXPECT_EQ(Export(c.args), c.status) << c.args;
    EXPECT_NE(err.str().find(c.err), std::string::npos) << c.args << "\n" << err.str();
    EXPECT_EQ(out.str(), "") << c.args;
  }
  // The refused --out fund.DAT differs only in case from FUND.dat, and no such file may be left
  // behind.
  EXPECT_FALSE(dir.Has("fund.DAT"));
}

TEST_F(ExportCommandTest, HelpTellsTheOptions) {
  ASSERT_EQ(Export("export --help"), 0);
  for (const char* option : {"--format csv|json|ledger|beancount", "--out FILE",
                             "--cash-account ACCOUNT", "--currency WORD", "Assets:Cash"}) {
    EXPECT_NE(out.str().find(option), std::string::npos) << option;
  }
}

// A ledger purchase of 1000 posts -1000 EUR to the cash account given; beancount takes the
// currency even without --cash-account and records the 100 shares at a total cost of 1000 EUR.
TEST_F(ExportCommandTest, TheJournalOptionsAreUsed) {
  ASSERT_EQ(
      Export("export held --format ledger --cash-account Assets:Bank:Checking --currency EUR"), 0)
      << err.str();
  EXPECT_NE(out.str().find("    Assets:Bank:Checking  -1000 EUR\n"), std::string::npos)
      << out.str();
  ASSERT_EQ(Export("export held --format beancount --currency EUR"), 0) << err.str();
  EXPECT_NE(out.str().find("option \"operating_currency\" \"EUR\"\n"), std::string::npos);
  EXPECT_NE(out.str().find("    Assets:Investments:HELD  100 HELD {{1000 EUR}}\n"),
            std::string::npos)
      << out.str();
}

// The portfolio is rewritten with a NaN amount in BAD and the impossible date 19950230 in BADDATE;
// old.csv already exists with "kept".
TEST_F(ExportCommandTest, ADamagedRecordExportsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  reports::WritePortfolioFiles(
      dir, {kHeld,
            {"BAD", "Damaged", {{19950103, "Buy", 1000, 10, 0}, {19950110, "X", nan, 1, 0}}},
            {"BADDATE", "Damaged", {{19950230, "Buy", 1000, 10, 0}}}});
  dir.Write("old.csv", "kept");
  // Unnamed, BAD comes before BADDATE in name order, so the first message names BAD; the second
  // case names only BADDATE, so BAD's NaN is not reached.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"export --format csv --out old.csv",
       "kestra: Nothing was exported: the transaction \"X\" (sequence 2) of BAD of 1995-01-10 "
       "holds a value that is not a number.\n"},
      {"export baddate --format ledger --out old.csv",
       "kestra: Nothing was exported: the transaction \"Buy\" (sequence 1) of BADDATE is dated "
       "19950230, which is not a day.\n"},
  };
  // Status 2 and an unchanged old.csv mean no output may be written to --out until every record
  // has passed.
  for (const auto& [args, message] : cases) {
    EXPECT_EQ(Export(args), 2) << args;
    EXPECT_EQ(err.str(), message);
    EXPECT_EQ(dir.Read("old.csv"), "kept");
  }
}

// With no kestra.dat the export gives status 2 and creates nothing, not even the index.
TEST_F(ExportCommandTest, MissingOrOldDataIsRefused) {
  testing::TempDir empty;
  {
    platform::LocalFiles files(empty.path());
    platform::FixedClock clock({1995, 12, 31, 9, 5, 7});
    BatchEnvironment env{files, clock, out, err};
    EXPECT_EQ(RunBatch({"export", "--format", "csv"}, env), 2);
    EXPECT_EQ(
        err.str(),
        "kestra: There is no kestra.dat in this directory (kestra init makes an empty one).\n");
    EXPECT_TRUE(empty.Names().empty());
  }
  // A copy of HELD stored under another name with version 4, which the export must refuse as the
  // wrong format.
  reports::Investment old = kHeld;
  old.name = "OLDFUND";
  old.version = 4;
  reports::WritePortfolioFiles(dir, {kHeld, old});
  EXPECT_EQ(Export("export --format json"), 2);
  EXPECT_NE(err.str().find("The file OLDFUND.dat is the wrong format."), std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace kestra::batch
