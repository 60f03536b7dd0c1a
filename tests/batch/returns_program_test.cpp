// kestra returns and kestra report --html as a user runs them: on the sample portfolio the
// money-weighted figures are those kestra list and kestra combined print for the same dates,
// wrong command lines and data get their statuses, and the report page renders in a real browser
// (headless chromium) with its holdings and returns tables and its charts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "charts/decoded_png.h"
#include "report_commands/portfolio_files.h"
#include "support/temp_dir.h"

namespace kestra::batch {
namespace {

namespace fs = std::filesystem;

// The moment the sample's listings are saved at.
constexpr const char* kSampleNow = "2024-12-31 17:30:00";

// One run's exit status (-1 when the command did not exit normally) and its two outputs.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs any shell command, the program or chromium, in `dir` with KESTRA_NOW fixed at kSampleNow,
// so each run counts 2024-12-31 as today. Input is closed, and the outputs go to files that are
// read back and removed, leaving the directory as the command left it.
ProgramRun RunIn(const testing::TempDir& dir, const std::string& command) {
  const std::string line = "cd '" + dir.path() + "' && KESTRA_NOW='" + kSampleNow + "' " + command +
                           " <&- >'" + (dir / ".out") + "' 2>'" + (dir / ".err") + "'";
  const int raw = std::system(line.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = dir.Read(".out");
  run.err = dir.Read(".err");
  fs::remove(dir / ".out");
  fs::remove(dir / ".err");
  return run;
}

// Each test works on its own copy of the sample directory, so a page one run writes never reaches
// the sample or another test.
class ReturnsProgramTest : public ::testing::Test {
 protected:
  ReturnsProgramTest() {
    for (const fs::directory_entry& entry : fs::directory_iterator(KESTRA_SAMPLE_DIR)) {
      fs::copy_file(entry.path(), sample / entry.path().filename().string());
    }
  }
  // The program's path is quoted, so a path with spaces still runs.
  ProgramRun Kestra(const std::string& args) {
    return RunIn(sample, std::string("'") + KESTRA_PROGRAM + "' " + args);
  }

  testing::TempDir sample;
};

// The rate of a listing's comma-separated form: the number after "IRR:".
double PrintedRate(const std::string& listing) {
  // Finds the last "IRR:", token in the listing and skips its 7 characters, so stod reads the
  // number that follows. For example, "IRR:",0.185 gives 0.185. With no such token the result is
  // -99, far from any rate, so the comparison fails instead of passing.
  const size_t at = listing.rfind("\"IRR:\",");
  if (at == std::string::npos) return -99;
  return std::stod(listing.substr(at + 7));
}

TEST_F(ReturnsProgramTest, SampleMoneyWeightedOverTheWholeHistoryIsTheListingsRate) {
  const ProgramRun run = Kestra("returns --json");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const nlohmann::json document = nlohmann::json::parse(run.out);
  EXPECT_EQ(document["today"], "2024-12-31");
  const nlohmann::json& rows = document["returns"];
  ASSERT_EQ(rows.size(), 4u);  // the sample file SP_500 is left out
  EXPECT_EQ(rows[0]["name"], "GROWTH");
  EXPECT_EQ(rows[3]["name"], "Portfolio");
  int compared = 0;
  for (const nlohmann::json& row : rows) {
    // Six periods for each row, since no --periods is given.
    ASSERT_EQ(row["periods"].size(), 6u);
    for (const nlohmann::json& p : row["periods"]) {
      SCOPED_TRACE(row["name"].get<std::string>() + " " + p["period"].get<std::string>());
      if (p["from"].is_null()) continue;  // longer than the history
      ASSERT_FALSE(p["moneyWeighted"].is_null());
      ASSERT_FALSE(p["timeWeighted"].is_null());
      // Only the whole history is compared with a listing; shorter periods need only both rates
      // present.
      if (p["period"] != "all") continue;
      // Over the whole history, a yearly rate on the same money as the listing's own rate (and
      // Combined IRR's): they count the days alike and differ only by the listing's single
      // precision and its three printed decimals.
      EXPECT_TRUE(p["perYear"].get<bool>());
      // The Portfolio row is checked against combined, and each investment against its own list.
      // Both end 12312024, the same day as today.
      const std::string listed =
          row["portfolio"]
              ? Kestra("combined --end 12312024 --csv").out
              : Kestra("list " + row["name"].get<std::string>() + " --end 12312024 --csv").out;
      EXPECT_NEAR(PrintedRate(listed), p["moneyWeighted"].get<double>(), 0.002);
      ++compared;
    }
  }
  // One "all" comparison for each of the four rows, so no row skipped it by a null From.
  EXPECT_EQ(compared, 4);
}

TEST_F(ReturnsProgramTest, TableAndCsvSayWhereAPeriodIsLongerThanTheHistory) {
  // With investments named, the table holds only those, and 10y is longer than a history, so the
  // note is printed.
  const ProgramRun table = Kestra("returns growth retire --periods 1y,10y,all");
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("Money-weighted"), std::string::npos);
  EXPECT_NE(table.out.find("longer than the history, which starts"), std::string::npos);
  EXPECT_EQ(table.out.find("Portfolio"), std::string::npos);  // named investments only

  const ProgramRun csv = Kestra("returns income --periods 10y,all --csv");
  ASSERT_EQ(csv.status, 0) << csv.err;
  // The header alone, with no Benchmark columns since none was asked for.
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
            "\"Investment\",\"Period\",\"From\",\"To\",\"Money-weighted\",\"Time-weighted\","
            "\"Per year\",\"Note\"");
  // A period longer than the history keeps its row: From and both rates are empty, Per year is no,
  // and the note says why.
  EXPECT_NE(csv.out.find("\"INCOME\",\"10y\",,2024-12-31,,,no,\"longer than the history"),
            std::string::npos)
      << csv.out;
  EXPECT_NE(csv.out.find("\"INCOME\",\"all\","), std::string::npos);
}

TEST_F(ReturnsProgramTest, BenchmarkBesideEachPeriodInEveryForm) {
  // SP_500 closed at 4,770.00 on 2023-12-29 and 5,880.00 on 2024-12-31: 23.27 %; its first
  // close (2018-01-31) comes after GROWTH's first purchase, so "all" has no benchmark figure.
  const ProgramRun csv = Kestra("returns growth --benchmark sp_500 --periods 1y,10y,all --csv");
  ASSERT_EQ(csv.status, 0) << csv.err;
  // Over 1y the time-weighted 0.263017 less the benchmark 0.232704 gives the difference, printed
  // 0.030312 from the unrounded figures. The 10y row has no figures. "all" is per year and keeps
  // its rates, but has no benchmark figure because SP_500 has no price on GROWTH's first day.
  EXPECT_EQ(
      csv.out,
      "\"Investment\",\"Period\",\"From\",\"To\",\"Money-weighted\",\"Time-weighted\","
      "\"Benchmark\",\"Difference\",\"Per year\",\"Note\"\n"
      "\"GROWTH\",\"1y\",2023-12-31,2024-12-31,0.258980,0.263017,0.232704,0.030312,no,\"\"\n"
      "\"GROWTH\",\"10y\",,2024-12-31,,,,,no,\"longer than the history, which starts "
      "2018-01-15\"\n"
      "\"GROWTH\",\"all\",2018-01-15,2024-12-31,0.184626,0.179402,,,yes,\"the benchmark has no "
      "price on 2018-01-15\"\n");

  const ProgramRun table = Kestra("returns growth --benchmark sp_500 --periods 1y,all");
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("Benchmark: SP_500,"), std::string::npos) << table.out;
  // Time-weighted, benchmark and difference as percents, in the table's own spacing.
  EXPECT_NE(table.out.find("26.30%           23.27%            3.03%\n"), std::string::npos)
      << table.out;

  const ProgramRun json = Kestra("returns --benchmark sp_500 --periods 1y --json");
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["benchmark"], "SP_500");
  // Every row, the Portfolio's too, gets the same 1y benchmark, since it rests on SP_500's two
  // closes alone. The difference is the time-weighted rate less it, not the money-weighted one.
  for (const nlohmann::json& row : document["returns"]) {
    const nlohmann::json& p = row["periods"][0];
    EXPECT_NEAR(p["benchmark"].get<double>(), 5880.0 / 4770 - 1, 1e-12);
    EXPECT_NEAR(p["difference"].get<double>(),
                p["timeWeighted"].get<double>() - p["benchmark"].get<double>(), 1e-12);
  }

  // Without --benchmark the forms carry no trace of one.
  const ProgramRun plain = Kestra("returns --json");
  // "enchmark" catches both Benchmark and benchmark.
  EXPECT_EQ(plain.out.find("enchmark"), std::string::npos);

  // The page: the same figures, and the benchmark's line on the portfolio's chart.
  ASSERT_EQ(Kestra("report --html page.html --benchmark sp_500").status, 0);
  const std::string page = sample.Read("page.html");
  // The page's returns table gets the benchmark columns with the same figures as the text table,
  // and its chart gets a rebased SP_500 line.
  EXPECT_NE(page.find("<th>Benchmark</th><th>Difference</th>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"n\">23.27%</td><td class=\"n\">3.03%</td>"), std::string::npos);
  EXPECT_NE(page.find("<title>SP_500 (rebased)</title>"), std::string::npos);
}

TEST_F(ReturnsProgramTest, WrongCommandLinesAndDataGetTheirStatus) {
  struct Case {
    const char* args;
    int status;
    const char* message;
  };
  // Status 1 marks a wrong command line, and status 2 a name the directory's data lack. The
  // message goes to standard error and nothing goes to standard output.
  const std::vector<Case> cases = {
      {"returns --periods 2m", 1, "--periods 2m is not a list of periods"},
      {"returns --csv --json", 1, "excludes"},
      {"returns --today 20241332", 1, "--today 20241332 is not a date"},
      {"returns --price growth", 1, "is not NAME=P"},
      {"returns nosuch", 2, "There is no investment nosuch in kestra.dat."},
      {"returns --price nosuch=3", 2, "There is no investment nosuch"},
      {"report", 1, "--html is required"},
      {"report --html page.DAT", 1, "Illegal pathname: page.DAT"},
      {"returns --benchmark nosuch", 2, "The benchmark nosuch is not an investment in kestra.dat."},
      {"returns --benchmark nosuch --json", 2, "The benchmark nosuch is not an investment"},
      {"report --html page.html --benchmark nosuch", 2, "The benchmark nosuch is not an"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Kestra(c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.args;
  }
  // Neither the refused pathname nor the report with an unknown benchmark left a page behind.
  EXPECT_FALSE(sample.Has("page.DAT"));
  EXPECT_FALSE(sample.Has("page.html"));
  testing::TempDir empty;
  // With no kestra.dat the program stops with status 2 and creates nothing. The runner's own
  // output files are already removed, so the directory stays empty.
  const ProgramRun none = RunIn(empty, std::string("'") + KESTRA_PROGRAM + "' returns");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("There is no kestra.dat"), std::string::npos);
  EXPECT_TRUE(empty.Names().empty());
}

bool ChromiumInstalled() {
  // command -v exits 0 only when chromium is found on the PATH.
  return std::system("command -v chromium >/dev/null 2>&1") == 0;
}

// The count of pixels near a colour.
int Near(const charts::DecodedPng& png, charts::Rgb colour) {
  // Counts pixels whose red, green and blue differ from `colour` by less than 40 in sum, each true
  // comparison adding 1. For 0x1f5fbf, a pixel 0x2262c0 differs by 3+3+1=7 and counts.
  int n = 0;
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      const charts::Rgb p = png.At(x, y);
      n += std::abs(p.red - colour.red) + std::abs(p.green - colour.green) +
               std::abs(p.blue - colour.blue) <
           40;
    }
  }
  return n;
}

TEST(HtmlReport, EscapesTheDataAndRendersInABrowser) {
  testing::TempDir dir;
  // A name full of HTML's special characters and a script, which the page must show as plain text.
  report_commands::WritePortfolioFiles(dir,
                                       {{"FUND",
                                         "<b>Tom & Jerry's \"fund\"</b><script>alert(1)</script>",
                                         {{20220103, "PURCHASE", 1000, 10, 0},
                                          {20230103, "PRICE", 0, 11, 0},
                                          {20230601, "PURCHASE", 550, 11, 0},
                                          {20240102, "PRICE", 0, 12.5, 0}}},
                                        {"BONDS",
                                         "Bonds",
                                         {{20230301, "PURCHASE", 2000, 100, 0},
                                          {20240301, "DIVIDEND", -80, 0, 0},
                                          {20241201, "PRICE", 0, 103, 0}}}});
  const std::string program = std::string("'") + KESTRA_PROGRAM + "'";
  // The command line gives FUND a price of 13, naming it in lower case.
  const ProgramRun made = RunIn(dir, program + " report --html report.html --price fund=13");
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  const std::string page = dir.Read("report.html");
  // No script element at all, neither from the name nor of the page's own.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;Tom &amp; Jerry&#39;s &quot;fund&quot;&lt;/b&gt;"),
            std::string::npos);
  // The first "http" in the page starts the SVG namespace, so no address comes before it. With no
  // src attribute either, the page draws from the file alone.
  EXPECT_EQ(page.find("http://www.w3.org/2000/svg"), page.find("http"));  // nothing fetched
  EXPECT_EQ(page.find("src="), std::string::npos);

  if (!ChromiumInstalled()) GTEST_SKIP() << "chromium is missing: the page was not rendered";
  // A fresh profile in the test's directory; the page is a local file.
  const std::string chromium = "HOME='" + dir.path() +
                               "' timeout 20 chromium --headless --no-sandbox --disable-gpu " +
                               "--no-first-run --user-data-dir='" + (dir / "profile") + "' ";
  const std::string url = "file://" + (dir / "report.html");
  const ProgramRun shot = RunIn(
      dir, chromium + "--window-size=1000,1600 --screenshot='" + (dir / "shot.png") + "' " + url);
  ASSERT_EQ(shot.status, 0) << shot.err;
  const std::string png = dir.Read("shot.png");
  const charts::DecodedPng picture = charts::DecodePng(png.data(), png.size());
  ASSERT_EQ(picture.width, 1000);
  ASSERT_EQ(picture.height, 1600);
  // Not blank: the charts' lines are drawn in their colours.
  EXPECT_GT(Near(picture, {0x1f, 0x5f, 0xbf}), 200) << "the portfolio's value";
  EXPECT_GT(Near(picture, {0xc0, 0x39, 0x2b}), 200) << "the money put in";
  EXPECT_GT(Near(picture, {0x1f, 0x7f, 0x4f}), 200) << "an investment's value";
  EXPECT_GT(Near(picture, {0, 0, 0}) + Near(picture, {0x22, 0x22, 0x22}), 1000) << "the text";

  // --dump-dom prints the page as chromium built it, so the tables are checked after rendering.
  const ProgramRun dom = RunIn(dir, chromium + "--dump-dom " + url);
  ASSERT_EQ(dom.status, 0) << dom.err;
  for (const char* text :
       {"<th>Cost basis</th>", "<td>Total</td>", "<th>Money-weighted</th>", "<td>FUND</td>",
        "<td>BONDS</td>", "<td>Portfolio</td>", "Time-weighted", "Money put in"}) {
    EXPECT_NE(dom.out.find(text), std::string::npos) << text;
  }
  // Every chart has a line of more than one point.
  int lines = 0;
  // Walks every path of class line whose d attribute starts with a move.
  for (size_t at = dom.out.find("class=\"line\" d=\"M"); at != std::string::npos;
       at = dom.out.find("class=\"line\" d=\"M", at + 1)) {
    // 16 is the length of class="line" d=", so the search for the closing quote starts at the M,
    // and d runs up to that quote.
    const std::string d = dom.out.substr(at, dom.out.find('"', at + 16) - at);
    // A line segment after the move means the line has more than one point.
    EXPECT_NE(d.find(" L"), std::string::npos) << d;
    ++lines;
  }
  EXPECT_EQ(lines, 4);  // the portfolio's two and one for each investment
}

}  // namespace
}  // namespace kestra::batch
