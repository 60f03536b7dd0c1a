// The journals read by the programs they are written for. The real kestra exports the sample
// portfolio and a generated history to ledger and beancount; `ledger --pedantic bal` and
// `bean-check` must accept them, and each investment's share balance in them must be its
// listing's final balance (to 0.001 share). beancount checks that itself: balance assertions of
// the listing's balances are added to the journal before bean-check reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data_directory.h"
#include "engine/listing_run.h"
#include "platform/file_services.h"
#include "report_commands/portfolio_files.h"
#include "support/temp_dir.h"

namespace kestra::forms {
namespace {

struct ProcessRun {
  int status = -1;
  std::string out;
};

// A command run by the shell in `dir`, its standard output and error captured together.
ProcessRun Shell(const testing::TempDir& dir, const std::string& command) {
  const std::string line = "cd '" + dir.path() + "' && " + command + " >.run 2>&1 </dev/null";
  const int raw = std::system(line.c_str());
  ProcessRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = dir.Read(".run");
  std::remove((dir / ".run").c_str());
  return run;
}

bool Installed(const char* program) {
  const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// The fields of a line of CSV as kestra and bean-query write it (texts quoted, no quote inside).
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  for (std::string& field : fields) {
    field.erase(0, field.find_first_not_of(' '));
    field.erase(field.find_last_not_of(' ') + 1);
  }
  return fields;
}

// Each investment's share balance after its last transaction, as kestra's listing shows it.
std::map<std::string, double> ListingBalances(const testing::TempDir& dir) {
  class LastBalance final : public engine::ListingObserver {
   public:
    double balance = 0;
    void TransactionLine(const engine::ListingLine& line) override { balance = line.balance; }
    void NoTransactions() override {}
    void TransactionsEnded() override {}
    double TodaysPrice(const engine::PriceQuestion& question) override {
      return question.lastPrice;
    }
    void ValueToday(const engine::ListingLine&) override {}
    void Summary(const engine::ListingSummary&) override {}
  };
  platform::LocalFiles files(dir.path());
  auto directory = engine::DataDirectory::Open(files, engine::Access::kReadOnly);
  EXPECT_TRUE(directory.ok());
  std::map<std::string, double> balances;
  if (!directory) return balances;
  for (const engine::IndexEntry& entry : directory->index()) {
    auto fund = directory->OpenInvestment(entry, engine::Access::kReadOnly);
    EXPECT_TRUE(fund.ok()) << entry.name;
    if (!fund || !fund->LoadKeys()) continue;
    int32_t begin = 0;
    int32_t end = 99999999;
    const engine::ReportDates dates = engine::DatesOfReport(begin, end, 20991231);
    engine::CashFlowTable table;
    LastBalance observer;
    EXPECT_TRUE(engine::RunListing(fund->Reading(), dates, table, observer).ok());
    std::string name = entry.name;
    name.erase(name.find_last_not_of(' ') + 1);
    balances[name] = observer.balance;
  }
  return balances;
}

// Years of monthly purchases and price updates with reinvestments, cash dividends, charges,
// sales, fees in shares and a split; a second investment with a reverse split, a fee on a day a
// price is entered after it, a sale at a loss and records that fit no kind; one that sells more
// than it holds (its lots cannot be worked out, so the journals leave it out); names that need
// changing to become commodities, two that would become the same one, one that is the currency,
// and one without transactions.
std::vector<report_commands::Investment> GeneratedHistory() {
  std::mt19937 random(1995);
  const auto cents = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random) / 100.0;
  };
  // The description holds code page 437 letters (e acute, the pound sign): the peers read them.
  report_commands::Investment fund{"GEN", "Generated \"growth\" fund; ten years; caf\x82 \x9C", {}};
  double price = 20;
  double held = 0;
  for (int month = 0; month < 120; ++month) {
    const int32_t day = (2001 + month / 12) * 10000 + (month % 12 + 1) * 100;
    price = std::max(1.0, std::round((price + cents(-150, 170)) * 100) / 100);
    const double amount = cents(10000, 100000);
    fund.txs.push_back({day + 5, "Purchase", amount, price, 0});
    held += std::round(amount / price * 1000) / 1000;
    if (month % 3 == 2) {
      const double shares = cents(100, 2500);
      fund.txs.push_back({day + 10, "Reinvest", 0, price, shares});
      held += shares;
    }
    if (month % 6 == 5) fund.txs.push_back({day + 12, "Dividend", -cents(500, 9000), 0, 0});
    if (month % 12 == 0) fund.txs.push_back({day + 14, "Acct fee", 25, 0, 0});
    if (month % 12 == 11) fund.txs.push_back({day + 15, "Plan fee", 0, 0, -cents(100, 300)});
    if (month % 7 == 6) {
      const double shares = std::round(held * 300) / 1000;  // about 30%
      fund.txs.push_back(
          {day + 20, "Sale", -std::round(shares * price * 100) / 100, price, shares});
      held -= shares;
    }
    if (month == 50) {
      price = std::round(price * 50) / 100;
      held = std::round(held * 2000) / 1000;
      fund.txs.push_back({day + 25, "2:1 SPLIT", 0, price, held});
    }
    fund.txs.push_back({day + 28, "Price", 0, std::round((price + cents(-50, 50)) * 100) / 100, 0});
  }
  report_commands::Investment odd{
      "1ST",
      "Odd records",
      {{20030102, "Buy", 1000, 7.3, 0},
       {20030103, "Reinvest", 0, 7.5, 0.3333333},
       {20030104, "Rev split", 0, 30, 34.2},
       {20030105, "Fee", 0, 0, -0.25},
       {20030105, "Price", 0, 5e-324, 0},  // entered after the day's fee
       {20030106, "Nothing", 0, 0, 5},
       {20030107, "Tiny", 0.0001, 1000, 0},
       {20030108, "Odd in", 100, 0, 3},
       {20030109, "Odd out", -50, 0, 2},
       {20030110, "At a loss", -200, 20, 10},
       {20030111, "Sold out", -10, 40, 1},
       {20030112, "Buy again", 300, 30, 0},
       {20030113, "a;b \\ \"c", 0, 31, 0},
       {20030114, "Div", -1.5, 0, 0},
       {20030115, "x ;y\\z\"", -1, 0, 0},
       {20030116, "  ;(note)", -1, 0, 0},
       {20030117, "\x81\t\x7f", -1, 0, 0}}};
  return {fund,
          odd,
          {"A-B", "Dashed", {{20050301, "Buy", 500, 5, 0}, {20050302, "Sale", -200, 4, 40}}},
          {"A_B", "Underscored", {{20050301, "Buy", 700, 7, 0}}},
          {"USD", "The currency's name", {{20060102, "Buy", 100, 1, 0}}},
          {"OVER",
           "Sold beyond its shares",
           {{20030101, "Fee first", 0, 0, -1},
            {20030102, "Buy", 1000, 10, 0},
            {20030110, "Oversold", -2000, 40, 100}}},
          {"EMPTY", "No transactions", {}}};
}

class ExportPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"ledger", "bean-check"}) {
      if (!Installed(program)) {
        FAIL() << program
               << " is not installed: the journals cannot be checked (tools/deps.sh "
                  "installs ledger and beancount)";
      }
    }
  }

  // Exports `dir` with the real kestra into `out` and checks both journals against its
  // listings, its holdings and its gains; `accounts` maps each investment to the account that
  // holds its shares; `leftOut` names the one investment the journals must leave out, if any.
  void CheckJournals(const testing::TempDir& dir,
                     const std::map<std::string, std::string>& accounts,
                     const std::string& leftOut = "") {
    const std::map<std::string, double> listed = ListingBalances(dir);
    ASSERT_EQ(listed.size(), accounts.size() + (leftOut.empty() ? 0 : 1));
    for (const char* format : {"ledger", "beancount"}) {
      const ProcessRun exported =
          Shell(dir, std::string(KESTRA_PROGRAM) + " export --format " + format + " --out '" +
                         (out / (std::string("kestra.") + format)) + "'");
      if (leftOut.empty()) {
        ASSERT_EQ(exported.status, 0) << exported.out;
      } else {
        ASSERT_EQ(exported.status, 2) << exported.out;
        EXPECT_NE(exported.out.find(" of " + leftOut + " takes "), std::string::npos)
            << exported.out;
      }
    }
    CheckCostsAndGains(dir, accounts);

    // ledger: each holding's quantity, one account a line.
    const ProcessRun balance =
        Shell(out,
              "ledger -f kestra.ledger --pedantic bal --flat --empty --no-total "
              "--format '%(account)\\t%(quantity(scrub(display_total)))\\n' "
              "'^Assets:Investments:'");
    ASSERT_EQ(balance.status, 0) << balance.out;
    std::map<std::string, double> inLedger;
    std::istringstream lines(balance.out);
    for (std::string line; std::getline(lines, line);) {
      const size_t tab = line.find('\t');
      ASSERT_NE(tab, std::string::npos) << line;
      inLedger[line.substr(0, tab)] = std::stod(line.substr(tab + 1));
    }

    // beancount: the listing's balances asserted the day after the last transaction.
    std::string assertions = "\n";
    for (const auto& [name, account] : accounts) {
      SCOPED_TRACE(name);
      const double expected = listed.at(name);
      EXPECT_NEAR(inLedger[account], expected, 0.001) << account << "\n" << balance.out;
      char line[200];
      std::snprintf(line, sizeof line, "2100-01-01 balance %s  %.3f ~ 0.001 %s\n", account.c_str(),
                    expected, account.substr(account.rfind(':') + 1).c_str());
      // The account's last part is the commodity with "_" written "-".
      std::string text = line;
      const size_t commodity = text.rfind(' ') + 1;
      std::replace(text.begin() + static_cast<std::ptrdiff_t>(commodity), text.end(), '-', '_');
      if (expected != 0 || inLedger.contains(account)) assertions += text;
    }
    out.Write("kestra.beancount", out.Read("kestra.beancount") + assertions);
    const ProcessRun check = Shell(out, "bean-check kestra.beancount");
    EXPECT_EQ(check.status, 0) << check.out << "\n" << assertions;
    EXPECT_EQ(check.out, "");
  }

  // What kestra's holdings (fifo) and gains say, against what the peers compute from the
  // journals: each holding's cost to the cent, and each year's gains of each investment.
  void CheckCostsAndGains(const testing::TempDir& dir,
                          const std::map<std::string, std::string>& accounts) {
    std::map<std::string, std::string> kestraCost;  // by account
    std::istringstream held(Shell(dir, std::string(KESTRA_PROGRAM) + " holdings --csv").out);
    for (std::string line; std::getline(held, line);) {
      const std::vector<std::string> cells = Fields(line);
      const auto account = accounts.find(cells[0]);
      if (cells.size() > 6 && account != accounts.end()) kestraCost[account->second] = cells[6];
    }
    std::map<std::string, std::string> kestraGains;  // "Income:Gains:NAME YEAR"
    for (int year = 2000; year <= 2025; ++year) {
      std::istringstream gains(
          Shell(dir, std::string(KESTRA_PROGRAM) + " gains --csv --year " + std::to_string(year))
              .out);
      for (std::string line; std::getline(gains, line);) {
        const std::vector<std::string> cells = Fields(line);
        const auto account = accounts.find(cells[0]);
        if (cells.size() < 11 || cells[2] != "Total" || account == accounts.end()) continue;
        const std::string name = account->second.substr(account->second.rfind(':') + 1);
        if (cells[10] != "0.00")
          kestraGains["Income:Gains:" + name + " " + std::to_string(year)] = cells[10];
      }
    }
    ASSERT_FALSE(kestraCost.empty());
    ASSERT_FALSE(kestraGains.empty());

    const std::string costQuery =
        "bean-query -q -f csv kestra.beancount \"SELECT account, sum(cost(position)) WHERE "
        "account ~ '^Assets:Investments:' GROUP BY account\"";
    const std::string gainsQuery =
        "bean-query -q -f csv kestra.beancount \"SELECT account, year, sum(number) WHERE "
        "account ~ '^Income:Gains:' GROUP BY account, year\"";
    std::map<std::string, std::string> beanCost;
    std::istringstream costs(Shell(out, costQuery).out);
    for (std::string line; std::getline(costs, line);) {
      const std::vector<std::string> cells = Fields(line);
      if (cells.size() == 2 && kestraCost.contains(cells[0])) {
        beanCost[cells[0]] = cells[1].substr(0, cells[1].find(' '));
      }
    }
    std::map<std::string, std::string> beanGains;
    std::istringstream gains(Shell(out, gainsQuery).out);
    for (std::string line; std::getline(gains, line);) {
      const std::vector<std::string> cells = Fields(line);
      if (cells.size() != 3 || cells[0] == "account") continue;
      const double gain = -std::stod(cells[2]);  // Income is credited: a gain is negative
      char text[40];
      std::snprintf(text, sizeof text, "%.2f", gain);
      if (std::string(text) != "0.00" && std::string(text) != "-0.00") {
        beanGains[cells[0] + " " + cells[1]] = text;
      }
    }
    for (auto& [account, cost] : kestraCost) {
      if (cost.empty() || cost == "0.00") beanCost.try_emplace(account, cost);
    }
    EXPECT_EQ(beanCost, kestraCost) << "the holdings' cost basis, beancount against kestra";
    EXPECT_EQ(beanGains, kestraGains) << "the gains of each year, beancount against kestra";

    // ledger: the same cost basis.
    const ProcessRun basis = Shell(out,
                                   "ledger -f kestra.ledger bal --basis --flat --no-total "
                                   "--format '%(account)\\t%(quantity(scrub(display_total)))\\n' "
                                   "'^Assets:Investments:'");
    std::istringstream lines(basis.out);
    for (std::string line; std::getline(lines, line);) {
      const size_t tab = line.find('\t');
      ASSERT_NE(tab, std::string::npos) << line;
      const std::string account = line.substr(0, tab);
      if (!kestraCost.contains(account)) continue;
      EXPECT_NEAR(std::stod(line.substr(tab + 1)), std::stod(kestraCost[account]), 0.005)
          << account << ", ledger against kestra";
    }
    // ledger: the same gains, year by year.
    for (const auto& [accountYear, gain] : kestraGains) {
      const std::string account = accountYear.substr(0, accountYear.find(' '));
      const std::string year = accountYear.substr(accountYear.find(' ') + 1);
      const ProcessRun credited =
          Shell(out, "ledger -f kestra.ledger bal --flat --no-total -p " + year +
                         " --format '%(quantity(scrub(display_total)))\\n' '^" + account + "$'");
      ASSERT_FALSE(credited.out.empty()) << accountYear;
      EXPECT_NEAR(-std::stod(credited.out), std::stod(gain), 0.005) << accountYear << ", ledger";
    }
  }

  testing::TempDir out;
};

TEST_F(ExportPeerTest, SamplePortfolio) {
  testing::TempDir sample;
  for (const auto& file : std::filesystem::directory_iterator(KESTRA_SAMPLE_DIR)) {
    std::filesystem::copy_file(file.path(), sample / file.path().filename().string());
  }
  CheckJournals(sample, {{"GROWTH", "Assets:Investments:GROWTH"},
                         {"INCOME", "Assets:Investments:INCOME"},
                         {"RETIRE", "Assets:Investments:RETIRE"},
                         {"SP_500", "Assets:Investments:SP-500"}});
}

TEST_F(ExportPeerTest, GeneratedHistory) {
  testing::TempDir data;
  report_commands::WritePortfolioFiles(data, GeneratedHistory());
  CheckJournals(data,
                {{"GEN", "Assets:Investments:GEN"},
                 {"1ST", "Assets:Investments:K1ST"},
                 {"A-B", "Assets:Investments:A-B"},
                 {"A_B", "Assets:Investments:A-B2"},
                 {"USD", "Assets:Investments:USD2"},
                 {"EMPTY", "Assets:Investments:EMPTY"}},
                "OVER");
  for (const char* journal : {"kestra.ledger", "kestra.beancount"}) {
    EXPECT_NE(out.Read(journal).find("ten years; caf\u00e9 \u00a3"), std::string::npos) << journal;
  }
}

}  // namespace
}  // namespace kestra::forms
