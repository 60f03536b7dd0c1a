/*
 * Tests the combined transaction report (TransactionReport called with true) over a whole
 * portfolio written to the fixture's directory, and the sample-name check it uses to leave files
 * out. Each test writes the investment and index files, opens the directory, scripts the console
 * keys for the destination dialog, alerts, pauses and price prompts, and then runs the report. It
 * then checks the printer output or written file against goldens, the closing IRR line, the alerts
 * captured, and which investment the session has open afterwards. Tests with files that cannot be
 * created build a second program over FaultyFiles that shares the fixture's clock and ui, and plan
 * a crash at its next file operation.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "console/golden.h"
#include "console/keys.h"
#include "engine/rate_inputs.h"
#include "file_commands/program_tables.h"
#include "platform/faulty_files.h"
#include "portfolio_files.h"
#include "records/record_layouts.h"
#include "report_commands/transaction_report.h"
#include "report_fixture.h"
#include "values/text.h"

namespace kestra::report_commands {
namespace {

using namespace kestra::console;
using std::chrono::milliseconds;

class CombinedReportTest : public ReportTest {
 protected:
  // The portfolio's files, and the directory opened as start-up opens it.
  void WritePortfolio(const std::vector<Investment>& investments) {
    // The directory is opened only after the files exist, so it reads the index that was just
    // written.
    WritePortfolioFiles(dir, investments);
    OpenDirectory();
  }

  // Down selects the printer, Enter confirms the dialog, and the second Enter answers the prompt
  // that the printer is ready.
  void ChoosePrinter() { console.Press(kDown).Press(kEnter).Press(kEnter); }
  // Two Downs reach the file destination; the name typed goes into the file-name field before
  // Enter confirms.
  void ChooseFile(const std::string& name) {
    console.Press(kDown).Press(kDown).Type(name).Press(kEnter);
  }
  void ExpectAllClosed() { EXPECT_EQ(program.ui.windows().count(), 0u); }
};

// Splits on CR LF and keeps a trailing piece without one. "a\r\n" gives just "a", so an empty last
// line means the text ended in an empty line, as in "x\r\n\r\n".
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// Names are compared as stored, padded to eight characters. Only the four exact sample names and
// the all-blank name count; prefixes, longer names, lists and lower case do not.
TEST(SampleFiles, AreTheSampleNamesThemselvesAndNoPartOfThem) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"EXAMPLE ", true},  {"DJ_30   ", true},  {"SP_500  ", true},  {"MRLD_M  ", true},
      {"        ", true},  {"DJ      ", false}, {"500     ", false}, {"E       ", false},
      {"E,DJ    ", false}, {"SP      ", false}, {"FUNDA   ", false}, {"MRLD_MX ", false},
      {"EXAMPLES", false}, {"dj_30   ", false},
  };
  for (const auto& [name, sample] : cases) {
    EXPECT_EQ(engine::IsSampleFile(name), sample) << "name \"" << name << "\"";
  }
}

TEST_F(CombinedReportTest, PrintsEachFileUnderItsOwnHeaderAndTheConsolidatedRate) {
  WritePortfolio({kFundB, kDowSample, kFundA});
  ChoosePrinter();
  TransactionReport(program, true);
  const std::string printed = Printed();
  EXPECT_TRUE(::kestra::testing::MatchesGolden("reports/combined_printed.txt", Visible(printed)));
  // Each file starts its pages at 1 and without a form feed; the sample is not listed.
  EXPECT_EQ(printed.find('\f'), std::string::npos);
  EXPECT_EQ(printed.find("DJ_30"), std::string::npos);
  ExpectAllClosed();
}

TEST_F(CombinedReportTest, WritesTheRateLineOfFourItemsToAFile) {
  WritePortfolio({kFundB, kDowSample, kFundA});
  ChooseFile("ALL.TXT");
  TransactionReport(program, true);
  const std::string written = dir.Read("ALL.TXT");
  EXPECT_TRUE(::kestra::testing::MatchesGolden("reports/combined_file.txt", Visible(written)));
  const std::vector<std::string> lines = Lines(written);
  ASSERT_GE(lines.size(), 2u);
  // The file form of the rate line has four comma-separated items: the label, the rate and the
  // suffix split into two quoted pieces.
  EXPECT_EQ(lines[lines.size() - 2], "\"IRR:\",  +0.173,\" Cons.\",\"Portfol.\"");
  // The last element is empty because the output ends with an empty line after the rate line.
  EXPECT_EQ(lines.back(), "");
}

TEST_F(CombinedReportTest, CompoundsEveryFileToTheLatestLastDay) {
  // 1000 + 1000 paid on 1 June 1994 against 1100 back on 1 March 1995 and 1200 on 1 June 1995:
  // the rate r solves 2000 (1+r)^(365/365.25) = 1100 (1+r)^(92/365.25) + 1200.
  double r = 0.1;
  // Newton's method on f(r), with d as its derivative; 50 steps from 0.1 leave r far closer than
  // the printed three decimals.
  for (int i = 0; i < 50; ++i) {
    // Each exponent is the flow's days before 1 June 1995 divided by 365.25, so the 1 June 1994
    // payments count 365 days and the 1 March 1995 return counts 92.
    const double f =
        2000 * std::pow(1 + r, 365 / 365.25) - 1100 * std::pow(1 + r, 92 / 365.25) - 1200;
    const double d = 2000 * 365 / 365.25 * std::pow(1 + r, 365 / 365.25 - 1) -
                     1100 * 92 / 365.25 * std::pow(1 + r, 92 / 365.25 - 1);
    r -= f / d;
  }
  WritePortfolio({kFundA, kFundB});
  ChooseFile("ALL.TXT");
  TransactionReport(program, true);
  const std::vector<std::string> lines = Lines(dir.Read("ALL.TXT"));
  ASSERT_GE(lines.size(), 2u);
  const std::string& rate = lines[lines.size() - 2];
  ASSERT_EQ(rate.substr(0, 7), "\"IRR:\",") << rate;
  // The tolerance of 0.0005 allows for the rate being printed to three decimals; stod skips the
  // blanks and reads the sign.
  EXPECT_NEAR(std::stod(rate.substr(7)), r, 0.0005) << rate;
}

TEST_F(CombinedReportTest, OneFileBesideTheSamplesHasItsOwnRate) {
  // EXAMPLE is a sample name, so FUNDA is the only file that counts toward the consolidated rate.
  const Investment example = {"EXAMPLE", "Example", {{19950101, "PURCHASE", 10, 1, 0}}};
  WritePortfolio({kDowSample, kFundA, example});
  ChoosePrinter();
  TransactionReport(program, true);
  const std::vector<std::string> combined = Lines(Printed());

  // FUNDA, left open, listed alone gives the same rate.
  ASSERT_EQ(program.session.investment->entry().name, "FUNDA   ");
  // Emptying the printer file makes the second Printed() return only the single-file listing.
  dir.Write("printer.out", "");
  ChoosePrinter();
  TransactionReport(program, false);
  const std::vector<std::string> alone = Lines(Printed());
  ASSERT_GE(combined.size(), 2u);
  ASSERT_FALSE(alone.empty());
  // The combined rate line is the single-file rate line with " Consolidated Portfolio" appended.
  EXPECT_EQ(combined[combined.size() - 2], alone.back() + " Consolidated Portfolio");
}

TEST_F(CombinedReportTest, SkipsAFileOfAnotherVersionWithTheWrongFormatAlert) {
  Investment old = kFundB;
  old.name = "OLDFUND";
  old.version = 4;
  // OLDFUND comes last in name order: FUNDB, listed before it, stays the open investment.
  WritePortfolio({kFundA, old, kFundB});
  const std::string oldBytes = dir.Read("OLDFUND.dat");
  ChooseFile("ALL.TXT");
  // Idle lets the report reach the alert, Capture records the screen, and Enter dismisses it.
  console.Idle(milliseconds(1)).Capture().Press(kEnter);
  TransactionReport(program, true);

  ASSERT_EQ(console.captures().size(), 1u);
  const std::string& alert = console.captures()[0];
  EXPECT_NE(alert.find("The file OLDFUND.dat is the wrong format.  Convert your data files to"),
            std::string::npos)
      << alert;
  EXPECT_NE(alert.find("version 5, using KESMEND.EXE, and try again."), std::string::npos) << alert;
  const std::string written = dir.Read("ALL.TXT");
  EXPECT_NE(written.find("\"FUNDA   \""), std::string::npos);
  EXPECT_NE(written.find("\"FUNDB   \""), std::string::npos);
  EXPECT_EQ(written.find("OLDFUND"), std::string::npos);
  EXPECT_EQ(Lines(written)[Lines(written).size() - 2], "\"IRR:\",  +0.173,\" Cons.\",\"Portfol.\"");
  // A skipped file is left byte-for-byte as it was.
  EXPECT_EQ(dir.Read("OLDFUND.dat"), oldBytes);

  EXPECT_TRUE(program.session.investment.has_value());
  EXPECT_EQ(program.session.investment->entry().name, "FUNDB   ");
  EXPECT_EQ(program.session.fileNameLine, "Filename: FUNDB.DAT");
  // The transaction keys are those of FUNDB, the file left open.
  ASSERT_TRUE(program.session.transactionKeys.has_value());
  EXPECT_EQ(program.session.transactionKeys->size(), 2u);
  ExpectAllClosed();
}

TEST_F(CombinedReportTest, AFileThatCannotBeCreatedIsSkippedAndTheLastListedStaysOpen) {
  // ZFUND's file is missing, and from here on the disk takes no change: it cannot be created.
  Investment missing = kFundB;
  missing.name = "ZFUND";
  WritePortfolio({kFundA, kFundB, missing});
  std::filesystem::remove(dir / "ZFUND.dat");
  platform::FaultyFiles faulty(files);
  shell::Program broken(clock, faulty, ui);
  // The broken program gets the fixture's today, so dates and rates match those of the fixture's
  // program.
  broken.session.today = program.session.today;
  broken.session.todayDay = program.session.todayDay;
  shell::OpenDirectoryOf(broken);
  // The crash is planned for the operation right after those already counted, so every file change
  // from here on fails.
  faulty.Plan({platform::FaultKind::kCrash, faulty.operations() + 1});
  console.Press(kEnter);  // on the screen, where nothing is written
  // Eight rounds answer every alert and pause that appears; unused rounds are not checked.
  for (int i = 0; i < 8; ++i) console.Idle(milliseconds(1)).Capture().Press(kEnter);
  TransactionReport(broken, true);

  EXPECT_TRUE(faulty.triggered());
  bool told = false;
  for (const std::string& shown : console.captures()) {
    told = told || shown.find("ZFUND.DAT cannot be read or written") != std::string::npos;
  }
  EXPECT_TRUE(told);
  // The failed create leaves no file behind.
  EXPECT_FALSE(dir.Has("ZFUND.dat"));
  EXPECT_TRUE(broken.session.investment.has_value());
  EXPECT_EQ(broken.session.investment->entry().name, "FUNDB   ");
  EXPECT_EQ(broken.session.fileNameLine, "Filename: FUNDB.DAT");
}

// Files the report cannot use are told and skipped, and leave the investment open before as it
// was: a file of another version, and one that is missing and cannot be created.
TEST_F(CombinedReportTest, RefusedFilesLeaveTheCurrentInvestmentOpenAndUnchanged) {
  Investment old = kFundA;
  old.name = "OLDFUND";
  old.version = 4;
  Investment missing = kFundB;
  missing.name = "ZFUND";
  WritePortfolio({old, missing});
  std::filesystem::remove(dir / "ZFUND.dat");
  OpenInvestment("MINE", "Mine", {{19950103, "PURCHASE", 1000, 10, 0}});
  const std::string mine = dir.Read("MINE.dat");
  const std::string oldBytes = dir.Read("OLDFUND.dat");
  platform::FaultyFiles faulty(files);
  shell::Program broken(clock, faulty, ui);
  broken.session.today = program.session.today;
  broken.session.todayDay = program.session.todayDay;
  shell::OpenCurrentIn(broken, "mine", "Mine");
  // The session lines are set as opening MINE shows them, so the test can check that the refused
  // files leave them unchanged.
  broken.session.fileNameLine = "Filename: MINE.DAT";
  broken.session.descriptionLine = "Mine";
  faulty.Plan({platform::FaultKind::kCrash, faulty.operations() + 1});
  console.Press(kEnter);  // on the screen, where nothing is written
  for (int i = 0; i < 4; ++i) console.Idle(milliseconds(1)).Capture().Press(kEnter);
  TransactionReport(broken, true);

  bool wrongVersion = false, cannotRead = false;
  for (const std::string& shown : console.captures()) {
    wrongVersion =
        wrongVersion || shown.find("OLDFUND.dat is the wrong format") != std::string::npos;
    cannotRead =
        cannotRead || shown.find("ZFUND.DAT cannot be read or written") != std::string::npos;
  }
  EXPECT_TRUE(wrongVersion);
  EXPECT_TRUE(cannotRead);
  ASSERT_TRUE(broken.session.investment.has_value());
  EXPECT_EQ(broken.session.investment->entry().name, "MINE    ");
  EXPECT_EQ(broken.session.investment->entry().description, values::Padded("Mine", 52));
  EXPECT_EQ(broken.session.fileNameLine, "Filename: MINE.DAT");
  EXPECT_EQ(broken.session.descriptionLine, "Mine");
  EXPECT_EQ(dir.Read("MINE.dat"), mine);
  EXPECT_EQ(dir.Read("OLDFUND.dat"), oldBytes);
  EXPECT_FALSE(dir.Has("ZFUND.dat"));
  // Clearing the plan lets the keys be read again, showing the open file is still MINE with its
  // one transaction.
  faulty.Plan({});
  ASSERT_TRUE(file_commands::LoadTransactionKeys(broken).ok());  // still the file it was
  EXPECT_EQ(broken.session.transactionKeys->size(), 1u);
}

TEST_F(CombinedReportTest, AHoldingWithoutCostInRangeIsValuedOnItsLastDay) {
  // Shares received, never paid for: no out-of-pocket cost, so the holding gets no end day. Its
  // terminal value stands on its last day, 1 June 1995, instead of at day 0.
  const Investment gift = {"GIFT",
                           "Shares received",
                           {{19950103, "REINVEST", 0, 10, 50}, {19950601, "PRICE", 0, 12, 0}}};
  WritePortfolio({kFundA, gift});
  ChooseFile("ALL.TXT");
  // The report asks for today's price of the gift, which is still held; 12 is typed.
  console.Idle(milliseconds(1)).Type("12\r");  // today's price of the gift
  TransactionReport(program, true);
  const std::vector<std::string> lines = Lines(dir.Read("ALL.TXT"));
  ASSERT_GE(lines.size(), 2u);
  const std::string& rate = lines[lines.size() - 2];
  ASSERT_EQ(rate.substr(0, 7), "\"IRR:\",") << rate;
  // FUNDA's flows with 600 more coming back on 1 June 1995.
  double r = 0.1;
  for (int i = 0; i < 50; ++i) {
    // The 600 is the gift's 50 shares at 12, added on its last day, 1 June 1995; FUNDA supplies
    // the 1000 paid and the 1100 returned.
    const double f =
        1000 * std::pow(1 + r, 365 / 365.25) - 1100 * std::pow(1 + r, 92 / 365.25) - 600;
    const double d = 1000 * 365 / 365.25 * std::pow(1 + r, 365 / 365.25 - 1) -
                     1100 * 92 / 365.25 * std::pow(1 + r, 92 / 365.25 - 1);
    r -= f / d;
  }
  EXPECT_NEAR(std::stod(rate.substr(7)), r, 0.0005) << rate;
}

TEST_F(CombinedReportTest, AsksTodaysPriceOfEachFileStillHeld) {
  const Investment held = {"HELD", "Still held", {{19950103, "PURCHASE", 1000, 10, 0}}};
  const Investment also = {"ALSO", "Also held", {{19950103, "PURCHASE", 500, 5, 0}}};
  WritePortfolio({held, also});
  ChoosePrinter();
  // Prompts come in name order: ALSO is asked first and gets 6, HELD gets 11.
  console.Idle(milliseconds(1)).Type("6\r").Idle(milliseconds(1)).Type("11\r");
  TransactionReport(program, true);
  const std::string printed = Printed();
  // ALSO comes first in name order and is valued at 6, HELD at 11.
  const size_t also6 = printed.find("Value Today");
  ASSERT_NE(also6, std::string::npos);
  EXPECT_NE(printed.find("6.00", also6), std::string::npos);
  const size_t held11 = printed.find("Value Today", also6 + 1);
  ASSERT_NE(held11, std::string::npos);
  EXPECT_NE(printed.find("11.00", held11), std::string::npos);
  EXPECT_LT(printed.find("Filename: ALSO.DAT"), printed.find("Filename: HELD.DAT"));
  EXPECT_EQ(console.pending(), 0u);
}

TEST_F(CombinedReportTest, OnTheScreenEachFileStartsOnAClearedScreen) {
  WritePortfolio({kFundA, kFundB});
  console.Press(kEnter);  // Screen
  // The only key waited for comes after the last file. By then FUNDA's listing has been cleared
  // from the screen, leaving FUNDB and the consolidated rate.
  console.Idle(milliseconds(1)).Capture().Press(kSpace);
  TransactionReport(program, true);
  ASSERT_EQ(console.captures().size(), 1u);
  const std::string& shown = console.captures()[0];
  EXPECT_NE(shown.find("Filename: FUNDB.DAT"), std::string::npos);
  EXPECT_EQ(shown.find("FUNDA"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Internal Rate of Return =   0.173  Consolidated Portfolio"),
            std::string::npos)
      << shown;
  ExpectAllClosed();
}

TEST_F(CombinedReportTest, OnlySampleFilesListNothingAndLeaveTheOpenFile) {
  WritePortfolio({kDowSample});
  OpenInvestment("MINE", "Mine", {{19950103, "PURCHASE", 1000, 10, 0}});
  ChoosePrinter();
  TransactionReport(program, true);
  // With every file a sample, only the closing line end is printed, and the open investment is
  // untouched.
  EXPECT_EQ(Printed(), "\r\n");  // no listing, no rate: the closing line end only
  EXPECT_TRUE(program.session.investment.has_value());
  EXPECT_EQ(program.session.investment->entry().name, "MINE    ");
  ExpectAllClosed();
}

TEST_F(CombinedReportTest, CountsMoreFlowsThanTheOldTablesHeld) {
  // Three files of 12,000 purchases each: 36,003 flows, beyond a 16-bit count.
  std::vector<PortfolioTx> txs;
  for (int i = 0; i < 12000; ++i) {
    // The dates cycle through days 1 to 28 and months 1 to 12, then move to the next year every
    // 336 purchases. For example, i = 337 gives 19800101 + 0 + 1 + 10000 = 19810102.
    txs.push_back({19800101 + (i / 28) % 12 * 100 + i % 28 + (i / 336) * 10000, "PURCHASE", 10,
                   10 + (i % 100) * 0.01, 0});
  }
  WritePortfolio({{"BIGA", "A", txs}, {"BIGB", "B", txs}, {"BIGC", "C", txs}});
  ChooseFile("ALL.TXT");
  // Each of the three files is still held, so each asks for a price.
  for (int i = 0; i < 3; ++i) console.Idle(milliseconds(1)).Type("11\r");
  TransactionReport(program, true);
  const std::vector<std::string> lines = Lines(dir.Read("ALL.TXT"));
  // Per file: 6 heading lines, the transactions, an empty line, "Today:" and an empty line, five
  // summary lines and the empty line after the listing; then the rate line and a line end.
  ASSERT_EQ(lines.size(), 3 * (6 + 12000 + 1 + 2 + 5 + 1) + 2u);
  const std::string& rate = lines[lines.size() - 2];
  EXPECT_EQ(rate.substr(0, 7), "\"IRR:\",") << rate;
  // The rate comes out as a number, with no overflow text, though the flow count passes 32,767.
  EXPECT_EQ(rate.find("Overflow"), std::string::npos) << rate;
  EXPECT_EQ(console.pending(), 0u);
}

TEST_F(CombinedReportTest, CancelledDialogDoesNothing) {
  WritePortfolio({kFundA});
  // Escape cancels the destination dialog before any file is opened or output is created.
  console.Press(kEscape);
  TransactionReport(program, true);
  EXPECT_FALSE(dir.Has("printer.out"));
  EXPECT_FALSE(program.session.investment.has_value());
  ExpectAllClosed();
}

}  // namespace
}  // namespace kestra::report_commands
