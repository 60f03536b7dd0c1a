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
#include "report_commands/portfolio_files.h"
#include "support/temp_dir.h"

namespace kestra::batch {
namespace {

// One of every kind, and the records that fit none: a quote in a description, leading blanks,
// values whose shortest text needs 17 digits or an exponent, and a negative zero.
const report_commands::Investment kFund = {"FUND",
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
const report_commands::Investment kHeld = {
    "HELD", "Still held", {{19950103, "PURCHASE", 1000, 10, 0}}};

// The fields of one CSV line as RFC 4180 counts them.
size_t SplitCsvFieldCount(std::string_view line) {
  // A line with no comma counts as one field, so each unquoted comma adds one: "a,b,c" gives 3.
  size_t fields = 1;
  bool quoted = false;
  // Only the first line is counted; when there is no newline, find gives npos and substr keeps the
  // whole text.
  for (const char c : line.substr(0, line.find('\n'))) {
    // A doubled quote inside a quoted field toggles twice and leaves the state unchanged, so "Say
    // ""hi""" ends unquoted after its six quotes.
    if (c == '"') quoted = !quoted;
    // A comma inside quotes is not a separator, so the name field "A,B" stays one field.
    if (c == ',' && !quoted) ++fields;
  }
  return fields;
}

// The constructor writes HELD before FUND, so the unnamed export can only list FUND first by
// following the index's name order, not the order the files were written.
class ExportCommandTest : public ::testing::Test {
 protected:
  ExportCommandTest() { report_commands::WritePortfolioFiles(dir, {kHeld, kFund}); }

  // Splits the command line at whitespace, so no argument can hold a space; out and err are
  // emptied first, so each call sees only its own run's text, and RunBatch's exit status is
  // returned.
  int Export(const std::string& line) {
    std::vector<std::string> args;
    std::istringstream words(line);
    for (std::string word; words >> word;) args.push_back(word);
    out.str("");
    err.str("");
    platform::LocalFiles files(dir.path());
    // A fixed clock keeps the output independent of when the test runs.
    platform::FixedClock clock({1995, 12, 31, 9, 5, 7});
    BatchEnvironment env{files, clock, out, err};
    return RunBatch(args, env);
  }

  testing::TempDir dir;
  std::ostringstream out;
  std::ostringstream err;
};

// Lower-case names find FUND and HELD, and rows follow the order named; texts are quoted with
// inner quotes doubled, and numbers take their shortest round-trip text, so 0.1 + 0.2 gives
// 0.30000000000000004 and -0.0 gives -0.
TEST_F(ExportCommandTest, CsvHoldsEveryRecordExactlyInTheOrderNamed) {
  ASSERT_EQ(Export("export fund held --format csv"), 0) << err.str();
  EXPECT_EQ(out.str(),
            "Investment,Date,Description,Amount,Price,Shares,Kind\n"
            "\"FUND\",1995-01-03,\"Buy\",1000,12.5,0,purchase\n"
            "\"FUND\",1995-01-10,\"Say \"\"hi\"\"\",25,0,0,charge\n"
            "\"FUND\",1995-02-01,\"Reinvest\",0,12.75,1.5,reinvestment\n"
            "\"FUND\",1995-03-01,\"Price\",0,13.1,0,price\n"
            "\"FUND\",1995-04-01,\"2:1 split\",0,6.55,163,split\n"
            "\"FUND\",1995-05-01,\"Fee\",0,0,-0.1,fee\n"
            "\"FUND\",1995-06-01,\"Sale\",-655,6.55,100,sale\n"
            "\"FUND\",1995-07-01,\"Dividend\",-12.34,0,0,dividend\n"
            "\"FUND\",1995-08-01,\"Odd\",0.30000000000000004,0,1e-05,other\n"
            "\"FUND\",1995-09-01,\"  Lead\",-0,0,0,other\n"
            "\"HELD\",1995-01-03,\"PURCHASE\",1000,10,0,purchase\n");
  // Any warning on err would fail this test, even though the export succeeded.
  EXPECT_EQ(err.str(), "");
  // Without names: every investment in the index's (name) order, each once.
  ASSERT_EQ(Export("export --format csv"), 0);
  const std::string all = out.str();
  EXPECT_LT(all.find("\"FUND\","), all.find("\"HELD\","));
  // FUND is named twice, once by name and once by its data file's name; no FUND row may follow the
  // offset at which HELD began in the unnamed export.
  ASSERT_EQ(Export("export fund FUND.dat held --format csv"), 0);
  EXPECT_EQ(out.str().find("\"FUND\",", all.find("\"HELD\",")), std::string::npos);
}

TEST_F(ExportCommandTest, JsonReadsBackToTheStoredValues) {
  ASSERT_EQ(Export("export fund --format json"), 0) << err.str();
  // parse throws on text that is not JSON, which fails the test.
  const nlohmann::json document = nlohmann::json::parse(out.str());
  ASSERT_EQ(document["investments"].size(), 1u);
  const nlohmann::json& fund = document["investments"][0];
  EXPECT_EQ(fund["name"], "FUND");
  EXPECT_EQ(fund["description"], "Fund of every kind");
  // The file name is the investment's name with .dat, as kFund writes it.
  EXPECT_EQ(fund["file"], "FUND.dat");
  EXPECT_EQ(fund["sample"], false);
  const nlohmann::json& txs = fund["transactions"];
  ASSERT_EQ(txs.size(), kFund.txs.size());
  // The same kinds the CSV's last column shows, one for each record of kFund.
  const std::vector<std::string> kinds = {"purchase", "charge", "reinvestment", "price", "split",
                                          "fee",      "sale",   "dividend",     "other", "other"};
  for (size_t i = 0; i < txs.size(); ++i) {
    const report_commands::Tx& tx = kFund.txs[i];
    SCOPED_TRACE(tx.description);
    EXPECT_EQ(txs[i]["kind"], kinds[i]);
    EXPECT_EQ(txs[i]["description"], tx.description);
    // Sequences count from 1, in stored order.
    EXPECT_EQ(txs[i]["sequence"], i + 1);
    // Bit for bit, the sign of zero included.
    EXPECT_EQ(std::bit_cast<uint64_t>(txs[i]["amount"].get<double>()),
              std::bit_cast<uint64_t>(tx.amount));
    // Compared with ==, so a price or share count must survive the round trip through text
    // unchanged, such as 1e-05.
    EXPECT_EQ(txs[i]["price"].get<double>(), tx.price);
    EXPECT_EQ(txs[i]["shares"].get<double>(), tx.shares);
  }
  EXPECT_EQ(txs[0]["date"], "1995-01-03");
  // The listing's balances: 80 bought, 1.5 reinvested, split to 163, 0.1 paid, 100 sold, and
  // the odd record's shares taken in as its amount is above 0.
  const std::vector<double> balances = {80,    80,   81.5, 81.5,     163,
                                        162.9, 62.9, 62.9, 62.90001, 62.90001};
  // The tolerance absorbs rounding in the running sums: 1000 / 12.5 = 80, +1.5 = 81.5, the split
  // sets 163, -0.1 = 162.9, -100 = 62.9, +1e-05 = 62.90001.
  for (size_t i = 0; i < balances.size(); ++i) {
    EXPECT_NEAR(txs[i]["balance"].get<double>(), balances[i], 1e-9) << i;
  }
}

TEST_F(ExportCommandTest, TextLeavesAsUtf8AndCsvFieldsStayWhole) {
  // A name with a comma and a description of code page 437 letters (e acute, the pound sign).
  report_commands::WritePortfolioFiles(
      dir, {{"A,B", "Caf\x82 \x9C", {{19950103, "R\x82i \x9C\"5\"", 100, 10, 0}}}});
  struct Case {
    const char* command;
    const char* text;
  };
  // Each form escapes the quote its own way: CSV doubles it, JSON and beancount put a backslash
  // before it, ledger leaves it bare. The holdings and returns commands are checked for the same
  // UTF-8 text.
  for (const Case& c :
       {Case{"export a,b --format csv", "\"A,B\",1995-01-03,\"R\u00e9i \u00a3\"\"5\"\"\""},
        Case{"export a,b --format json", "\"R\u00e9i \u00a3\\\"5\\\"\""},
        Case{"export a,b --format json", "\"Caf\u00e9 \u00a3\""},
        Case{"export a,b --format ledger", "R\u00e9i \u00a3\"5\""},
        Case{"export a,b --format beancount", "\"R\u00e9i \u00a3\\\"5\\\"\""},
        Case{"holdings --csv --price a,b=11", "\"A,B\",\"Caf\u00e9 \u00a3\""},
        Case{"holdings --json --price a,b=11", "\"Caf\u00e9 \u00a3\""},
        Case{"returns a,b --json", "\"Caf\u00e9 \u00a3\""}}) {
    // The command is printed with err, so a failing case names itself.
    ASSERT_EQ(Export(c.command), 0) << c.command << ": " << err.str();
    EXPECT_NE(out.str().find(c.text), std::string::npos) << c.command << "\n" << out.str();
  }
  ASSERT_EQ(Export("export a,b --format csv"), 0);
  // The row starts after the header's newline; SplitCsvFieldCount reads only up to the row's own
  // newline.
  const std::string row = out.str().substr(out.str().find('\n') + 1);
  // Seven fields means the comma in the quoted name "A,B" did not split the row.
  EXPECT_EQ(SplitCsvFieldCount(row), 7u) << row;
}

TEST_F(ExportCommandTest, OutWritesTheFileAndChangesNoDataFile) {
  // These are taken before any export, so the comparisons below show what the exports changed.
  const std::vector<std::string> before = dir.Names();
  const std::string index = dir.Read("kestra.dat");
  const std::string fund = dir.Read("FUND.dat");
  // Every form overwrites the same export.txt, and stdout must stay empty when --out is given.
  for (const char* format : {"csv", "json", "ledger", "beancount"}) {
    ASSERT_EQ(Export(std::string("export --format ") + format + " --out export.txt"), 0)
        << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(dir.Read("export.txt").find("FUND"), std::string::npos) << format;
  }
  // The expected list is the earlier names plus export.txt only, so any other file left behind
  // fails the comparison.
  std::vector<std::string> after = before;
  after.push_back("export.txt");
  std::sort(after.begin(), after.end());
  EXPECT_EQ(dir.Names(), after);
  // Byte-for-byte equality of the index and FUND.dat shows that exporting wrote no data file.
  EXPECT_EQ(dir.Read("kestra.dat"), index);
  EXPECT_EQ(dir.Read("FUND.dat"), fund);
}

// One refused command line: its exit status and a piece of text that err must contain.
struct Refusal {
  const char* args;
  int status;
  const char* err;
};

// Usage errors exit with 1 and an unknown investment with 2; an --out that names a data file, in
// either case, is refused, and so is an investment named like the index.
TEST_F(ExportCommandTest, RefusesWithAMessageAndStatus) {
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
  for (const Refusal& c : cases) {
    // The status is printed with the arguments, so a failing case names itself.
    EXPECT_EQ(Export(c.args), c.status) << c.args;
    EXPECT_NE(err.str().find(c.err), std::string::npos) << c.args << "\n" << err.str();
    // A refused command writes nothing to stdout.
    EXPECT_EQ(out.str(), "") << c.args;
  }
  // The refused --out fund.DAT left no file behind.
  EXPECT_FALSE(dir.Has("fund.DAT"));
}

TEST_F(ExportCommandTest, HelpTellsTheOptions) {
  // Help goes to stdout and exits with 0.
  ASSERT_EQ(Export("export --help"), 0);
  for (const char* option : {"--format csv|json|ledger|beancount", "--out FILE",
                             "--cash-account ACCOUNT", "--currency WORD", "Assets:Cash"}) {
    EXPECT_NE(out.str().find(option), std::string::npos) << option;
  }
}

// 1000 buys 100 HELD at 10, so the cash account is credited -1000.00 in the chosen currency; the
// beancount lot's total cost, date and label L1 follow the same purchase.
TEST_F(ExportCommandTest, TheJournalOptionsAreUsed) {
  ASSERT_EQ(
      Export("export held --format ledger --cash-account Assets:Bank:Checking --currency EUR"), 0)
      << err.str();
  EXPECT_NE(out.str().find("    Assets:Bank:Checking  -1000.00 EUR\n"), std::string::npos)
      << out.str();
  ASSERT_EQ(Export("export held --format beancount --currency EUR"), 0) << err.str();
  EXPECT_NE(out.str().find("option \"operating_currency\" \"EUR\"\n"), std::string::npos);
  EXPECT_NE(out.str().find(
                "    Assets:Investments:HELD  100 HELD {0 # 1000.00 EUR, 1995-01-03, \"L1\"}\n"),
            std::string::npos)
      << out.str();
}

// 1000 at 10 buys 100 shares; the fee of 2 shares at the day's 12 is worth 24.00 and cost 2 × 10 =
// 20.00, so the gain of 4.00 is credited as -4.00, and the lot goes from 100 to 98 with a cost of
// 980.00.
TEST_F(ExportCommandTest, JournalsHoldLotsAndAFeeInSharesIsWorthTheDaysPrice) {
  // The day's price update was entered after the fee: the fee is still worth that day's 12.
  report_commands::WritePortfolioFiles(dir, {{"FEE",
                                              "",
                                              {{19950103, "Buy", 1000, 10, 0},
                                               {19950201, "Fee", 0, 0, -2},
                                               {19950201, "Price", 0, 12, 0}}}});
  ASSERT_EQ(Export("export fee --format ledger"), 0) << err.str();
  // The lot taken out whole and put back with what is left; the two shares' worth and their
  // gain over their cost of 20.00.
  for (const char* line : {"  -100 \"FEE\" {{1000.00 USD}} [1995/01/03] (L1) @@ 1000.00 USD\n",
                           "  98 \"FEE\" {{980.00 USD}} [1995/01/03] (L1) @@ 980.00 USD\n",
                           "  Expenses:Fees:FEE  24.00 USD\n", "  Income:Gains:FEE  -4.00 USD\n"}) {
    EXPECT_NE(out.str().find(line), std::string::npos) << line << out.str();
  }
  // The price line comes from the trade's own price of 10, dated the day of the purchase.
  EXPECT_NE(out.str().find("P 1995/01/03 \"FEE\" 10.00 USD\n"), std::string::npos);  // a trade
  // Beancount reduces the lot by its label alone and books the fee and gain the same way.
  ASSERT_EQ(Export("export fee --format beancount"), 0) << err.str();
  for (const char* line :
       {"  -100 FEE {\"L1\"}\n", "  98 FEE {0 # 980.00 USD, 1995-01-03, \"L1\"}\n",
        "  Expenses:Fees:FEE  24.00 USD\n", "  Income:Gains:FEE  -4.00 USD\n"}) {
    EXPECT_NE(out.str().find(line), std::string::npos) << line << out.str();
  }
  EXPECT_NE(out.str().find("1995-01-03 price FEE 10.00 USD\n"), std::string::npos);
}

TEST_F(ExportCommandTest, WhatCannotBeWrittenIsNamedAndLeftOut) {
  // A quiet NaN stored as an amount is a value that is not a number.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  report_commands::WritePortfolioFiles(
      dir,
      {kHeld,
       {"BAD", "Damaged", {{19950103, "Buy", 1000, 10, 0}, {19950110, "X", nan, 1, 0}}},
       {"BADDATE", "Damaged", {{19950230, "Buy", 1000, 10, 0}}},
       {"OLD", "Old and tiny", {{13000101, "Old", 0, 2, 0}, {19950103, "Tiny", 0, 5e-324, 0}}}});
  struct Case {
    const char* args;
    std::vector<const char*> leftOut;  // the messages, in order
    const char* kept;                  // a text the export still holds
    const char* gone;                  // a text it must not hold
  };
  const std::vector<Case> cases = {
      {"export --format csv",
       {"kestra: Not exported: the transaction \"X\" (sequence 2) of BAD of 1995-01-10 holds a "
        "value that is not a number.\n",
        "kestra: Not exported: the transaction \"Buy\" (sequence 1) of BADDATE is dated "
        "19950230, which is not a day.\n"},
       "\"OLD\",1300-01-01,\"Old\",0,2,0,price\n",
       "\"X\""},
      {"export old held --format ledger",
       {"kestra: Not exported: the transaction \"Old\" (sequence 1) of OLD is dated 1300-01-01, "
        "a year a journal cannot hold.\n"},
       "P 1995/01/03 \"OLD\" 0.00 USD\n",  // no "0." and hundreds of zeros
       "1300"},
      {"export old held --format beancount",
       {"kestra: Not exported: the transaction \"Old\" (sequence 1) of OLD is dated 1300-01-01, "
        "a year a journal cannot hold.\n"},
       "1995-01-03 price OLD 0.00 USD\n",
       "1300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // A record left out makes the status 2, yet the rest is still written.
    EXPECT_EQ(Export(c.args), 2);
    std::string told;
    // The messages are joined in order, so err must hold exactly these and nothing else.
    for (const char* message : c.leftOut) told += message;
    EXPECT_EQ(err.str(), told);
    // CSV keeps the year 1300 that the journals refuse, and the journals write a price of 5e-324
    // as 0.00.
    EXPECT_NE(out.str().find(c.kept), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find(c.gone), std::string::npos) << out.str();
    // HELD, which is sound, is exported in every case.
    EXPECT_NE(out.str().find("HELD"), std::string::npos);  // the sound ones are all there
  }
}

TEST_F(ExportCommandTest, MissingOrOldDataIsRefused) {
  // A separate empty directory needs its own environment, because Export always reads the
  // fixture's directory.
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
  report_commands::Investment old = kHeld;
  old.name = "OLDFUND";
  // A version-4 record makes OLDFUND.dat the wrong format, and the whole export is refused with
  // status 2.
  old.version = 4;
  report_commands::WritePortfolioFiles(dir, {kHeld, old});
  EXPECT_EQ(Export("export --format json"), 2);
  EXPECT_NE(err.str().find("The file OLDFUND.dat is the wrong format."), std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace kestra::batch
