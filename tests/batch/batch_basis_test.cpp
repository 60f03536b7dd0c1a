// kestra basis: the worksheet the menus print or save, for each method, from the command line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/command_line.h"
#include "console/golden.h"
#include "console/keys.h"
#include "file_commands/investment_files.h"
#include "file_commands/program_tables.h"
#include "report_commands/basis_worksheet.h"
#include "report_commands/portfolio_files.h"
#include "report_commands/report_choices.h"
#include "report_commands/report_fixture.h"
#include "report_commands/screen_report.h"
#include "report_commands/transaction_report.h"

namespace kestra::batch {
namespace {

using namespace kestra::console;

// The fund of the worksheet's golden files: two years with every kind of row.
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

// Golden file stems for methods 1 to 5, indexed by method minus one; MenuPrinted picks a method by
// pressing Down that many times less one, so this order must match the dialog's list.
const char* const kGoldenNames[] = {"cost_fifo", "cost_dynamic", "average_single",
                                    "average_double_fifo", "average_double_dynamic"};

class BatchBasisTest : public report_commands::ReportTest {
 protected:
  BatchBasisTest() {
    // EMPTY has no rows and serves the "No transactions available" case.
    report_commands::WritePortfolioFiles(
        dir, {kFund, report_commands::kHeld, {"EMPTY", "Nothing yet", {}}});
  }

  // Both streams are cleared first, so each call's output and messages stand alone; the result is
  // RunBatch's status code.
  int Batch(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    BatchEnvironment env{files, clock, out, err};
    return RunBatch(args, env);
  }

  // The worksheet as the menus send it to the printer: File/Open, then the dialog.
  std::string MenuPrinted(const std::string& name, int method) {
    shell::OpenDirectoryOf(program);
    EXPECT_TRUE(file_commands::LoadIndexTable(program));
    const auto found = program.session.directory->Find(name);
    EXPECT_TRUE(found.ok());
    if (!found) return "";
    EXPECT_TRUE(file_commands::OpenAsCurrent(program, *found).ok());
    // Resets the remembered method, so the dialog always starts on the first method whatever an
    // earlier loop pass chose, and the Down presses below land on `method`.
    report_commands::Remembered(program).costBasisMethod = engine::BasisMethod::kCostFifo;
    // The keys are queued before BasisWorksheet runs: Down and three Tabs reach the method list,
    // then Down moves from method 1 to `method`.
    console.Press(kDown).Press(kTab).Press(kTab).Press(kTab);
    for (int i = 1; i < method; ++i) console.Press(kDown);
    console.Press(kEnter).Press(kEnter);  // OK; the printer is ready
    report_commands::BasisWorksheet(program);
    // Every queued key was consumed, so the dialog took exactly the path above.
    EXPECT_EQ(console.pending(), 0u);
    // Clearing the session makes the next call open the directory and the investment again from
    // scratch.
    program.session.investment.reset();
    program.session.directory.reset();
    const std::string printed = Printed();
    // Emptying the printer file makes the next call's Printed hold only its own worksheet.
    dir.Write("printer.out", "");
    return printed;
  }

  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(BatchBasisTest, WritesEachMethodsWorksheetAsTheMenusDo) {
  for (int method = 1; method <= 5; ++method) {
    SCOPED_TRACE(kGoldenNames[method - 1]);
    const std::string golden = "reports/basis_" + std::string(kGoldenNames[method - 1]);
    const std::string number = std::to_string(method);

    // The menus open "fund" and the file form below names "FUND.DAT"; both must reach the same
    // investment.
    const std::string menus = MenuPrinted("fund", method);
    ASSERT_FALSE(menus.empty());
    EXPECT_EQ(Batch({"basis", "fund", "--method", number}), kDone) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), menus);
    EXPECT_TRUE(::kestra::testing::MatchesGolden(golden + "_printed.txt", Visible(out.str())));

    // Filled beforehand so the golden check proves --out replaces the file rather than appending
    // to it.
    dir.Write("basis.csv", "an older worksheet, overwritten");
    EXPECT_EQ(Batch({"basis", "FUND.DAT", "--method", number, "--csv", "--out", "basis.csv"}),
              kDone)
        << err.str();
    // With --out the worksheet goes only to the file; standard output stays empty.
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(
        ::kestra::testing::MatchesGolden(golden + "_file.txt", Visible(dir.Read("basis.csv"))));
  }
}

TEST_F(BatchBasisTest, RangeAndTodayReachTheWorksheet) {
  // Only the rows of 1995; the remaining basis is held from the new today.
  EXPECT_EQ(Batch({"basis", "fund", "--method", "1", "--csv", "--begin", "1011995", "--today",
                   "19970601"}),
            kDone)
      << err.str();
  // Worksheet dates print as M DD YY, so "11094" is the purchase of 19940110, left out by --begin,
  // and "90195" is the sale of 19950901, kept.
  EXPECT_EQ(out.str().find("11094"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("90195"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("06-01-1997"), std::string::npos) << out.str();
}

TEST_F(BatchBasisTest, NothingToShowAndAnUnmatchedSale) {
  // An investment with no rows still finishes with kDone; the message goes only to the error
  // stream.
  EXPECT_EQ(Batch({"basis", "empty", "--method", "2"}), kDone);
  EXPECT_EQ(err.str(), "kestra: No transactions available\n");

  // FUND is rewritten so its sale of 20 shares follows a purchase of only 10 (100 at 10).
  report_commands::WriteInvestmentFile(
      dir,
      {"FUND", "Oversold", {{19950101, "PURCHASE", 100, 10, 0}, {19950201, "SALE", -220, 11, 20}}});
  // The worksheet text carries the error, and the error stream repeats it with the program's
  // prefix, under status kWrongData.
  EXPECT_EQ(Batch({"basis", "fund", "--method", "1"}), kWrongData);
  EXPECT_NE(out.str().find("Error: # shares sold exceeds # shares bought.  Aborting."),
            std::string::npos)
      << out.str();
  EXPECT_EQ(err.str(), "kestra: Error: # shares sold exceeds # shares bought.  Aborting.\n");
}

}  // namespace
}  // namespace kestra::batch
