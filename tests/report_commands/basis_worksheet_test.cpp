#include "report_commands/basis_worksheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/golden.h"
#include "console/keys.h"
#include "forms/basis_worksheet.h"
#include "forms/basis_worksheet_layout.h"
#include "kestra/main_program.h"
#include "platform/error_codes.h"
#include "records/record_layouts.h"
#include "report_commands/report_choices.h"
#include "report_commands/report_destination.h"
#include "report_commands/screen_report.h"
#include "report_fixture.h"
#include "values/text.h"

namespace kestra::report_commands {
namespace {

using namespace kestra::console;
using std::chrono::milliseconds;

// Two years of a fund with every kind of row: purchases long and short term at the first sale,
// a service charge, a reinvestment, a cash dividend (no row), a sale taking shares from three
// lots, a fee in shares, a 2:1 split and a sale after it. Today is 31 December 1995.
const std::vector<Tx> kFund = {
    {19940110, "PURCHASE", 1000, 10, 0}, {19940315, "SERVICE", 15, 0, 0},
    {19940601, "REINVEST", 0, 10.5, 4},  {19950601, "PURCHASE", 1400, 14, 0},
    {19950701, "DIVIDEND", -20, 0, 0},   {19950901, "SALE", -2250, 15, 150},
    {19951001, "FEE", 0, 0, -0.5},       {19951101, "2:1 SPLIT", 0, 0, 107},
    {19951201, "SALE", -400, 8, 50},
};

const char* const kGoldenNames[] = {"cost_fifo", "cost_dynamic", "average_single",
                                    "average_double_fifo", "average_double_dynamic"};

// Lines of report output (CR LF ends a line).
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// Whether the line is one of the lines; a failure shows them all.
::testing::AssertionResult Contains(const std::vector<std::string>& lines,
                                    const std::string& line) {
  const bool found = std::find(lines.begin(), lines.end(), line) != lines.end();
  ::testing::AssertionResult result =
      found ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
  result << "\"" << line << "\" in:\n";
  for (const std::string& l : lines) result << l << "\n";
  return result;
}

// Whether a line starts with the text.
bool StartsALine(const std::vector<std::string>& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.compare(0, start.size(), start) == 0;
  });
}

// Purchases of $100 on the first of each month from January 1990, at a rising price.
std::vector<Tx> MonthlyPurchases(int count) {
  std::vector<Tx> txs;
  for (int i = 0; i < count; ++i) {
    const int32_t date = (1990 + i / 12) * 10000 + (i % 12 + 1) * 100 + 1;
    txs.push_back({date, "PURCHASE", 100, 10 + i * 0.125, 0});
  }
  return txs;
}

class BasisWorksheetTest : public ReportTest {
 protected:
  // From a destination, Tab to the begin mask, the end mask and the selected method (the
  // first, when none was chosen before); Down to `method`; OK.
  void ChooseMethod(int method) {
    console.Press(kTab).Press(kTab).Press(kTab);
    for (int i = 1; i < method; ++i) console.Press(kDown);
    console.Press(kEnter);
  }
  void ChoosePrinter(int method) {
    console.Press(kDown);
    ChooseMethod(method);
    console.Press(kEnter);  // the printer is ready
  }
  void ChooseFile(const std::string& name, int method) {
    console.Press(kDown).Press(kDown).Type(name);
    ChooseMethod(method);
  }
  void ChooseMasks(int32_t begin, int32_t end) {
    report_commands::Remembered(program).beginDateMask = begin;
    report_commands::Remembered(program).endDateMask = end;
  }
  // The worksheet reads keys waiting while it runs: what follows in the script waits for the
  // worksheet to ask for a key.
  void ThenWorksheet() { console.Idle(milliseconds(1)); }
  void ExpectAllClosed() { EXPECT_EQ(program.ui.windows().count(), 0u); }
  std::string TakePrinted() {
    const std::string printed = Printed();
    dir.Write("printer.out", "");
    return printed;
  }
};

TEST_F(BasisWorksheetTest, PrintsTheWorksheetOfEachMethodChosenInTheDialog) {
  OpenInvestment("FUND", "Growth fund, two years", kFund);
  for (int method = 1; method <= 5; ++method) {
    SCOPED_TRACE(kGoldenNames[method - 1]);
    report_commands::Remembered(program).costBasisMethod = engine::BasisMethod::kCostFifo;
    ChoosePrinter(method);
    BasisWorksheet(program);
    EXPECT_EQ(report_commands::Remembered(program).costBasisMethod,
              static_cast<engine::BasisMethod>(method));
    EXPECT_TRUE(::kestra::testing::MatchesGolden(
        "reports/basis_" + std::string(kGoldenNames[method - 1]) + "_printed.txt",
        Visible(TakePrinted())));
    EXPECT_EQ(console.pending(), 0u);
    ExpectAllClosed();
  }
}

TEST_F(BasisWorksheetTest, WritesTheWorksheetOfEachMethodToAFileCommaSeparated) {
  OpenInvestment("FUND", "Growth fund, two years", kFund);
  for (int method = 1; method <= 5; ++method) {
    SCOPED_TRACE(kGoldenNames[method - 1]);
    const std::string name = "BASIS" + std::to_string(method) + ".TXT";
    report_commands::Remembered(program).costBasisMethod = engine::BasisMethod::kCostFifo;
    report_commands::Remembered(program).reportFileName.clear();
    ChooseFile(name, method);
    BasisWorksheet(program);
    EXPECT_EQ(report_commands::Remembered(program).reportFileName, name);
    EXPECT_TRUE(::kestra::testing::MatchesGolden(
        "reports/basis_" + std::string(kGoldenNames[method - 1]) + "_file.txt",
        Visible(dir.Read(name))));
    ExpectAllClosed();
  }
}

TEST_F(BasisWorksheetTest, ARowOfAPurchaseInBothForms) {
  engine::BasisRow row;
  row.date = 19940315;
  row.transactionAmount = 1000;
  row.description = "PURCHASE ";
  row.amount = 1000;
  row.shares = 100;
  row.basis = 10;
  // The date right-aligned in six characters; the term five blanks; no mark.
  EXPECT_EQ(forms::PrintedBasisRow(row),
            " 31594 PURCHASE     1,000.00      100.000       10.00        0.00         ");
  EXPECT_EQ(forms::CsvBasisRow(row),
            " 31594,\"PURCHASE \",   +1000.00,    +100.000,\"\",     +10.00,      +0.00,"
            "\"     \",\"\"\r\n");
  // A further row of a sale: neither date nor description, amount 0.
  row.description = "         ";
  row.transactionAmount = -2100;
  row.amount = 0;
  row.shares = 50;
  row.basis = 12;
  row.gain = 500;
  row.term = engine::kShortTermText;
  row.mark = engine::kAdjustMark;
  EXPECT_EQ(forms::PrintedBasisRow(row),
            "                        0.00       50.000       12.00      500.00  Short    *");
  EXPECT_EQ(forms::CsvBasisRow(row),
            "\"\",\"         \",      +0.00,     +50.000,\"\",     +12.00,"
            "    +500.00,\"Short\",\"  *\"\r\n");
}

TEST_F(BasisWorksheetTest, ShowsTheWorksheetOnTheScreenPausingBeforeTheTotals) {
  OpenInvestment("FUND", "Growth fund, two years", kFund);
  console.Press(kEnter);
  ThenWorksheet();
  // Fourteen lines are counted by the totals, more than the 25-line screen's 18 - 9: a key is
  // waited for there, and again at the end.
  console.Capture().Press(kSpace).Capture().Press(kSpace);
  BasisWorksheet(program);
  ASSERT_EQ(console.captures().size(), 2u);
  EXPECT_TRUE(
      ::kestra::testing::MatchesGolden("reports/basis_screen_lots.txt", console.captures()[0]));
  EXPECT_TRUE(
      ::kestra::testing::MatchesGolden("reports/basis_screen_totals.txt", console.captures()[1]));
  EXPECT_EQ(console.pending(), 0u);
  ExpectAllClosed();
}

TEST_F(BasisWorksheetTest, AScreenWorksheetPausesWhenEighteenLinesAreShown) {
  OpenInvestment("MONTHLY", "Monthly purchases", MonthlyPurchases(20));
  console.Press(kEnter);
  ThenWorksheet();
  console.Capture().Press(kSpace);
  ThenWorksheet();
  console.Press(kSpace).Press(kSpace).Press(kSpace).Press(kSpace);
  BasisWorksheet(program);
  ASSERT_FALSE(console.captures().empty());
  const std::string& pause = console.captures()[0];
  std::vector<std::string> rows;
  for (size_t at = 0; rows.size() < 25; at = pause.find('\n', at) + 1) {
    rows.push_back(pause.substr(at, pause.find('\n', at) - at));
  }
  EXPECT_EQ(rows[4].substr(0, 27), "Basis Worksheet: Cost, FIFO");
  EXPECT_EQ(rows[7].substr(0, 16), " 10190 PURCHASE ");
  EXPECT_EQ(rows[23].substr(0, 16), " 50191 PURCHASE ");  // the 17th
  EXPECT_EQ(rows[24], std::string(28, ' ') + "Press a key to continue" + std::string(29, ' '));
  ExpectAllClosed();
}

// The printed pages: each page's text after its form feed, the page header and the headings.
std::vector<std::vector<std::string>> PageBodies(const std::string& printed) {
  std::vector<std::vector<std::string>> pages;
  size_t start = 0;
  for (;;) {
    const size_t end = printed.find('\f', start);
    const std::vector<std::string> lines = Lines(printed.substr(start, end - start));
    pages.emplace_back(lines.begin() + std::min<size_t>(7, lines.size()), lines.end());
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return pages;
}

TEST_F(BasisWorksheetTest, PrintedPagesBreakAtTheirFourChecks) {
  const struct {
    const char* name;
    int purchases;
    size_t firstPageLines;   // lines below the headings on page 1
    std::string secondPage;  // how page 2 starts
  } cases[] = {
      // 45 lines: the 45th row starts page 2.
      {"a row", 50, 44, " 90193 PURCHASE "},
      // 39 rows and the heading's 3 lines reach 42: the heading starts page 2.
      {"the remaining-basis heading", 39, 39, ""},
      // 38 rows and the heading make 41; the 4th lot would make 45.
      {"a remaining lot", 38, 38 + 3 + 3, " 40190"},
      // 19 rows, the heading and 19 lots make 41: the totals start page 2.
      {"the totals", 19, 19 + 3 + 19, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenInvestment("MONTHLY", "Monthly purchases", MonthlyPurchases(c.purchases));
    ChoosePrinter(1);
    BasisWorksheet(program);
    const std::string printed = TakePrinted();
    const std::vector<std::vector<std::string>> pages = PageBodies(printed);
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), c.firstPageLines);
    ASSERT_FALSE(pages[1].empty());
    EXPECT_EQ(pages[1][0].substr(0, c.secondPage.size()), c.secondPage);
    // The second page is numbered and has the headings.
    const std::vector<std::string> lines = Lines(printed.substr(printed.find('\f') + 1));
    EXPECT_EQ(lines[1].substr(72), "Page   2");
    EXPECT_EQ(lines[4].substr(0, 27), "Basis Worksheet: Cost, FIFO");
    EXPECT_EQ(printed.substr(0, 10), "12-31-1995");  // no form feed before page 1
  }
}

TEST_F(BasisWorksheetTest, AnUnmatchedSaleEndsTheWorksheetWithTheError) {
  const std::vector<Tx> txs = {{19950103, "PURCHASE", 1000, 10, 0},
                               {19950601, "SALE", -1800, 12, 150},
                               {19950701, "PURCHASE", 500, 10, 0}};
  OpenInvestment("SHORT", "Sold short", txs);
  ChoosePrinter(1);
  BasisWorksheet(program);
  const std::vector<std::string> printed = Lines(TakePrinted());
  ASSERT_GT(printed.size(), 12u);
  // The lots are used up, the sale's last row shows gain 0, and nothing after it is read.
  EXPECT_EQ(printed[8],
            " 60195 SALE         1,800.00-     100.000       10.00        0.00  Short  ");
  EXPECT_EQ(printed[9], "Error: # shares sold exceeds # shares bought.  Aborting.");
  EXPECT_EQ(printed[10], "");
  EXPECT_EQ(printed[11],
            "       ----------------------------Remaining Basis"
            "----------------------------");
  EXPECT_FALSE(StartsALine(printed, " 70195 PURCHASE "));
  EXPECT_TRUE(
      Contains(printed, "          Total:         0.000  shares @         $0.00  total basis."));
  EXPECT_TRUE(Contains(printed, "Avg cost/share:  0 , Long Term:  0 , Short:  0 "));

  ChooseFile("SHORT.TXT", 1);
  BasisWorksheet(program);
  const std::vector<std::string> file = Lines(dir.Read("SHORT.TXT"));
  ASSERT_GT(file.size(), 9u);
  EXPECT_EQ(file[8], "\"Error\"");
  EXPECT_EQ(file[9], "");
  EXPECT_EQ(file[10], "\"Remaining\",\" Basis:\"");
}

TEST_F(BasisWorksheetTest, EscStopsTheReadingAndTheTotalsFollowForWhatWasRead) {
  OpenInvestment("MONTHLY", "Monthly purchases", MonthlyPurchases(20));
  ChoosePrinter(1);
  // A key typed ahead is read and dropped before the first transaction; Esc stops the reading
  // before the second.
  console.Press('x').Press(kEscape);
  BasisWorksheet(program);
  const std::vector<std::string> printed = Lines(TakePrinted());
  EXPECT_TRUE(StartsALine(printed, " 10190 PURCHASE "));
  EXPECT_FALSE(StartsALine(printed, " 20190 PURCHASE "));
  EXPECT_TRUE(Contains(printed,
                       " 10190                  10.000  shares @        $10.00  cost/share, "
                       "long term."));
  EXPECT_TRUE(
      Contains(printed, "          Total:        10.000  shares @       $100.00  total basis."));
  ExpectAllClosed();
}

TEST_F(BasisWorksheetTest, ARangeFiltersPrintedRowsWhileEveryTransactionCounts) {
  OpenInvestment("FUND", "Growth fund, two years", kFund);
  ChooseMasks(1011995, 12311995);
  ChooseFile("RANGE.TXT", 1);
  BasisWorksheet(program);
  const std::vector<std::string> lines = Lines(dir.Read("RANGE.TXT"));
  ASSERT_GT(lines.size(), 8u);
  // 1994's purchase and reinvestment are not printed, its service charge (no per-share basis)
  // is; the sale of 1995 takes its first shares from the purchase of 1994.
  EXPECT_EQ(lines[6].substr(0, 19), " 31594,\"SERVICE  \",");
  EXPECT_EQ(lines[7].substr(0, 19), " 60195,\"PURCHASE \",");
  EXPECT_EQ(lines[8],
            " 90195,\"SALE     \",   -2250.00,    +100.000,\"\",     +10.00,"
            "      +0.00,\"Long \",\"\"");
  EXPECT_EQ(report_commands::Remembered(program).beginDateMask, 1011995);
}

TEST_F(BasisWorksheetTest, NothingInRangeIsToldAndNothingMoreIsPrinted) {
  const std::vector<Tx> txs = {{19950103, "PURCHASE", 1000, 10, 0},
                               {19950601, "SALE", -600, 12, 50}};
  OpenInvestment("FUND", "Fund", txs);
  ChooseMasks(1011990, 12311990);
  ChoosePrinter(1);
  ThenWorksheet();
  console.Capture().Press(kEnter);
  BasisWorksheet(program);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_NE(console.captures()[0].find("No transactions available"), std::string::npos);
  EXPECT_EQ(TakePrinted(), "");  // no page was started
  ExpectAllClosed();

  // An empty file, to a file: the heading and nothing after it.
  OpenInvestment("EMPTY", "Nothing yet", {});
  ChooseMasks(0, 99999999);
  ChooseFile("EMPTY.TXT", 1);
  console.Press(kEnter);
  BasisWorksheet(program);
  EXPECT_EQ(Lines(dir.Read("EMPTY.TXT")).size(), 6u);
  EXPECT_EQ(console.pending(), 0u);
  ExpectAllClosed();

  // Cancel in the dialog: nothing is opened or written.
  console.Press(kEscape);
  BasisWorksheet(program);
  EXPECT_EQ(report_commands::Remembered(program).reportDestination,
            report_commands::kNoDestination);
  EXPECT_EQ(TakePrinted(), "");
  ExpectAllClosed();
}

TEST_F(BasisWorksheetTest, FailuresAreToldOnceTheReportIsClosed) {
  // A printer that fails: enough rows to fill the output buffer, and the worksheet stops there.
  ::setenv("KESTRA_PRINTER", "/dev/full", 1);
  OpenInvestment("MANY", "Many purchases", MonthlyPurchases(1200));
  ChoosePrinter(1);
  ThenWorksheet();
  console.Capture().Press(kEnter);
  BasisWorksheet(program);
  ASSERT_EQ(console.captures().size(), 1u);
  // The reason in words wraps onto the box's next row.
  EXPECT_NE(console.captures()[0].find(
                "The report cannot be sent to the printer (error 61: No space left on"),
            std::string::npos)
      << console.captures()[0];
  ExpectAllClosed();

  // An investment file that cannot be read: nothing is written, and the caller is told.
  ChooseFile("MANY.TXT", 1);
  const forms::WorksheetOutcome outcome = [&] {
    std::unique_ptr<ScreenReport> out = ChooseReportDestination(program, "Basis Worksheet");
    return forms::WriteBasisWorksheet(
        out->stream(), Result<engine::InvestmentReading>(Failure{platform::kDeviceIoError}),
        CurrentName(program), report_commands::Remembered(program).costBasisMethod,
        ReportDatesOf(program));
  }();
  EXPECT_FALSE(outcome.ended.ok());
  EXPECT_EQ(outcome.failedFile, "MANY.DAT");
  EXPECT_FALSE(outcome.rowsPrinted);
  EXPECT_EQ(dir.Read("MANY.TXT"), "");
  EXPECT_EQ(console.pending(), 0u);
  ExpectAllClosed();
}

TEST_F(BasisWorksheetTest, TransactionsBasisWorksheetRunsFromTheMainMenu) {
  // FUND.dat and an index naming it, nothing open.
  OpenInvestment("FUND", "Growth fund, two years", kFund);
  program.session.investment.reset();
  program.session.directory.reset();
  std::string index(records::kIndexRecordLength, '\0');
  records::PutInt16({index.data(), index.size()}, 0, records::kFileVersion);
  records::PutInt32({index.data(), index.size()}, 2, records::kEndOfChain);
  records::IndexRecord fund;
  fund.name = records::NameKey("FUND");
  fund.description = values::Padded("Growth fund, two years", records::kIndexDescriptionLength);
  const records::IndexBytes bytes = records::EncodeIndexRecord(fund);
  index.append(bytes.begin(), bytes.end());
  dir.Write("kestra.dat", index);

  // File/Open with the first investment; Transactions/Basis Worksheet to a file by method 2.
  console.Press(AltKey('f')).Type("o").Press(kEnter);
  console.Press(AltKey('t')).Type("b");
  ChooseFile("MENU.TXT", 2);
  console.Press(CtrlKey('x'));
  EXPECT_EQ(shell::RunKestra(program, ""), 0);
  const std::vector<std::string> lines = Lines(dir.Read("MENU.TXT"));
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(lines[1].substr(0, 18), "\"File:\",\"FUND    \"");
  EXPECT_EQ(lines[3].substr(0, 35), "\"Basis Wor\",\"ksheet: C\",\"ost, Dyna\"");
  EXPECT_EQ(lines[10],
            " 90195,\"SALE     \",   -2250.00,    +100.000,\"\",     +14.00,"
            "      +0.00,\"Short\",\"\"");
}

}  // namespace
}  // namespace kestra::report_commands
