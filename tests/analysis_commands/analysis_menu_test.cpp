// The Analysis menu's reports give what the batch commands of the same name give, on the same
// data and the same day: to a file byte for byte, on the screen line for line (the first 80
// columns of each), and after the questions they ask.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_commands/analysis_reports.h"
#include "batch/batch_run.h"
#include "batch/command_line.h"
#include "console/keys.h"
#include "figures/periods.h"
#include "forms/plain_report.h"
#include "kestra/main_menu.h"
#include "report_commands/portfolio_files.h"
#include "report_commands/report_fixture.h"
#include "shell/main_screen.h"

namespace kestra::analysis_commands {
namespace {

using namespace kestra::console;
using report_commands::Investment;

// Sold in 1995 at a gain, short and long term; held at the end of 1995.
const Investment kMixed = {"MIXED",
                           "A long and a short lot",
                           {{19940301, "PURCHASE", 1000, 10, 0},
                            {19950601, "PURCHASE", 1200, 12, 0},
                            {19950901, "SALE", -700, 14, 50},
                            {19951201, "PRICE", 0, 13, 0}}};

class AnalysisMenuTest : public report_commands::ReportTest {
 protected:
  void WritePortfolio(const std::vector<Investment>& investments) {
    report_commands::WritePortfolioFiles(dir, investments);
    OpenDirectory();
  }

  // What `kestra ARGS` writes to standard output on the same files and day.
  std::string Batch(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    batch::BatchEnvironment env{files, clock, out, err};
    EXPECT_EQ(batch::RunBatch(args, env), 0) << err.str();
    return out.str();
  }

  // The report to a file: the file field reached (where the dialog starts after a report to a
  // file), what it offers wiped, the name typed.
  void ChooseFile(const std::string& name) {
    if (lastFile_.empty()) console.Press(kDown).Press(kDown);
    console.Press(kEnd);
    for (size_t i = 0; i < lastFile_.size(); ++i) console.Press(kBackspace);
    console.Type(name).Press(kEnter);
    lastFile_ = name;
  }
  std::string lastFile_;
  // The file's lines as the batch command's, CR LF after each.
  static std::string WithCrLf(const std::string& text) {
    std::string lines;
    for (const std::string& line : forms::FormLines(text)) lines += line + "\r\n";
    return lines;
  }
};

TEST_F(AnalysisMenuTest, EachReportToAFileIsTheBatchCommandsForm) {
  WritePortfolio(
      {report_commands::kFundA, kMixed, report_commands::kDowSample, report_commands::kHeld});
  // Holdings by FIFO, the method offered first.
  console.Press(kEnter);
  ChooseFile("HOLD.TXT");
  HoldingsReport(program);
  EXPECT_EQ(dir.Read("HOLD.TXT"), WithCrLf(Batch({"holdings", "--today", "19951231"})));

  // Down moves to LIFO and selects it; the next report offers it again, and the same file.
  console.Press(kDown).Press(kEnter);
  ChooseFile("LIFO.TXT");
  HoldingsReport(program);
  const std::string lifo = Batch({"holdings", "--today", "19951231", "--method", "lifo"});
  EXPECT_NE(lifo, Batch({"holdings", "--today", "19951231"}));
  EXPECT_EQ(dir.Read("LIFO.TXT"), WithCrLf(lifo));

  // Returns over the periods offered.
  console.Press(kEnter);
  ChooseFile("RETURNS.TXT");
  ReturnsReport(program);
  EXPECT_EQ(dir.Read("RETURNS.TXT"), WithCrLf(Batch({"returns", "--today", "19951231"})));

  // Gains by average cost: a year that is none is refused and asked again.
  console.Press(kDown).Press(kDown).Press(kTab);  // LIFO to AVERAGE, then the year
  console.Press(kBackspace).Press(kBackspace).Press(kBackspace).Press(kBackspace).Type("95");
  console.Press(kEnter).Press(kEnter);  // OK; the alert's OK
  console.Press(kTab).Press(kBackspace).Press(kBackspace).Type("1995");
  console.Press(kEnter);
  ChooseFile("GAINS.TXT");
  GainsReport(program);
  EXPECT_EQ(dir.Read("GAINS.TXT"),
            WithCrLf(Batch({"gains", "--year", "1995", "--method", "average"})));

  // Income of every year (the year left blank), then of 1995.
  console.Press(kEnter);
  ChooseFile("INCOME.TXT");
  IncomeReport(program);
  EXPECT_EQ(dir.Read("INCOME.TXT"), WithCrLf(Batch({"income"})));
  console.Type("1995").Press(kEnter);
  ChooseFile("INCOME95.TXT");
  IncomeReport(program);
  EXPECT_EQ(dir.Read("INCOME95.TXT"), WithCrLf(Batch({"income", "--year", "1995"})));
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

TEST_F(AnalysisMenuTest, TheCurrentInvestmentStaysOpenAndAsItWas) {
  WritePortfolio({kMixed, report_commands::kHeld});
  OpenCurrent("MIXED", "A long and a short lot");
  const std::string before = dir.Read("MIXED.dat");
  console.Press(kEnter);
  ChooseFile("HOLD.TXT");
  HoldingsReport(program);
  EXPECT_EQ(dir.Read("HOLD.TXT"), WithCrLf(Batch({"holdings", "--today", "19951231"})));
  ASSERT_TRUE(program.session.investment);
  EXPECT_EQ(program.session.investment->entry().name, records::NameKey("MIXED"));
  EXPECT_EQ(dir.Read("MIXED.dat"), before);
}

TEST_F(AnalysisMenuTest, EachReportOnTheScreenShowsTheBatchTable) {
  WritePortfolio({kMixed, report_commands::kHeld});
  // Each fits on one page of 50 lines: the returns over two periods only.
  ASSERT_TRUE(display.SetLines(50).ok());
  program.settings.screenLines = 50;
  const std::string periods = std::string(figures::kDefaultPeriods);
  const struct {
    void (*run)(shell::Program&);
    std::string typed;  // into the dialog's first field
    std::vector<std::string> args;
  } cases[] = {
      {HoldingsReport, "", {"holdings", "--today", "19951231"}},
      {ReturnsReport, "ytd,all", {"returns", "--today", "19951231", "--periods", "ytd,all"}},
      {GainsReport, "", {"gains", "--year", "1995"}},
      {IncomeReport, "", {"income"}},
  };
  for (const auto& c : cases) {
    if (!c.typed.empty()) {
      for (size_t i = 0; i < periods.size(); ++i) console.Press(kBackspace);
      console.Type(c.typed);
    }
    // OK, the screen, and the key after the last page.
    console.Press(kEnter).Press(kEnter).Press(kEnter);
    c.run(program);
    const std::string screen = Text(1, 50);
    for (const std::string& line : forms::FormLines(Batch(c.args))) {
      for (const std::string& piece : forms::FoldedLine(line)) {
        EXPECT_NE(screen.find(values::TrimRight(piece)), std::string::npos)
            << c.args[0] << ": " << piece << "\n"
            << screen;
      }
    }
    EXPECT_EQ(program.ui.windows().count(), 0u) << c.args[0];
  }
}

TEST_F(AnalysisMenuTest, ALongReportWaitsForAKeyAfterEachScreenful) {
  WritePortfolio({report_commands::kFundA, kMixed, report_commands::kHeld});
  // 27 lines of returns, 15 of them folded, under 3 heading rows on 25 lines: three waits.
  console.Press(kEnter).Press(kEnter);
  for (int page = 0; page < 3; ++page) {
    // The polls for Esc while the lines are written find nothing; the key wait finds the key.
    console.Idle(std::chrono::milliseconds(1)).Capture().Press(kEnter);
  }
  ReturnsReport(program);
  const std::vector<std::string>& pages = console.captures();
  ASSERT_EQ(pages.size(), 3u);
  for (const std::string& page : pages) {
    EXPECT_NE(page.find("Press a key to continue"), std::string::npos) << page;
  }
  EXPECT_NE(pages[0].find("Investment Period From"), std::string::npos) << pages[0];
  std::string shown;
  for (const std::string& page : pages) shown += page;
  for (const std::string& line : forms::FormLines(Batch({"returns", "--today", "19951231"}))) {
    for (const std::string& piece : forms::FoldedLine(line)) {
      EXPECT_NE(shown.find(values::TrimRight(piece)), std::string::npos) << piece;
    }
  }
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

TEST_F(AnalysisMenuTest, EscWhileAReportIsShownStopsIt) {
  WritePortfolio({report_commands::kFundA, kMixed, report_commands::kHeld});
  // OK, the screen, and Esc as the first lines are written: no page waits for a key.
  console.Press(kEnter).Press(kEnter).Press(kEscape);
  console.Idle(std::chrono::milliseconds(1)).Capture();
  ReturnsReport(program);
  const std::string screen = Text(1, 25);
  EXPECT_NE(screen.find("Investment Period From"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Portfolio  all"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Press a key to continue"), std::string::npos) << screen;
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

TEST_F(AnalysisMenuTest, TodaysPricesAreAskedWhenTheBoxIsChecked) {
  WritePortfolio({kMixed, report_commands::kDowSample});
  // The box after the methods: checked with Space; MIXED's price typed.
  console.Press(kTab).Press(kSpace).Press(kEnter);
  console.Type("abc").Press(kEnter).Press(kEnter);  // refused: the alert's OK
  console.Press(kBackspace).Press(kBackspace).Press(kBackspace).Type("20").Press(kEnter);
  ChooseFile("PRICED.TXT");
  HoldingsReport(program);
  EXPECT_EQ(dir.Read("PRICED.TXT"),
            WithCrLf(Batch({"holdings", "--today", "19951231", "--price", "mixed=20"})));
}

TEST_F(AnalysisMenuTest, ADialogWithoutThePricesBoxLeavesItsAnswerAsItWas) {
  WritePortfolio({kMixed});
  // Holdings with the box checked (the price question cancelled, then the destination).
  console.Press(kTab).Press(kSpace).Press(kEnter).Press(kEscape).Press(kEscape);
  HoldingsReport(program);
  // Realized Gains asks no prices: OK, then the destination cancelled.
  console.Press(kEnter).Press(kEscape);
  GainsReport(program);
  // Holdings offers the box checked still.
  console.Capture().Press(kEscape);
  HoldingsReport(program);
  ASSERT_EQ(console.captures().size(), 1u);
  EXPECT_NE(console.captures()[0].find("[X] Ask today's prices"), std::string::npos)
      << console.captures()[0];
}

TEST_F(AnalysisMenuTest, CancelWritesNothing) {
  WritePortfolio({kMixed});
  console.Press(kEscape);
  HoldingsReport(program);
  console.Press(kEnter).Press(kEscape);  // the destination dialog cancelled
  ReturnsReport(program);
  EXPECT_FALSE(dir.Has("printer.out"));
  EXPECT_EQ(program.ui.windows().count(), 0u);
}

TEST_F(AnalysisMenuTest, TheHtmlPageIsTheBatchCommandsAndADataFileIsRefused) {
  WritePortfolio({report_commands::kFundA, kMixed, report_commands::kHeld});
  const std::string data = dir.Read("MIXED.dat");
  // The offered name wiped; a data file's name refused, then PAGE.HTM.
  console.Press(kEnd);
  for (int i = 0; i < 10; ++i) console.Press(kBackspace);
  console.Type("MIXED.DAT").Press(kEnter).Press(kEnter);
  for (int i = 0; i < 9; ++i) console.Press(kBackspace);
  console.Type("PAGE.HTM").Press(kEnter);
  HtmlPage(program);
  const std::string page = dir.Read("PAGE.HTM");
  std::ostringstream out;
  std::ostringstream err;
  batch::BatchEnvironment env{files, clock, out, err};
  ASSERT_EQ(batch::RunBatch({"report", "--html", "BATCH.HTM", "--today", "19951231"}, env), 0)
      << err.str();
  EXPECT_EQ(page, dir.Read("BATCH.HTM"));
  EXPECT_EQ(dir.Read("MIXED.dat"), data);
}

TEST_F(AnalysisMenuTest, EachExportIsTheBatchCommandsAndIsToldWhenWritten) {
  WritePortfolio({report_commands::kFundA, kMixed, report_commands::kHeld});
  const std::pair<int, const char*> forms[] = {
      {0, "csv"}, {1, "json"}, {2, "ledger"}, {3, "beancount"}};
  std::string offered = "kestra.csv";
  for (const auto& [downs, word] : forms) {
    // From the form offered (the last one chosen) down to this one; then the file.
    for (int i = 0; i < (downs == 0 ? 0 : 1); ++i) console.Press(kDown);
    console.Press(kTab).Press(kEnd);
    for (size_t i = 0; i < offered.size(); ++i) console.Press(kBackspace);
    offered = std::string("MENU.") + word;
    console.Type(offered).Press(kEnter).Press(kEnter);  // OK; "Exported to ..." seen
    ExportHistories(program);
    std::ostringstream out;
    std::ostringstream err;
    batch::BatchEnvironment env{files, clock, out, err};
    ASSERT_EQ(batch::RunBatch({"export", "--format", word, "--out", "BATCH.OUT"}, env), 0)
        << err.str();
    EXPECT_EQ(dir.Read(offered), dir.Read("BATCH.OUT")) << word;
    EXPECT_NE(dir.Read(offered).find("MIXED"), std::string::npos) << word;
    EXPECT_EQ(program.ui.windows().count(), 0u);
  }
}

TEST_F(AnalysisMenuTest, ABenchmarkIsAskedAndRefusedWhenItIsNoInvestment) {
  WritePortfolio({report_commands::kFundA, kMixed, report_commands::kHeld});
  // The benchmark after the periods: an unknown one refused, then HELD.
  console.Press(kTab).Type("nosuch").Press(kEnter).Press(kEnter);
  console.Press(kTab);
  for (int i = 0; i < 6; ++i) console.Press(kBackspace);
  console.Type("held").Press(kEnter);
  ChooseFile("BENCH.TXT");
  ReturnsReport(program);
  const std::string batch = Batch({"returns", "--today", "19951231", "--benchmark", "held"});
  EXPECT_NE(batch.find("Benchmark"), std::string::npos) << batch;
  EXPECT_EQ(dir.Read("BENCH.TXT"), WithCrLf(batch));

  // The page offers the same benchmark.
  console.Press(kEnd);
  for (int i = 0; i < 10; ++i) console.Press(kBackspace);
  console.Type("PAGE.HTM").Press(kEnter);
  HtmlPage(program);
  std::ostringstream out;
  std::ostringstream err;
  batch::BatchEnvironment env{files, clock, out, err};
  ASSERT_EQ(
      batch::RunBatch(
          {"report", "--html", "BATCH.HTM", "--today", "19951231", "--benchmark", "held"}, env),
      0)
      << err.str();
  EXPECT_EQ(dir.Read("PAGE.HTM"), dir.Read("BATCH.HTM"));
}

TEST_F(AnalysisMenuTest, TheMenuIsOnTheBarOnlyWithTheSwitch) {
  OpenDirectory();
  for (const bool analysis : {false, true}) {
    program.settings.analysisMenu = analysis;
    shell::DefineMainMenu(program);
    program.menu.Draw(program.screen());
    const std::string bar = Text(program.menu.row(), program.menu.row());
    EXPECT_NE(bar.find("Miscellaneous"), std::string::npos) << bar;
    EXPECT_EQ(bar.find("Analysis") != std::string::npos, analysis) << bar;
  }
}

}  // namespace
}  // namespace kestra::analysis_commands
