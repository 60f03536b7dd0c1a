// The sample portfolio under examples/sample, as a newcomer meets it: the committed files are
// what the generator and the batch list command write, and the batch commands run on it
// cleanly, with nothing on standard error; its saved listings chart.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/chart_series.h"
#include "platform/file_services.h"
#include "records/file_table.h"
#include "support/temp_dir.h"
#include "values/csv_text.h"

namespace kestra::examples {
namespace {

namespace fs = std::filesystem;

// The moment examples/make_sample.sh saves the listings at.
constexpr const char* kSampleNow = "2024-12-31 17:30:00";

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `program` with `args` (quoted for the shell) in `dir`, today fixed to the sample's.
ProgramRun RunIn(const testing::TempDir& dir, const std::string& program, const std::string& args) {
  const std::string command = "cd '" + dir.path() + "' && KESTRA_NOW='" + kSampleNow + "' '" +
                              program + "' " + args + " <&- >'" + (dir / ".out") + "' 2>'" +
                              (dir / ".err") + "'";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = dir.Read(".out");
  run.err = dir.Read(".err");
  fs::remove(dir / ".out");
  fs::remove(dir / ".err");
  return run;
}

std::vector<std::string> SampleFiles() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(KESTRA_SAMPLE_DIR)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// A copy of the sample, so that no test changes the committed files.
class SampleTest : public ::testing::Test {
 protected:
  SampleTest() {
    for (const std::string& name : SampleFiles()) {
      fs::copy_file(fs::path(KESTRA_SAMPLE_DIR) / name, sample / name);
    }
  }
  ProgramRun Kestra(const std::string& args) { return RunIn(sample, KESTRA_PROGRAM, args); }

  testing::TempDir sample;
};

TEST_F(SampleTest, HoldsWhatTheGeneratorAndTheListCommandWrite) {
  testing::TempDir fresh;
  const ProgramRun generated = RunIn(fresh, MAKE_SAMPLE_PROGRAM, "'" + fresh.path() + "'");
  ASSERT_EQ(generated.status, 0) << generated.err;
  EXPECT_EQ(generated.err, "");
  const std::vector<std::string> written = fresh.Names();
  for (const char* name :
       {"kestra.dat", "GROWTH.dat", "INCOME.dat", "RETIRE.dat", "SP_500.dat", "quotes.txt"}) {
    EXPECT_TRUE(fresh.Has(name)) << name;
  }
  for (const std::string& name : written) {
    EXPECT_TRUE(fresh.Read(name) == sample.Read(name))
        << name << " differs from what make_sample writes: run bash examples/make_sample.sh";
  }
  for (const auto& [name, file] :
       {std::pair{"growth", "growth.csv"}, std::pair{"sp_500", "sp_500.csv"}}) {
    const ProgramRun listed = Kestra(std::string("list ") + name + " --csv");
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(listed.out == sample.Read(file))
        << file << " differs from what kestra list writes: run bash examples/make_sample.sh";
  }
}

struct Case {
  const char* args;
  const char* out;  // found in standard output
};

TEST_F(SampleTest, BatchCommandsRunWithoutAMessage) {
  const std::vector<Case> cases = {
      {"list growth", "Buy/Sell prices have been restated because of a share split."},
      {"list growth --csv", "\"IRR:\","},
      {"list Income.dat --price 9.80", "Value Today"},
      {"list retire --begin 1012023 --end 12312023", "Internal Rate of Return ="},
      {"list sp_500", "Internal Rate of Return = Overflow"},
      {"combined", "Consolidated Portfolio"},
      {"combined --csv --price growth=34.10", "\" Cons.\",\"Portfol.\""},
      {"basis growth --method 1", "Remaining Basis"},
      {"basis growth --method 2 --csv", "\"Remaining\",\" Basis:\""},
      {"basis income --method 3 --begin 1012024", "Total: "},
      {"basis growth --method 4", "Buy prices have been restated because of a share split."},
      {"basis retire --method 5", "Fees charged against shares"},
      {"chart growth.csv sp_500.csv --percent --png chart.png", ""},
      {"chart growth.csv --element balance --changes-only --png balance.png", ""},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Kestra(c.args);
    EXPECT_EQ(run.status, 0) << c.args;
    EXPECT_EQ(run.err, "") << c.args;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << c.args;
  }

  for (const char* picture : {"chart.png", "balance.png"}) {
    EXPECT_EQ(sample.Read(picture).substr(0, 8), "\x89PNG\r\n\x1a\n") << picture;
  }

  // Combined IRR leaves the sample file out.
  const std::string combined = Kestra("combined").out;
  for (const char* name : {"GROWTH.DAT", "INCOME.DAT", "RETIRE.DAT"}) {
    EXPECT_NE(combined.find(std::string("Filename: ") + name), std::string::npos) << name;
  }
  EXPECT_EQ(combined.find("SP_500"), std::string::npos);
}

TEST_F(SampleTest, QuotationsImportIntoTheirInvestmentsOnce) {
  const ProgramRun first = Kestra("import quotes.txt");
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.err, "");
  EXPECT_NE(first.out.find("GROWTH: 4 records stored in GROWTH, 0 duplicates dropped"),
            std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find("INCOME: 3 records stored in INCOME, 0 duplicates dropped"),
            std::string::npos)
      << first.out;
  const ProgramRun again = Kestra("import quotes.txt");
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.out.find("GROWTH: 0 records stored in GROWTH, 4 duplicates dropped"),
            std::string::npos)
      << again.out;

  const std::string growth = Kestra("list growth --today 20250401").out;
  for (const char* row : {" 13125 Price imp", " 31425 Purch imp", " 33125 Price imp"}) {
    EXPECT_NE(growth.find(row), std::string::npos) << row;
  }
  EXPECT_NE(Kestra("list income --today 20250401").out.find(" 32025 Sale imp.  1,976.00-"),
            std::string::npos);
}

TEST_F(SampleTest, SavedListingsChartAsOneSeriesEach) {
  platform::LocalFiles files(sample.path());
  records::FileTable table(files);
  const std::array<std::string, 2> names = {"growth.csv", "sp_500.csv"};
  const engine::ChartData data =
      engine::ReadChartSeries(table, names, engine::kSharePrice, false, false);
  ASSERT_EQ(data.series.size(), 2u);
  // The descriptions as stored, blank padded.
  EXPECT_EQ(data.series[0].label.rfind("Evergreen Growth Fund (sample) ", 0), 0u);
  EXPECT_EQ(data.series[1].label.rfind("Stock index, month-end closes (sample file) ", 0), 0u);
  EXPECT_GT(data.series[0].x.size(), 50u);
  EXPECT_EQ(data.series[1].x.size(), 84u);  // seven years of month-end closes
  EXPECT_GT(data.xMinimum, 2018.0f);        // 15 January 2018
  EXPECT_LT(data.xMaximum, 2025.01f);       // 31 December 2024
}

// A number as the reports print it: "$17,658.81", "0.185", or "0.012-" (minus trailing).
double Printed(std::string text) {
  std::string digits;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == '.') digits += c;
  }
  const double x = digits.empty() ? 0 : std::stod(digits);
  const bool negative = text.find('-') != std::string::npos;
  return negative ? -x : x;
}

// The text after `label` on the last line that has it, up to the line's end.
std::string After(const std::string& report, const std::string& label) {
  const size_t at = report.rfind(label);
  if (at == std::string::npos) return "";
  const size_t start = at + label.size();
  return report.substr(start, report.find('\r', start) - start);
}

// The comma-separated lines of a report, split into their items.
std::vector<std::vector<std::string>> Cells(const std::string& csv) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream text(csv);
  for (std::string line; std::getline(text, line);) lines.push_back(values::SplitWrittenLine(line));
  return lines;
}

TEST_F(SampleTest, HoldingsAndGainsAgreeWithTheReports) {
  const ProgramRun holdings = Kestra("holdings --csv");
  ASSERT_EQ(holdings.status, 0) << holdings.err;
  EXPECT_EQ(holdings.err, "");
  const std::vector<std::vector<std::string>> rows = Cells(holdings.out);
  ASSERT_EQ(rows.size(), 5u) << holdings.out;  // the heading, three investments, the total
  const char* const names[] = {"GROWTH", "INCOME", "RETIRE"};  // SP_500 is a sample file
  std::array<double, 3> purchases{};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    ASSERT_EQ(rows[i + 1][0], names[i]);
    const std::string listing = Kestra(std::string("list ") + names[i]).out;
    EXPECT_NEAR(Printed(rows[i + 1][11]), Printed(After(listing, "Internal Rate of Return =")),
                0.0005);
    // "Value Today   price   shares   value ...": the value is the third figure.
    std::istringstream valueToday(After(listing, "Value Today"));
    std::string price, shares, value;
    valueToday >> price >> shares >> value;
    EXPECT_NEAR(Printed(rows[i + 1][5]), Printed(value), 0.005);
    const std::string paid = After(listing, "Total purchases =");
    purchases[i] = Printed(paid);
  }
  EXPECT_EQ(rows[4][0], "Total");
  // The totals foot in cents, and each unrealized gain is value - basis as printed.
  for (size_t column : {5, 6, 7}) {
    long long cents = 0;
    for (size_t i = 1; i <= 3; ++i) cents += std::llround(Printed(rows[i][column]) * 100);
    EXPECT_EQ(cents, std::llround(Printed(rows[4][column]) * 100)) << rows[0][column];
  }
  for (size_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(std::llround(Printed(rows[i][5]) * 100) - std::llround(Printed(rows[i][6]) * 100),
              std::llround(Printed(rows[i][7]) * 100))
        << rows[i][0];
  }
  EXPECT_NEAR(Printed(rows[4][11]),
              Printed(After(Kestra("combined").out, "Internal Rate of Return =")), 0.0005);

  // By every method, the money the listing says was paid for the shares is the basis the
  // sales and fees of every year took plus the basis still held (the listing adds each
  // reinvestment unrounded, the lots to the cent).
  for (const char* method : {"fifo", "lifo", "hifo", "average"}) {
    SCOPED_TRACE(method);
    std::array<double, 3> accounted{};
    const ProgramRun held = Kestra(std::string("holdings --csv --method ") + method);
    ASSERT_EQ(held.status, 0) << held.err;
    const std::vector<std::vector<std::string>> heldRows = Cells(held.out);
    for (size_t i = 0; i < 3; ++i) accounted[i] = Printed(heldRows[i + 1][6]);
    int disposals = 0;
    for (int year = 2018; year <= 2024; ++year) {
      const ProgramRun gains =
          Kestra("gains --csv --year " + std::to_string(year) + " --method " + method);
      ASSERT_EQ(gains.status, 0) << gains.err;
      std::array<long long, 3> rowCents{};  // proceeds, basis, gain of the rows, in cents
      for (const auto& line : Cells(gains.out)) {
        if (line.size() != 11) continue;
        for (size_t i = 0; i < 3; ++i) {
          if (line[0] == names[i] && line[2] == "Total") accounted[i] += Printed(line[9]);
        }
        if (line[0] != "Name" && !line[1].empty()) {
          ++disposals;
          for (size_t k = 0; k < 3; ++k) rowCents[k] += std::llround(Printed(line[8 + k]) * 100);
        }
        if (line[0] == "Portfolio" && line[2] == "Total") {
          for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(std::llround(Printed(line[8 + k]) * 100), rowCents[k]) << year;
          }
        }
      }
    }
    EXPECT_GT(disposals, 0);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(accounted[i], purchases[i], 0.05) << names[i];
  }
}

// A fraction as the text tables and the page print it: "18.46%".
std::string PercentText(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", fraction * 100);
  return text;
}

// Money as the CSV and the page print it, and as the text table groups it.
std::string MoneyText(double dollars, bool grouped) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", dollars);
  std::string money = text;
  if (!grouped) return money;
  const size_t digits = money.find('.') - (money.front() == '-' ? 1 : 0);
  for (size_t at = money.find('.'); at > money.find('.') - digits + 3; at -= 3) {
    money.insert(at - 3, ",");
  }
  return money;
}

// The line of `text` that begins with `start`, from there on.
std::string LineFrom(const std::string& text, const std::string& start) {
  const size_t at = text.find(start);
  if (at == std::string::npos) return "";
  return text.substr(at, text.find('\n', at) - at);
}

TEST_F(SampleTest, EachFigureIsTheSameInEveryFormThatShowsIt) {
  ASSERT_EQ(Kestra("report --html page.html").status, 0);
  const std::string page = sample.Read("page.html");

  // Holdings: the JSON's figures in the CSV, the table and the page.
  const nlohmann::json held = nlohmann::json::parse(Kestra("holdings --json").out);
  const std::vector<std::vector<std::string>> csv = Cells(Kestra("holdings --csv").out);
  const std::string table = Kestra("holdings").out;
  ASSERT_EQ(held["investments"].size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const nlohmann::json& h = held["investments"][i];
    const std::string name = h["name"];
    SCOPED_TRACE(name);
    ASSERT_EQ(csv[i + 1][0], name);
    const std::string row = LineFrom(table, name + " ");
    const std::string html = LineFrom(page, "<tr><td>" + name + "</td><td class");
    for (const auto& [key, column] :
         {std::pair<const char*, size_t>{"value", 5}, {"costBasis", 6}, {"unrealizedGain", 7}}) {
      const double dollars = h[key].get<double>();
      EXPECT_EQ(csv[i + 1][column], MoneyText(dollars, false)) << key;
      EXPECT_NE(row.find(" " + MoneyText(dollars, true) + " "), std::string::npos) << key << row;
      EXPECT_NE(html.find(">" + MoneyText(dollars, false) + "<"), std::string::npos) << key << html;
    }
    EXPECT_NE(row.find(PercentText(h["irr"].get<double>())), std::string::npos) << row;
    EXPECT_NE(html.find(PercentText(h["irr"].get<double>())), std::string::npos) << html;
  }
  const nlohmann::json& total = held["total"];
  EXPECT_NE(LineFrom(table, "Total").find(MoneyText(total["value"].get<double>(), true)),
            std::string::npos);

  // Returns: the JSON's fractions in the CSV, the table and the page.
  const nlohmann::json returns = nlohmann::json::parse(Kestra("returns --json").out);
  const std::vector<std::vector<std::string>> returnsCsv = Cells(Kestra("returns --csv").out);
  const std::string returnsTable = Kestra("returns").out;
  size_t line = 1;
  int compared = 0;
  for (const nlohmann::json& row : returns["returns"]) {
    const std::string name = row["name"];
    for (const nlohmann::json& p : row["periods"]) {
      const std::string period = p["period"];
      SCOPED_TRACE(name + " " + period);
      ASSERT_LT(line, returnsCsv.size());
      const std::vector<std::string>& cells = returnsCsv[line++];
      ASSERT_EQ(cells[0] + " " + cells[1], name + " " + period);
      if (p["moneyWeighted"].is_null() || p["timeWeighted"].is_null()) continue;
      const double mwr = p["moneyWeighted"];
      const double twr = p["timeWeighted"];
      EXPECT_NEAR(std::stod(cells[4]), mwr, 5e-7);
      EXPECT_NEAR(std::stod(cells[5]), twr, 5e-7);
      char start[40];
      std::snprintf(start, sizeof start, "%-10s %-6s", name.c_str(), period.c_str());
      const std::string text = LineFrom(returnsTable, start);
      const std::string html = LineFrom(page, "<td>" + name + "</td><td>" + period + "</td>");
      for (const double figure : {mwr, twr}) {
        EXPECT_NE(text.find(PercentText(figure)), std::string::npos) << text;
        EXPECT_NE(html.find(PercentText(figure)), std::string::npos) << html;
      }
      ++compared;
    }
  }
  EXPECT_GE(compared, 12);

  // Gains: shares in JSON as the CSV and the table show them, to the thousandth.
  const std::string gains = Kestra("gains --json --year 2023").out;
  EXPECT_NE(gains.find("\"shares\": 1.535,"), std::string::npos) << gains;
  EXPECT_NE(
      LineFrom(Kestra("gains --csv --year 2023").out, "\"RETIRE\",2023-03-31").find(",1.535,"),
      std::string::npos);
}

TEST_F(SampleTest, IncomeTotalsFootAndAgreeWithTheListingsAndGains) {
  const ProgramRun income = Kestra("income --csv");
  ASSERT_EQ(income.status, 0) << income.err;
  EXPECT_EQ(income.err, "");
  const std::vector<std::vector<std::string>> lines = Cells(income.out);
  ASSERT_GT(lines.size(), 2u) << income.out;
  ASSERT_EQ(lines[0][0], "Year");
  // Each year's rows in cents (dividends, reinvested, charges) foot to its total line.
  std::map<std::string, long long> dividendsOf;             // of every year, by investment
  std::map<std::string, std::vector<std::string>> totalOf;  // by year
  std::array<long long, 3> rowCents{};
  int block = 0;      // the year whose rows are being read; 0 after a total line
  int lastTotal = 0;  // the year of the last total line
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string>& line = lines[i];
    ASSERT_EQ(line.size(), 6u) << i;
    const int year = std::stoi(line[0]);
    if (block == 0) {
      EXPECT_GT(year, lastTotal) << "the years in order";
      block = year;
    }
    EXPECT_EQ(year, block) << i;
    if (line[1] != "Total") {
      for (size_t k = 0; k < 3; ++k) rowCents[k] += std::llround(Printed(line[3 + k]) * 100);
      dividendsOf[line[1]] += std::llround(Printed(line[3]) * 100);
      continue;
    }
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(std::llround(Printed(line[3 + k]) * 100), rowCents[k]) << year << lines[0][3 + k];
    }
    rowCents = {};
    totalOf[line[0]] = line;
    lastTotal = year;
    block = 0;
  }
  EXPECT_EQ(block, 0) << "rows without a total";
  EXPECT_EQ(totalOf.size(), 7u);  // 2018 to 2024

  // The JSON carries the same totals, and one year asked is that year's lines.
  const nlohmann::json document = nlohmann::json::parse(Kestra("income --json").out);
  ASSERT_EQ(document["years"].size(), totalOf.size());
  for (const nlohmann::json& year : document["years"]) {
    const std::vector<std::string>& total = totalOf[std::to_string(year["year"].get<int>())];
    ASSERT_FALSE(total.empty()) << year["year"];
    EXPECT_EQ(MoneyText(year["totals"]["dividends"].get<double>(), false), total[3]);
    EXPECT_EQ(MoneyText(year["totals"]["reinvested"].get<double>(), false), total[4]);
    EXPECT_EQ(MoneyText(year["totals"]["charges"].get<double>(), false), total[5]);
  }
  const std::vector<std::vector<std::string>> y2022 = Cells(Kestra("income --csv --year 2022").out);
  std::vector<std::vector<std::string>> expected = {lines[0]};
  for (const auto& line : lines) {
    if (line[0] == "2022") expected.push_back(line);
  }
  EXPECT_EQ(y2022, expected);

  // Every dividend is the listing's cash distribution; RETIRE's charges are its fees in shares,
  // whose proceeds gains counts.
  for (const auto& [name, cents] : dividendsOf) {
    const std::string listing = Kestra("list " + name).out;
    const std::string distributions = After(listing, "Cash distributions =");
    EXPECT_EQ(-std::llround(Printed(distributions.substr(0, distributions.find(", "))) * 100),
              cents)
        << name;
  }
  for (int year = 2018; year <= 2024; ++year) {
    long long fees = 0;
    for (const auto& line : Cells(Kestra("gains --csv --year " + std::to_string(year)).out)) {
      if (line.size() == 11 && line[0] == "RETIRE" && line[3] == "fee") {
        fees += std::llround(Printed(line[8]) * 100);
      }
    }
    long long charges = 0;
    for (const auto& line : lines) {
      if (line[0] == std::to_string(year) && line[1] == "RETIRE") {
        charges = std::llround(Printed(line[5]) * 100);
      }
    }
    EXPECT_EQ(charges, fees) << year;
  }
}

}  // namespace
}  // namespace kestra::examples
