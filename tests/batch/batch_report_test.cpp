/*
 * Checks that the batch list and combined commands write byte for byte what the menu-driven
 * transaction report writes, to the printer or to a comma-separated file. Each case first drives
 * the menus with scripted keystrokes, then runs RunBatch with the same arguments, once to standard
 * output and once with --out. The fixture writes a portfolio of five investments and fixes both
 * the clock and the session's date. It also captures standard output and standard error in string
 * streams that each Batch call empties first. The other tests check standard-error messages and
 * exit codes for an empty investment, a file of another version, a missing data file or index, and
 * which command lines start the menus.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/command_line.h"
#include "console/keys.h"
#include "file_commands/investment_files.h"
#include "file_commands/program_tables.h"
#include "report_commands/portfolio_files.h"
#include "report_commands/report_choices.h"
#include "report_commands/report_fixture.h"
#include "report_commands/screen_report.h"
#include "report_commands/transaction_report.h"
#include "values/dates.h"
#include "values/number_reading.h"

namespace kestra::batch {
namespace {

using namespace kestra::console;
using report_commands::Investment;
using std::chrono::milliseconds;

// A batch command and the menu run that must write the same bytes.
struct SameBytesCase {
  const char* what = "";
  std::vector<std::string> args{};  // without --out
  bool combined = false;
  bool csv = false;
  std::string beginMask{};  // typed in the dialog when not empty
  std::string endMask{};
  std::vector<std::string> typedPrices{};  // typed at each price question
  // The date the test loop restores before each batch run, so a case keeps this default unless it
  // passes --today.
  int32_t today = 19951231;
  std::string messages{};  // on standard error
};

// EMPTY, first of the portfolio in name order, has nothing to list: an alert the menus' user
// answers with Enter, a message on standard error in batch.
const std::string kNothingToList = "kestra: No transactions available\n";

class BatchReportTest : public report_commands::ReportTest {
 protected:
  // kEmpty is a member and is already initialized when this body runs, so it can be written with
  // the shared investments.
  BatchReportTest() {
    report_commands::WritePortfolioFiles(
        dir, {report_commands::kFundA, report_commands::kHeld, report_commands::kDowSample,
              report_commands::kFundB, kEmpty});
  }

  void SetToday(int32_t today) {
    // Splits a yyyymmdd number: 19960301 gives year 1996, month 3, day 1, at a fixed 09:05:07. The
    // clock and the session's date and day number are set together, so the menus and the batch see
    // the same day.
    clock.Set(platform::DateTime{today / 10000, today / 100 % 100, today % 100, 9, 5, 7});
    program.session.today = today;
    program.session.todayDay = values::DayNumber(today);
  }

  // The report as the menus write it, to the printer or to MENU.TXT.
  std::string MenuReport(const SameBytesCase& c, const std::string& name) {
    SetToday(c.today);
    // Each run starts as the first report of a run does: no report file, no masks.
    report_commands::Remembered(program).reportFileName.clear();
    report_commands::Remembered(program).beginDateMask = 0;
    report_commands::Remembered(program).endDateMask = 0;
    // Removed so that a comma-separated case reads only what this run wrote to MENU.TXT.
    std::remove((dir / "MENU.TXT").c_str());
    shell::OpenDirectoryOf(program);
    // A single-investment report needs a current file: the index is loaded and the name from the
    // command line is opened. On a failed lookup the empty result trips the caller's ASSERT_FALSE.
    if (!c.combined) {  // File/Open
      EXPECT_TRUE(file_commands::LoadIndexTable(program));
      const auto found = program.session.directory->Find(name);
      EXPECT_TRUE(found.ok());
      if (!found) return "";
      EXPECT_TRUE(file_commands::OpenAsCurrent(program, *found).ok());
    }
    console.Press(kDown);
    if (c.csv) console.Press(kDown).Type("MENU.TXT");
    if (!c.beginMask.empty() || !c.endMask.empty()) {
      // One Backspace clears the begin field and eight clear the end field. An empty mask is typed
      // as 0 or 99999999, so only the given bound narrows the report.
      console.Press(kTab);
      for (int i = 0; i < 1; ++i) console.Press(kBackspace);
      console.Type(c.beginMask.empty() ? "0" : c.beginMask).Press(kTab);
      for (int i = 0; i < 8; ++i) console.Press(kBackspace);
      console.Type(c.endMask.empty() ? "99999999" : c.endMask);
    }
    console.Press(kEnter);
    if (!c.csv) console.Press(kEnter);  // the printer is ready
    // Each answer waits a millisecond and ends with a carriage return. In combined cases the first
    // empty answer is the Enter that dismisses the alert for EMPTY.
    for (const std::string& price : c.typedPrices) console.Idle(milliseconds(1)).Type(price + "\r");
    // All keys are queued before the report runs. The pending check then shows any key left
    // unread, meaning a question the menus did not ask.
    report_commands::TransactionReport(program, c.combined);
    EXPECT_EQ(console.pending(), 0u) << c.what;
    // Nothing stays open into the next case, because combined cases open no file themselves.
    program.session.investment.reset();
    program.session.directory.reset();
    const std::string bytes = c.csv ? dir.Read("MENU.TXT") : Printed();
    // Emptied after the bytes are taken, so a later case starts from an empty printer.out.
    dir.Write("printer.out", "");
    return bytes;
  }

  // Both streams are emptied first, so each call's output is checked on its own.
  int Batch(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    BatchEnvironment env{files, clock, out, err};
    return RunBatch(args, env);
  }

  const Investment kEmpty = {"EMPTY", "Nothing in it yet", {}};
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(BatchReportTest, WritesTheSameBytesAsTheMenus) {
  const std::vector<SameBytesCase> cases = {
      {.what = "list to the printer",
       .args = {"list", "held", "--price", "11.5"},
       .typedPrices = {"11.5"}},
      {.what = "list, comma-separated",
       .args = {"list", "HELD.DAT", "--csv", "--price", "11.5"},
       .csv = true,
       .typedPrices = {"11.5"}},
      {.what = "list at the last share price", .args = {"list", "held"}, .typedPrices = {"11.25"}},
      {.what = "list between masks",
       .args = {"list", "held", "--begin", "3011995", "--end", "9301995"},
       .beginMask = "3011995",
       .endMask = "9301995"},
      {.what = "list with today set",
       .args = {"list", "held", "--csv", "--today", "19960301", "--price", "12"},
       .csv = true,
       .typedPrices = {"12"},
       .today = 19960301},
      {.what = "combined to the printer",
       .args = {"combined", "--price", "Held=12"},
       .combined = true,
       .typedPrices = {"", "12"},
       .messages = kNothingToList},
      {.what = "combined, comma-separated",
       .args = {"combined", "--csv"},
       .combined = true,
       .csv = true,
       .typedPrices = {"", "11.25"},
       .messages = kNothingToList},
      {.what = "combined up to a mask",
       .args = {"combined", "--csv", "--end", "4011995"},
       .combined = true,
       .csv = true,
       .endMask = "4011995",
       .typedPrices = {""},
       .messages = kNothingToList},
  };
  for (const SameBytesCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Combined opens no file; a list case opens its command-line name, which may be held or
    // HELD.DAT.
    const std::string menus = MenuReport(c, c.combined ? "" : c.args[1]);
    ASSERT_FALSE(menus.empty());
    // MenuReport set the case's date; restoring the default means a --today case gets its date
    // only from the argument.
    if (c.today != 19951231) SetToday(19951231);  // the batch gets it from --today

    EXPECT_EQ(Batch(c.args), kDone) << err.str();
    EXPECT_EQ(out.str(), menus);
    // Exactly the expected messages: none for list cases, the EMPTY alert's text for combined.
    EXPECT_EQ(err.str(), c.messages);

    std::vector<std::string> toFile = c.args;
    toFile.insert(toFile.end(), {"--out", "batch.txt"});
    // The old content shows that --out replaces the file rather than appending to it, while
    // standard output stays empty.
    dir.Write("batch.txt", "an older report, overwritten");
    EXPECT_EQ(Batch(toFile), kDone) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(dir.Read("batch.txt"), menus);
  }
}

TEST_F(BatchReportTest, NoTransactionsIsToldOnStandardErrorAndIsNoFailure) {
  EXPECT_EQ(Batch({"list", "empty", "--csv"}), kDone);
  EXPECT_EQ(err.str(), "kestra: No transactions available\n");
  // Headings end with two CRLFs, and no rate line follows because there is nothing to rate.
  EXPECT_EQ(out.str().substr(out.str().size() - 4), "\r\n\r\n");  // headings, no rate
  EXPECT_EQ(out.str().find("IRR"), std::string::npos);
}

TEST_F(BatchReportTest, AFileOfAnotherVersionIsSkippedAndTheOthersListed) {
  Investment old = report_commands::kFundB;
  old.name = "FUNDB";
  old.version = 4;
  report_commands::WriteInvestmentFile(dir, old);
  // The old-version file makes the run fail, yet the other investments are still listed with their
  // IRR. The EMPTY message comes first because EMPTY is first in name order.
  EXPECT_EQ(Batch({"combined", "--csv", "--price", "HELD=12"}), kWrongData);
  EXPECT_EQ(
      err.str(),
      kNothingToList +
          "kestra: The file FUNDB.dat is the wrong format.  Convert your data files to version "
          "5, using KESMEND.EXE, and try again.\n");
  // Names appear quoted and blank-padded to eight characters.
  EXPECT_NE(out.str().find("\"FUNDA   \""), std::string::npos);
  EXPECT_NE(out.str().find("\"HELD    \""), std::string::npos);
  EXPECT_EQ(out.str().find("\"FUNDB   \""), std::string::npos);
  EXPECT_NE(out.str().find("\"IRR:\","), std::string::npos);

  // Listing only the unreadable file writes nothing at all to standard output.
  EXPECT_EQ(Batch({"list", "fundb"}), kWrongData);
  EXPECT_EQ(out.str(), "");
}

TEST_F(BatchReportTest, CreatesNoDataFile) {
  // An index entry whose file is missing.
  const std::string fundA = dir.Read("FUNDA.dat");
  std::remove((dir / "FUNDA.dat").c_str());
  // The index still names FUNDA, so list and combined fail, and neither of them recreates the
  // file.
  EXPECT_EQ(Batch({"list", "funda"}), kWrongData);
  EXPECT_EQ(err.str(),
            "kestra: The file FUNDA.DAT cannot be read or written (error 53: No such file or "
            "directory).\n");
  EXPECT_EQ(Batch({"combined"}), kWrongData);
  EXPECT_FALSE(dir.Has("FUNDA.dat"));

  // No index.
  std::remove((dir / "kestra.dat").c_str());
  // Without the index, combined fails and leaves no kestra.dat behind.
  EXPECT_EQ(Batch({"combined"}), kWrongData);
  EXPECT_EQ(err.str(),
            "kestra: There is no kestra.dat in this directory (kestra init makes an empty one).\n");
  EXPECT_FALSE(dir.Has("kestra.dat"));
}

// Only an empty line or one starting with a slash switch opens the menus, even when a command word
// follows the switch. Any other first word, misspelled or an option, goes to the batch parser,
// which refuses it there.
TEST(BatchCommandLine, OnlyNothingOrTheOldSwitchesStartTheMenus) {
  const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
      {{}, false},
      {{"/NS"}, false},
      {{"/L", "43", "/G", "9"}, false},
      {{"/ns", "list"}, false},
      {{"list", "FUND"}, true},
      {{"combined"}, true},
      {{"basis"}, true},
      {{"--help"}, true},
      {{"-h"}, true},
      {{"--version"}, true},
      {{"lsit", "growth"}, true},  // refused by the batch parser, never the screen
      {{"--price", "5", "list", "growth"}, true},
  };
  for (const auto& [args, batch] : cases) {
    std::string line;
    // Builds the command line as typed, only for the failure message.
    for (const std::string& a : args) line += a + " ";
    EXPECT_EQ(IsBatchCommandLine(args), batch) << "kestra " << line;
  }
}

}  // namespace
}  // namespace kestra::batch
