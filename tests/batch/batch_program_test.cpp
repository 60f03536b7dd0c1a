// The real kestra program's batch commands, run as a script would run them: exit statuses,
// messages on standard error and output on standard output, for right and wrong command lines
// and data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "report_commands/portfolio_files.h"
#include "support/temp_dir.h"

namespace kestra::batch {
namespace {

// Runs the built kestra program through the shell in a temporary directory, with the clock fixed
// by KESTRA_NOW and standard input closed. It captures the exit status and both output streams.
// The fixture fills one directory with a portfolio that includes an investment with no
// transactions and a copy of kFundB marked as version 4, and leaves a second directory empty. A
// table of command lines expects status 0 when done, 1 for a wrong command line and 2 for wrong or
// missing data, each with text to find in both streams. Other tests check that nothing is created
// without data, that a failed write to standard output is reported, and that --out overwrites its
// file.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

class BatchProgramTest : public ::testing::Test {
 protected:
  // OLDFUND, a version 4 copy of kFundB, makes each command that reads every investment report the
  // wrong format and end with status 2, while the others' figures are still written.
  BatchProgramTest() {
    report_commands::Investment old = report_commands::kFundB;
    old.name = "OLDFUND";
    old.version = 4;
    report_commands::WritePortfolioFiles(data, {report_commands::kFundA,
                                                report_commands::kHeld,
                                                report_commands::kDowSample,
                                                {"EMPTY", "Nothing yet", {}},
                                                old});
  }

  // Runs kestra with the arguments (already quoted for the shell) in `dir`, standard input
  // empty; `stdoutTo` sends standard output elsewhere than to the capture.
  static ProgramRun Kestra(const testing::TempDir& dir, const std::string& args,
                           const std::string& stdoutTo = "") {
    // Standard output goes to .out in the directory unless stdoutTo names another target, such as
    // /dev/full.
    const std::string out = stdoutTo.empty() ? dir / ".out" : stdoutTo;
    // The directory and capture paths are single-quoted for the shell, while args is pasted in as
    // given; <&- closes standard input so the program reads nothing from it.
    const std::string command = "cd '" + dir.path() + "' && KESTRA_NOW='1995-12-31 09:05:07' " +
                                KESTRA_PROGRAM + " " + args + " <&- >'" + out + "' 2>'" +
                                (dir / ".err") + "'";
    // std::system returns a wait status: a normal exit yields the program's code, and any other
    // end, such as a signal, yields -1.
    const int raw = std::system(command.c_str());
    ProgramRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // When output went elsewhere there is no .out to read, and run.out stays empty.
    if (stdoutTo.empty()) run.out = dir.Read(".out");
    run.err = dir.Read(".err");
    // Removing the captures leaves the directory holding only what the program made, which the
    // empty-directory test relies on.
    std::remove((dir / ".out").c_str());
    std::remove((dir / ".err").c_str());
    return run;
  }

  testing::TempDir data;
  // Holds no kestra.dat, for commands that must refuse to run without one.
  testing::TempDir empty;
};

struct Case {
  const char* args;
  int status;
  const char* out;  // found in standard output ("" for empty output)
  const char* err;  // found in standard error ("" for no message)
};

TEST_F(BatchProgramTest, ExitStatusesAndMessages) {
  // Each text is matched as a substring, so fragments are enough, while an empty string demands an
  // empty stream; the status 2 cases that have output show that a report is still written for the
  // readable investments.
  const std::vector<Case> cases = {
      // Done.
      {"--help", 0, "Usage: kestra [OPTIONS] SUBCOMMAND", ""},
      {"-h", 0, "Exit status: 0 done", ""},
      {"list --help", 0, "Usage: kestra list [OPTIONS] NAME", ""},
      {"combined --help", 0, "--price NAME=P", ""},
      {"--version", 0, "kestra 5.92", ""},
      {"list funda", 0, "Internal Rate of Return =", ""},
      {"list funda.dat --csv", 0, "\"IRR:\",", ""},
      {"list held --price 12 --begin 1011995 --end 0", 0, "Value Today", ""},
      {"list empty", 0, "\r\n", "kestra: No transactions available"},
      {"list funda --today 20000229", 0, "02-29-2000", ""},
      {"basis --help", 0, "Usage: kestra basis [OPTIONS] NAME", ""},
      {"import --help", 0, "--target SYMBOL=NAME", ""},
      {"chart --help", 0, "--element price|shares|balance", ""},
      {"basis funda --method 4 --csv", 0, "\"bl catego\",\"ry, FIFO \"", ""},
      {"basis funda --method lifo", 0, "Basis Worksheet: Cost, LIFO", ""},
      {"holdings --help", 0, "Usage: kestra holdings [OPTIONS]", ""},
      {"gains --help", 0, "--year YYYY", ""},
      {"income --help", 0, "Usage: kestra income [OPTIONS] [NAME...]", ""},
      // The command line is wrong.
      {"list", 1, "", "NAME is required"},
      {"list funda --bogus", 1, "", "--bogus"},
      {"list funda extra", 1, "", "extra"},
      {"lsit funda", 1, "", "kestra: unknown command 'lsit'\nThe commands are list, combined"},
      {"--price 5 list funda", 1, "", "kestra: --price stands before the command"},
      {"list funda --bogus", 1, "", "kestra: The following argument was not expected: --bogus"},
      {"list funda --begin 2301995", 1, "", "--begin 2301995 is not a date MMDDYYYY."},
      {"list funda --end 12.311995", 1, "", "--end 12.311995 is not a date MMDDYYYY."},
      {"list funda --today 19950230", 1, "", "--today 19950230 is not a date YYYYMMDD."},
      {"list funda --price abc", 1, "", "--price abc is not a number."},
      {"combined --price FUNDA", 1, "", "--price FUNDA is not NAME=P."},
      {"combined --price =5", 1, "", "--price =5 is not NAME=P."},
      {"list funda --out report.DAT", 1, "", "Illegal pathname: report.DAT"},
      {"list kestra", 1, "", "Illegal filename: kestra"},
      {"import", 1, "", "SOURCE is required"},
      {"import q.DAT", 1, "", "Illegal pathname: q.DAT"},
      {"import q.txt --target FUND", 1, "", "--target FUND is not SYMBOL=NAME."},
      {"import q.txt --target =FUND", 1, "", "--target =FUND is not SYMBOL=NAME."},
      {"chart --png c.png", 1, "", "FILE is required"},
      {"chart a.csv", 1, "", "--png is required"},
      {"chart a.csv --png c.png --element volume", 1, "",
       "--element volume is not price, shares or balance."},
      {"chart a.csv --png c.png --mode 5", 1, "", "--mode 5 is not a graphics mode (error 25)."},
      {"chart a.csv --png c.png --mode 0", 1, "", "--mode 0 is not a graphics mode (error 25)."},
      {"chart a.csv --png c.png --mode x", 1, "", "--mode x is not a graphics mode."},
      {"chart FUNDA.DAT --png c.png", 1, "", "Illegal pathname: FUNDA.DAT"},
      {"chart a.csv --png funda.dat", 1, "", "Illegal pathname: funda.dat"},
      {"chart a b c d e f g h i j k l m n o p --png c.png", 1, "",
       "a chart takes at most 15 files."},
      {"basis funda", 1, "", "--method is required"},
      {"basis funda --method 6", 1, "", "--method 6 is not a method 1-5."},
      {"gains --year 1995 --method 11", 1, "", "--method 11 is not fifo, lifo, hifo or average."},
      {"holdings --bogus", 1, "", "--bogus"},
      {"basis funda --method 1x", 1, "", "--method 1x is not a method 1-5."},
      {"basis funda --method 1 --price 5", 1, "", "--price"},
      {"basis funda --method 1 --end 1321995", 1, "", "--end 1321995 is not a date MMDDYYYY."},
      {"basis funda --method 1 --out w.dat", 1, "", "Illegal pathname: w.dat"},
      // The data are wrong or missing.
      {"list nosuch", 2, "", "There is no investment nosuch in kestra.dat."},
      {"combined --price nosuch=5", 2, "", "There is no investment nosuch in kestra.dat."},
      {"list oldfund", 2, "", "The file OLDFUND.dat is the wrong format."},
      {"basis nosuch --method 1", 2, "", "There is no investment nosuch in kestra.dat."},
      {"basis oldfund --method 1", 2, "", "The file OLDFUND.dat is the wrong format."},
      {"import nosuch.txt", 2, "", "Can't access nosuch.txt"},
      {"chart nosuch.csv --png c.png", 2, "", "Can't access nosuch.csv"},
      {"chart kestra.dat --png c.png", 1, "", "Illegal pathname: kestra.dat"},
      {"combined", 2, "Consolidated Portfolio", "The file OLDFUND.dat is the wrong format."},
      {"holdings --price held=12", 2, "\r\nHELD ", "The file OLDFUND.dat is the wrong format."},
      {"gains --year 1995 --csv", 2, "\"FUNDA\",1995-03-01,",
       "The file OLDFUND.dat is the wrong format."},
      {"income --year 1995 --csv", 2, "1995,\"HELD\",\"Still held\",0.00,21.00,0.00",
       "The file OLDFUND.dat is the wrong format."},
      {"income oldfund", 2, "No dividends, reinvestments or charges.",
       "The file OLDFUND.dat is the wrong format."},
      {"list funda --out nodir/report.txt", 2, "",
       "The file nodir/report.txt cannot be written (error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("kestra ") + c.args);
    const ProgramRun run = Kestra(data, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    // An empty expected text means the stream must be exactly empty, not merely lacking some text.
    if (*c.out == '\0') {
      EXPECT_EQ(run.out, "");
    } else {
      EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    }
    if (*c.err == '\0') {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
  }
}

TEST_F(BatchProgramTest, WithoutDataNothingIsCreated) {
  // Each of these needs kestra.dat; the message is checked exactly, and the directory must stay
  // empty, so no kestra.dat or other file is made in its place.
  for (const char* args : {"combined", "basis fund --method 1", "import quotes.txt"}) {
    SCOPED_TRACE(args);
    const ProgramRun run = Kestra(empty, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(
        run.err,
        "kestra: There is no kestra.dat in this directory (kestra init makes an empty one).\n");
    EXPECT_TRUE(empty.Names().empty());
  }
  // A mistyped command is refused without the screen, and makes nothing either.
  for (const char* args : {"lsit growth", "--price 5 list growth", "growth"}) {
    SCOPED_TRACE(args);
    const ProgramRun run = Kestra(empty, args);
    EXPECT_EQ(run.status, 1);
    // rfind starting at position 0 can only match at the start, so this checks that err begins
    // with the program's prefix.
    EXPECT_EQ(run.err.rfind("kestra: ", 0), 0u) << run.err;
    EXPECT_TRUE(empty.Names().empty());
  }
}

TEST_F(BatchProgramTest, AReportThatCannotBeWrittenFails) {
  // Every write to /dev/full fails for lack of space, so the report cannot reach standard output
  // and the run ends with status 2.
  const ProgramRun run = Kestra(data, "list held", "/dev/full");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("The report cannot be written to standard output (error"),
            std::string::npos)
      << run.err;
}

TEST_F(BatchProgramTest, OutputGoesToTheFileOverwritten) {
  // A file far longer than the report shows that --out truncates it rather than writing over its
  // start.
  data.Write("report.txt", std::string(100000, 'x'));
  const ProgramRun toFile = Kestra(data, "list held --csv --out report.txt");
  EXPECT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  const ProgramRun toOutput = Kestra(data, "list held --csv");
  // The file holds exactly what standard output receives without --out.
  EXPECT_EQ(data.Read("report.txt"), toOutput.out);
  // The first LF is preceded by a CR, so lines end in CR LF.
  EXPECT_EQ(toOutput.out.find('\n') - 1, toOutput.out.find('\r'));  // CR LF
}

}  // namespace
}  // namespace kestra::batch
