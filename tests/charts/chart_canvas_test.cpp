// The chart component: scales and ticks, the drawing on terminal cells and on canvases, the
// monochrome screen's memory and printout, and PNG export.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "charts/axis_scale.h"
#include "charts/chart_pictures.h"
#include "charts/decoded_png.h"
#include "charts/hercules_picture.h"
#include "charts/png_export.h"
#include "console/golden.h"
#include "support/temp_dir.h"

namespace kestra::charts {
namespace {

TEST(TickInterval, GrowsUntilTheYearsFitTheModesTickLimit) {
  struct Case {
    double minimum, maximum;
    int limit;
    double interval;
  };
  const Case cases[] = {
      {1993, 1996, 14, 1},  // 4 positions
      {1980, 1996, 14, 2},  // 17 positions: 8 ticks
      {1980, 1996, 7, 3},   // 17 positions: 5 ticks
      {1990, 2003, 14, 1},  // 14 positions exactly
      {1990, 2004, 14, 2},  // 15 positions
      {1900, 2000, 7, 13},  // 101 positions: 101 \ 13 = 7, 101 \ 12 = 8
  };
  // The expected interval is the smallest whose tick count fits the limit: for 1980 to 1996 with
  // limit 7, an interval of 2 gives 8 ticks, too many, while 3 gives 5.
  for (const Case& c : cases) {
    EXPECT_EQ(TickInterval(c.minimum, c.maximum, c.limit), c.interval)
        << c.minimum << " to " << c.maximum << ", limit " << c.limit;
  }
}

TEST(AutoScale, SpansTheValuesInRoundStepsWithinTheLimit) {
  struct Case {
    double low, high;
    int steps;
  };
  // The cases include equal ends (1000 and 0), all-negative values and a range far below 1.
  const Case cases[] = {{4.9, 18.1, 10}, {0, 1, 5},         {-12.5, 230, 8},  {1000, 1000, 6},
                        {0, 0, 4},       {0.013, 0.019, 6}, {1e6, 3.5e6, 10}, {-5, -1, 3}};
  for (const Case& c : cases) {
    const AxisScale scale = AutoScale(c.low, c.high, c.steps);
    SCOPED_TRACE(std::to_string(c.low) + " to " + std::to_string(c.high));
    // The scale covers both ends, stays non-empty when low equals high, uses no more steps than
    // allowed, and its step is 1, 2 or 5 times a power of ten.
    EXPECT_LE(scale.minimum, c.low);
    EXPECT_GE(scale.maximum, c.high);
    EXPECT_LT(scale.minimum, scale.maximum);
    EXPECT_LE((scale.maximum - scale.minimum) / scale.step, c.steps + 1e-9);
    // Dividing the step by its power of ten leaves its leading part, e.g. 0.002 gives 2.
    const double mantissa = scale.step / std::pow(10.0, std::floor(std::log10(scale.step)));
    EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                std::abs(mantissa - 5) < 1e-9)
        << scale.step;
  }
}

TEST(TickLabel, PlainDecimalsAsTheStepNeeds) {
  // The third argument turns off thousands separators; without it, 1995 is grouped as 1,995.
  EXPECT_EQ(TickLabel(1995, 1, false), "1995");
  EXPECT_EQ(TickLabel(1995, 1), "1,995");
  EXPECT_EQ(TickLabel(12500, 500), "12,500");
  EXPECT_EQ(TickLabel(-1250000, 250000), "-1,250,000");
  // The decimals follow the step: a step of 0.25 needs two, 0.5 needs one and 0.002 needs three.
  EXPECT_EQ(TickLabel(0.25, 0.25), "0.25");
  EXPECT_EQ(TickLabel(-3.5, 0.5), "-3.5");
  // Negative zero prints without a minus sign, with the one decimal that a step of 0.5 needs.
  EXPECT_EQ(TickLabel(-0.0, 0.5), "0.0");
  EXPECT_EQ(TickLabel(0.014, 0.002), "0.014");
}

// Two series of a few points: x over four years, y prices.
struct TwoSeries {
  std::vector<float> x1{1993.2f, 1993.9f, 1994.5f, 1995.1f, 1995.9f};
  std::vector<float> y1{10.0f, 11.5f, 11.0f, 13.25f, 14.0f};
  std::vector<float> x2{1993.5f, 1994.2f, 1995.0f, 1995.6f};
  std::vector<float> y2{8.0f, 7.5f, 9.0f, 12.0f};
  std::vector<PlotSeries> Series() const { return {{"GROWTH", x1, y1}, {"INCOME", x2, y2}}; }
};

// The settings that ChartSettingsFor gives one share-price series over 1993 to 1996 with the grids
// on, as the chart series tests expect them, plus a main title.
ChartSettings PriceChartSettings() {
  ChartSettings s = DefaultChartSettings();
  s.mainTitle = {"12-31-1995  QUILLFUND 5.92  09:05:07", Justify::kCenter};
  s.legendPlace = LegendPlace::kBottom;
  s.xAxis.title.text = "Year";
  s.xAxis.autoScale = false;
  s.xAxis.scaleMin = 1993;
  s.xAxis.scaleMax = 1996;
  s.xAxis.tickInterval = 1;
  s.yAxis.title.text = "Sh. Price";
  s.xAxis.grid = s.yAxis.grid = true;
  return s;
}

// The glyph rows, then the colour of every cell as a hexadecimal digit ("." for a blank).
std::string CellDump(const CellPicture& picture) {
  // The colour rows follow the glyph rows, so the golden file shows both together.
  std::string dump = picture.Text() + "--- colours\n";
  for (int row = 0; row < picture.lines; ++row) {
    for (int col = 0; col < picture.columns; ++col) {
      const PictureGlyph& g = picture.At(row, col);
      // Only the colour's low four bits are shown, and a blank shows '.' whatever its colour.
      dump += g.glyph == U' ' ? '.' : "0123456789abcdef"[g.colour & 15];
    }
    dump += '\n';
  }
  return dump;
}

TEST(ChartCells, TwoSeriesPriceChartMatchesItsGoldenPicture) {
  const TwoSeries data;
  const auto series = data.Series();
  const CellPicture picture =
      DrawChartCells(80, 25, *FindGraphicsMode(12), PriceChartSettings(), series);
  EXPECT_TRUE(testing::MatchesGolden("charts/two_series_cells.txt", CellDump(picture)));
}

std::vector<std::string> Rows(const CellPicture& picture) {
  std::vector<std::string> rows;
  std::istringstream in(picture.Text());
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

TEST(ChartCells, WithoutPointsShowsNoDataAndNoScale) {
  ChartSettings settings = PriceChartSettings();
  // These are the bounds a chart without points gets from its data, with the minimum above the
  // maximum.
  settings.xAxis.scaleMin = 1e8;
  settings.xAxis.scaleMax = -1e8;
  const std::vector<float> none;
  const std::vector<PlotSeries> series = {{"EMPTY", none, none}};
  const std::vector<std::string> rows =
      Rows(DrawChartCells(80, 25, *FindGraphicsMode(12), settings, series));
  int noData = 0;
  for (const std::string& row : rows) {
    if (row.find("No data") != std::string::npos) ++noData;
    // On the title row the search starts at offset 80, past the title's own digits; on any other
    // row, a digit would be a tick label.
    EXPECT_EQ(row.find_first_of("0123456789", row.find("09:05:07") == std::string::npos ? 0 : 80),
              std::string::npos)
        << row;
  }
  // The message appears on exactly one row.
  EXPECT_EQ(noData, 1);
}

TEST(ChartCells, TickLabelsNeverTouchWhenTicksAreDense) {
  // Seventeen yearly ticks on a 320-wide screen's worth of room: labels are thinned out.
  ChartSettings settings = PriceChartSettings();
  settings.xAxis.scaleMin = 1980;
  settings.xAxis.scaleMax = 1996;
  const std::vector<float> x{1980.5f, 1995.5f};
  const std::vector<float> y{1.0f, 1000000.0f};
  const std::vector<PlotSeries> series = {{"A", x, y}};
  for (const int columns : {40, 80}) {
    const std::vector<std::string> rows =
        Rows(DrawChartCells(columns, 25, *FindGraphicsMode(12), settings, series));
    // The x labels are on the row above "Year": four-digit words, a blank at least between.
    size_t yearRow = 0;
    while (yearRow < rows.size() && rows[yearRow].find("Year") == std::string::npos) ++yearRow;
    ASSERT_LT(yearRow, rows.size());
    // Extraction splits at blanks, so two labels that touch would read as one eight-digit word and
    // fail the size check.
    std::istringstream words(rows[yearRow - 1]);
    int count = 0;
    for (std::string word; words >> word; ++count) EXPECT_EQ(word.size(), 4u) << rows[yearRow - 1];
    // At least two labels remain after thinning.
    EXPECT_GE(count, 2) << rows[yearRow - 1];
  }
}

TEST(ChartCells, EverySeriesKeepsItsLegendEntryHoweverLongTheLabels) {
  // Fifteen saved listings: their labels are the stored descriptions, blank padded to 52
  // characters, or texts that long.
  const std::vector<float> x{1994.0f, 1995.0f};
  const std::vector<float> y{1.0f, 2.0f};
  for (const bool padded : {true, false}) {
    std::vector<std::string> labels;
    for (int i = 1; i <= 15; ++i) {
      std::string label = std::to_string(i) + ": Fund";
      // Padded labels are "i: Fund" filled out with blanks to 52 characters; the long ones run
      // past 52 and are cut there.
      label += padded ? std::string(52 - label.size(), ' ')
                      : " with a description that fills its whole field";
      labels.push_back(label.substr(0, 52));
    }
    std::vector<PlotSeries> series;
    for (const std::string& label : labels) series.push_back({label, x, y});
    for (const int lines : {25, 50}) {
      const std::string text =
          DrawChartCells(80, lines, *FindGraphicsMode(12), PriceChartSettings(), series).Text();
      for (int i = 1; i <= 15; ++i) {
        // The leading blank keeps " 1:" from matching inside " 11:" to " 15:", so each entry is
        // found by its own number.
        EXPECT_NE(text.find(" " + std::to_string(i) + ":"), std::string::npos)
            << "series " << i << (padded ? " padded" : " long") << ", " << lines << " lines\n"
            << text;
      }
      if (padded) {
        // With padding, the label text itself stays visible for the fifteenth series, not only its
        // number.
        EXPECT_NE(text.find("15: Fund"), std::string::npos) << text;
      }
    }
  }
}

TEST(ChartCells, TitlesAndLabelsShowTheirCodePageCharacters) {
  ChartSettings settings = PriceChartSettings();
  // Bytes above 0x7F in the title and in a label must appear as the Unicode characters the
  // expectations below give.
  settings.mainTitle.text = "Soci\x82t\x82 G\x82n\x82rale \x9c";
  const TwoSeries data;
  std::vector<PlotSeries> series = data.Series();
  series[0].label = "Fonds \x8e";
  const std::string text = DrawChartCells(80, 25, *FindGraphicsMode(12), settings, series).Text();
  EXPECT_NE(text.find("Soci\u00e9t\u00e9 G\u00e9n\u00e9rale \u00a3"), std::string::npos) << text;
  EXPECT_NE(text.find("Fonds \u00c4"), std::string::npos) << text;
}

TEST(ChartCells, TallScreensKeepTheLegendTitleAndTickLabelsApart) {
  const TwoSeries data;
  const auto series = data.Series();
  // The gap in rows between the tick labels, the x title and the legend is 1 on 25 lines and 2 on
  // 50 lines.
  for (const auto& [lines, gap] : {std::pair{25, 1}, std::pair{50, 2}}) {
    const std::vector<std::string> rows =
        Rows(DrawChartCells(80, lines, *FindGraphicsMode(12), PriceChartSettings(), series));
    const auto rowOf = [&rows](const std::string& text) {
      for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].find(text) != std::string::npos) return static_cast<int>(r);
      }
      return -1;
    };
    // rowOf gives the first row holding the text, or -1 if there is none; "1993" appears only as a
    // tick label.
    const int ticks = rowOf("1993"), title = rowOf("Year"), legend = rowOf("GROWTH");
    ASSERT_GE(ticks, 0);
    EXPECT_EQ(title - ticks, gap) << lines << " lines";
    EXPECT_EQ(legend - title, gap) << lines << " lines";
  }
}

TEST(SeriesStyles, FifteenSeriesAreToldApartInEveryColourCount) {
  for (const int colours : {2, 4, 16}) {
    std::set<std::tuple<int, uint16_t, Marker>> seen;
    for (int i = 0; i < 15; ++i) {
      const SeriesStyle s = StyleOfSeries(i, colours);
      // Colour 0 is never used, nor is the grid colour when there are 16 colours, and every colour
      // stays below the count.
      EXPECT_GT(s.colour, 0);
      EXPECT_LT(s.colour, colours);
      EXPECT_NE(s.colour, colours >= 16 ? GridColour(colours) : 0);
      seen.insert({s.colour, s.pattern, s.marker});
    }
    // Colour, pattern and marker together differ for all fifteen series; with 2 colours every
    // colour is 1, so pattern and marker alone must tell the series apart.
    EXPECT_EQ(seen.size(), 15u) << colours << " colours";
  }
}

TEST(HerculesPicture, RowsAreInterleavedInFourBanks) {
  Canvas canvas(*FindGraphicsMode(kHerculesMode));
  canvas.Set(0, 0, 1);
  canvas.Set(9, 1, 1);
  canvas.Set(16, 4, 1);
  canvas.Set(719, 347, 1);
  // Pixel (x, y) goes to bank y % 4, at byte 8192 * bank + 90 * (y / 4) + x / 8, bit 7 - x % 8:
  // (719, 347) is in bank 3, at byte 3 * 8192 + 86 * 90 + 89, bit 0.
  const std::vector<uint8_t> memory = HerculesMemory(canvas);
  ASSERT_EQ(memory.size(), 32768u);
  EXPECT_EQ(memory[0], 0x80);
  EXPECT_EQ(memory[8192 + 1], 0x40);                 // row 1: bank 1, pixel 9 is bit 6 of byte 1
  EXPECT_EQ(memory[90 + 2], 0x80);                   // row 4: bank 0, second row of the bank
  EXPECT_EQ(memory[3 * 8192 + 86 * 90 + 89], 0x01);  // the bottom right pixel
  int lit = 0;
  for (const uint8_t byte : memory) lit += __builtin_popcount(byte);
  // Only the four pixels that were set are lit.
  EXPECT_EQ(lit, 4);
}

TEST(HerculesPrintout, SendsEachBandBottomToTopBetweenTheSpacingCommands) {
  Canvas canvas(*FindGraphicsMode(kHerculesMode));
  canvas.Set(0, 347, 1);  // band 0, first byte of its image
  canvas.Set(9, 346, 1);  // band 1, second byte
  canvas.Set(719, 0, 1);  // band 89, last byte
  const std::vector<uint8_t> memory = HerculesMemory(canvas);

  const std::string reset = HerculesPrintout(memory, kPrintKeyReset);
  // Three bytes come before the bands and two after; each band is 353 bytes: a four-byte command,
  // 348 image bytes and a line feed.
  ASSERT_EQ(reset.size(), 3u + 90u * 353u + 2u);
  EXPECT_EQ(reset.substr(0, 3), std::string("\x1b"
                                            "A\x08",
                                            3));
  EXPECT_EQ(reset.substr(reset.size() - 2), std::string("\x1b@"));
  for (int band = 0; band < 90; ++band) {
    const size_t at = 3 + static_cast<size_t>(band) * 353;
    ASSERT_EQ(reset.substr(at, 4), std::string("\x1bK\x5c\x01", 4)) << "band " << band;
    ASSERT_EQ(reset[at + 352], '\n') << "band " << band;
  }
  // Image byte i of band b holds columns 8b to 8b + 7 of row 347 - i, leftmost in bit 7, so each
  // band runs bottom to top: pixel (9, 346) is band 1, byte 1, bit 6.
  const auto image = [&reset](int band, int i) {
    return static_cast<uint8_t>(
        reset[3 + static_cast<size_t>(band) * 353 + 4 + static_cast<size_t>(i)]);
  };
  EXPECT_EQ(image(0, 0), 0x80);
  EXPECT_EQ(image(1, 1), 0x40);
  EXPECT_EQ(image(89, 347), 0x01);
  int lit = 0;
  for (int band = 0; band < 90; ++band) {
    for (int i = 0; i < 348; ++i) lit += __builtin_popcount(image(band, i));
  }
  EXPECT_EQ(lit, 3);

  const std::string spacing = HerculesPrintout(memory, kPrintKeySpacing);
  // Five bytes before the bands and five after, with the same bands between.
  ASSERT_EQ(spacing.size(), 5u + 90u * 353u + 5u);
  EXPECT_EQ(spacing.substr(0, 5), std::string("\x1b"
                                              "A\x08\x1b"
                                              "2",
                                              5));
  EXPECT_EQ(spacing.substr(spacing.size() - 5), std::string("\x1b"
                                                            "A\x0c\x1b"
                                                            "2",
                                                            5));
  EXPECT_EQ(spacing.substr(5, 90 * 353), reset.substr(3, 90 * 353));
}

using Decoded = DecodedPng;

Decoded DecodePng(const std::vector<uint8_t>& bytes) {
  return charts::DecodePng(bytes.data(), bytes.size());
}

TEST(PngExport, AChartDecodesToItsLineOnTheBackground) {
  // One flat series: automatic scaling puts its value in the middle of the plot.
  const std::vector<float> x{1993.0f, 1996.0f};
  const std::vector<float> y{5.0f, 5.0f};
  const std::vector<PlotSeries> series = {{"FLAT", x, y}};
  ChartSettings settings = PriceChartSettings();
  settings.xAxis.grid = settings.yAxis.grid = false;
  const GraphicsMode mode = *FindGraphicsMode(12);
  const Canvas canvas = DrawChartCanvas(mode, settings, series);
  const Result<std::vector<uint8_t>> png = EncodePng(canvas);
  ASSERT_TRUE(png.ok());
  const Decoded picture = DecodePng(*png);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 480);

  // The line colour is looked up in the canvas palette by the index that StyleOfSeries gives the
  // first series with 16 colours.
  const Rgb lineColour = canvas.palette()[static_cast<size_t>(StyleOfSeries(0, 16).colour)];
  std::vector<int> lineRows;
  for (int yy = 0; yy < picture.height; ++yy) {
    // Column 320 must cross the flat line in exactly one row, and that row must lie between 150
    // and 330.
    if (picture.At(320, yy) == lineColour) lineRows.push_back(yy);
  }
  ASSERT_EQ(lineRows.size(), 1u);
  const int row = lineRows[0];
  EXPECT_GT(row, 150);
  EXPECT_LT(row, 330);
  for (const int xx : {100, 320, 560}) EXPECT_EQ(picture.At(xx, row), lineColour) << xx;
  // The line is one pixel thick: 3 and 20 pixels above and below it, the background shows.
  for (const int dy : {-20, -3, 3, 20}) EXPECT_EQ(picture.At(320, row + dy), PcColour(0)) << dy;
  // The background also shows near the bottom left corner.
  EXPECT_EQ(picture.At(2, 470), PcColour(0));
}

TEST(PngExport, ScalesPixelsAndWritesTheFile) {
  // A 640-wide canvas; the {1, 2} scale doubles only its height, giving 400.
  Canvas canvas(*FindGraphicsMode(2));
  canvas.DrawLine(0, 10, 639, 10, 1);
  const Result<std::vector<uint8_t>> png = EncodePng(canvas, {1, 2});
  ASSERT_TRUE(png.ok());
  const Decoded picture = DecodePng(*png);
  ASSERT_EQ(picture.height, 400);
  // The line at y = 10 becomes rows 20 and 21, while rows 19 and 22 keep the background.
  EXPECT_EQ(picture.At(5, 20), PcColour(15));
  EXPECT_EQ(picture.At(5, 21), PcColour(15));
  EXPECT_EQ(picture.At(5, 22), PcColour(0));
  EXPECT_EQ(picture.At(5, 19), PcColour(0));

  ::kestra::testing::TempDir dir;
  platform::LocalFiles files{dir.path()};
  // WritePng stores exactly the bytes EncodePng gives with the same scale.
  ASSERT_TRUE(WritePng(files, "chart.png", canvas, {1, 2}).ok());
  std::ifstream in(dir.path() + "/chart.png", std::ios::binary);
  const std::vector<uint8_t> written{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(written, *png);
}

}  // namespace
}  // namespace kestra::charts
