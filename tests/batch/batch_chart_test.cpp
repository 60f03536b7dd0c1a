// kestra chart: listings saved by the list command drawn as PNG pictures, decoded at a few
// pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/command_line.h"
#include "charts/chart_drawing.h"
#include "charts/decoded_png.h"
#include "charts/graphics_modes.h"
#include "report_commands/portfolio_files.h"
#include "report_commands/report_fixture.h"

namespace kestra::batch {
namespace {

using charts::Rgb;

using Decoded = charts::DecodedPng;

// Checks the chart command from start to finish. The fixture stores two investments and saves
// their listings as CSV with the list command. Each test then runs chart on those listings through
// RunBatch and decodes the PNG it writes. Pictures are judged at a few pixels and by counts of a
// series' colour, found through the same palette and series styles the drawing uses. Refusals are
// judged by exit status, the exact message, and the absence of chart.png.
Decoded DecodePng(const std::string& bytes) {
  return charts::DecodePng(bytes.data(), bytes.size());
}

// The colour of the chart's i-th series in a mode.
Rgb SeriesColour(int mode, int i) {
  // The lookup's result is dereferenced, so the mode must be one FindGraphicsMode knows; the tests
  // pass only 12.
  const charts::GraphicsMode m = *charts::FindGraphicsMode(mode);
  // The series style depends on the series index and the mode's number of colours, and its colour
  // field indexes that mode's palette.
  return charts::ModePalette(m)[static_cast<size_t>(charts::StyleOfSeries(i, m.colours).colour)];
}

// A price that only rises: 10 in January, 10.5 in June, 11.25 in December, 12 a year later.
const report_commands::Investment kRising = {"RISING",
                                             "Rising fund",
                                             {{19950103, "PURCHASE", 1000, 10, 0},
                                              {19950601, "REINVEST", 0, 10.5, 2},
                                              {19951201, "PRICE", 0, 11.25, 0},
                                              {19961201, "PRICE", 0, 12, 0}}};

class BatchChartTest : public report_commands::ReportTest {
 protected:
  // Every test starts with rising.csv, valued at a price of 12, and funda.csv; EXPECT_EQ reports a
  // failed save without stopping construction.
  BatchChartTest() {
    report_commands::WritePortfolioFiles(dir, {kRising, report_commands::kFundA});
    EXPECT_EQ(Batch({"list", "rising", "--csv", "--price", "12", "--out", "rising.csv"}), kDone);
    EXPECT_EQ(Batch({"list", "funda", "--csv", "--out", "funda.csv"}), kDone);
  }

  // Clearing both streams first leaves out and err holding only this call's text, which the tests
  // compare whole.
  int Batch(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    BatchEnvironment env{files, clock, out, err};
    return RunBatch(args, env);
  }

  // Prepends the command and appends the PNG target, requires success with both streams silent,
  // and returns the decoded file.
  Decoded Chart(std::vector<std::string> args) {
    args.insert(args.begin(), "chart");
    args.insert(args.end(), {"--png", "chart.png"});
    EXPECT_EQ(Batch(args), kDone) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    return DecodePng(dir.Read("chart.png"));
  }

  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(BatchChartTest, ARisingPriceIsALineGoingUpOnTheBackground) {
  const Decoded picture = Chart({"rising.csv", "--no-grid"});
  ASSERT_EQ(picture.width, 640);  // mode 12
  ASSERT_EQ(picture.height, 480);
  const Rgb line = SeriesColour(12, 0);
  // Pixels two in from opposite corners lie outside the plot, so with the grid off they must show
  // the background.
  const Rgb background = charts::PcColour(0);
  EXPECT_EQ(picture.At(2, 2), background);
  EXPECT_EQ(picture.At(637, 477), background);
  // Across the plot the line climbs: higher on the screen (a smaller row) further right.
  int previous = picture.height;
  int first = -1;
  int columns = 0;
  // Eight columns are sampled, x = 150, 200, ..., 500; a column the line misses is skipped rather
  // than failed.
  for (int x = 150; x <= 500; x += 50) {
    const std::vector<int> rows = picture.RowsOf(x, line);
    if (rows.empty()) continue;
    ++columns;
    if (first < 0) first = rows.front();
    EXPECT_LE(rows.front(), previous) << x;
    previous = rows.front();
  }
  // At least five of the eight samples must meet the line, and the last must sit more than 50 rows
  // above the first, so a flat or sparse line fails.
  EXPECT_GE(columns, 5);
  EXPECT_LT(previous, first - 50);
}

TEST_F(BatchChartTest, TheChoicesChangeThePicture) {
  const Decoded grid = Chart({"rising.csv"});
  const Decoded noGrid = Chart({"rising.csv", "--no-grid"});
  const Decoded shares = Chart({"rising.csv", "--element", "shares", "--no-grid"});
  const Decoded changes = Chart({"rising.csv", "--changes-only", "--percent", "--no-grid"});
  EXPECT_NE(grid.rgb, noGrid.rgb);
  EXPECT_NE(shares.rgb, noGrid.rgb);
  EXPECT_NE(changes.rgb, noGrid.rgb);

  // Two listings, two colours.
  const Decoded two = Chart({"rising.csv", "funda.csv", "--no-grid"});
  EXPECT_GT(two.Count(SeriesColour(12, 0)), 100);
  EXPECT_GT(two.Count(SeriesColour(12, 1)), 100);
  // A single listing puts no pixel in the second series' colour, so the counts above come from
  // funda.csv.
  EXPECT_EQ(noGrid.Count(SeriesColour(12, 1)), 0);
}

TEST_F(BatchChartTest, ShortScreensArePicturedWithTallPixels) {
  const Decoded two = Chart({"rising.csv", "--mode", "2"});
  ASSERT_EQ(two.width, 640);
  ASSERT_EQ(two.height, 400);
  // Rows come in equal pairs y, y+1, so each screen row of mode 2 is drawn twice in the 400-row
  // picture; every seventh column is checked.
  for (int y = 0; y < 400; y += 2) {
    for (int x = 0; x < 640; x += 7) ASSERT_EQ(two.At(x, y), two.At(x, y + 1)) << x << "," << y;
  }
  const Decoded one = Chart({"rising.csv", "--mode", "1"});
  EXPECT_EQ(one.width, 640);
  EXPECT_EQ(one.height, 400);
  const Decoded nine = Chart({"rising.csv", "--mode", "9"});
  EXPECT_EQ(nine.width, 640);
  EXPECT_EQ(nine.height, 350);
}

TEST_F(BatchChartTest, AMissingListingIsToldAndNothingIsWritten) {
  EXPECT_EQ(Batch({"chart", "rising.csv", "missing.csv", "--png", "chart.png"}), kWrongData);
  EXPECT_EQ(err.str(), "kestra: Can't access missing.csv\n");
  EXPECT_FALSE(dir.Has("missing.csv"));
  EXPECT_FALSE(dir.Has("chart.png"));
}

TEST_F(BatchChartTest, AFileThatIsNotASavedListingIsRefusedAndNothingIsWritten) {
  std::string random(300, '\0');
  // A fixed byte sequence, i*37 mod 251, keeps the test repeatable.
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>(i * 37 % 251);
  const std::pair<const char*, std::string> notListings[] = {
      {"quotes.txt", "Data Retrieval\r\n2,GROWTH\r\n20250131,34.62,0,0\r\n20250228,35,0,0\r\n"},
      {"empty.txt", ""},
      {"random.bin", random},
      // A listing's first lines without its rows' headings: cut, or another report.
      {"cut.csv", dir.Read("rising.csv").substr(0, 60)},
  };
  // Each bad file follows a valid rising.csv, so the refusal comes from that file alone and the
  // message names it.
  for (const auto& [name, bytes] : notListings) {
    SCOPED_TRACE(name);
    dir.Write(name, bytes);
    EXPECT_EQ(Batch({"chart", "rising.csv", name, "--png", "chart.png"}), kWrongData);
    EXPECT_EQ(err.str(), std::string("kestra: ") + name +
                             " is not a saved listing: charts are drawn from listings saved with "
                             "kestra list NAME --csv --out FILE, or List to a file.\n");
    EXPECT_FALSE(dir.Has("chart.png"));
  }
}

}  // namespace
}  // namespace kestra::batch
