// The series reading on its own, linked without the screen: the checks of a name before
// reading, the reading's refusal, and the file table a caller passes left as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/chart_series.h"
#include "platform/file_services.h"
#include "records/file_table.h"
#include "support/temp_dir.h"

namespace kestra::engine {
namespace {

constexpr int kTextSlot = 5;  // the file table's slot for short-lived text files

// A listing as List saves it, cut to its heading lines and two rows.
constexpr const char* kListing =
    "\"12-31-1995  QUILLFUND 5.92  09:05:07\"\r\n"
    "\"File:\",\"FUND    \",\" Desc: \",\"Fund\"\r\n"
    "\r\n"
    "\"    Date\",\"Mask:\",0,99999999,\"   Shares\",\"   Share\",\"\",\"  Return\",\"on Invest\","
    "\"ment\"\r\n"
    "\"    Date\",\"Desc\",\"  Amount\",\"   Price\",\"This Tran\",\" Balance\",\"   Value\","
    "\"  Period\",\"   Cumul\",\" Avg Ann\"\r\n"
    "\r\n"
    " 10395,\"PURCHASE \",   +1000.00,     +10.00,    +100.000,    +100.000,   "
    "+1000.00,\"\",\"\",\"\"\r\n"
    " 60195,\"PRICE    \",      +0.00,     +12.00,      +0.000,    +100.000,   "
    "+1200.00,\"\",\"\",\"\"\r\n";

class SeriesReadingTest : public ::testing::Test {
 protected:
  SeriesReadingTest() {
    dir.Write("fund.csv", kListing);
    dir.Write("fund.dat", kListing);
    dir.Write("quotes.txt", "GROWTH,010395,10.00\r\n");
    dir.Write("empty.csv", "");
    std::filesystem::create_directory(dir / "folder");
  }

  ::kestra::testing::TempDir dir;
  platform::LocalFiles files{dir.path()};
};

TEST_F(SeriesReadingTest, ANameIsCheckedForItsEndingItsFileAndWhatTheFileHolds) {
  struct Case {
    std::string name;
    std::optional<SeriesProblem> any;      // any readable file
    std::optional<SeriesProblem> listing;  // a saved listing only
  };
  const Case cases[] = {
      {"fund.csv", std::nullopt, std::nullopt},
      {"FUND.CSV", std::nullopt, std::nullopt},  // names are found ignoring case
      {"fund.dat", SeriesProblem::kIllegalName, SeriesProblem::kIllegalName},
      {"missing.Dat", SeriesProblem::kIllegalName, SeriesProblem::kIllegalName},
      {"missing.csv", SeriesProblem::kCannotAccess, SeriesProblem::kCannotAccess},
      {"folder", SeriesProblem::kCannotAccess, SeriesProblem::kCannotAccess},
      {"", SeriesProblem::kCannotAccess, SeriesProblem::kCannotAccess},
      {"LPT1", SeriesProblem::kCannotAccess, SeriesProblem::kCannotAccess},
      {"quotes.txt", std::nullopt, SeriesProblem::kNotASavedListing},
      {"empty.csv", std::nullopt, SeriesProblem::kNotASavedListing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.name + "\"");
    for (const bool savedListingOnly : {false, true}) {
      const std::optional<SeriesProblem> expected = savedListingOnly ? c.listing : c.any;
      const Result<void, SeriesRefusal> checked = CheckListing(files, c.name, savedListingOnly);
      ASSERT_EQ(!checked.ok(), expected.has_value()) << savedListingOnly;
      if (!checked) {
        EXPECT_EQ(checked.failure().problem, *expected) << savedListingOnly;
        EXPECT_EQ(checked.failure().name, c.name);
      }
    }
  }
  EXPECT_FALSE(dir.Has("LPT1.PRN"));  // checking the printer's name prints nothing
}

TEST_F(SeriesReadingTest, NamesThatGiveNoSeriesAreRefusedAsAWhole) {
  const SeriesChoices price;
  for (const std::vector<std::string>& names :
       {std::vector<std::string>{}, {"", ""}, {"missing.csv", "folder"}}) {
    const ChartSeriesResult read = ReadChartSeries(files, names, price);
    ASSERT_FALSE(read.ok()) << names.size();
    EXPECT_EQ(read.failure().problem, SeriesProblem::kNoSeries);
    EXPECT_EQ(read.failure().name, "");
  }
  // One file that can be read is enough, even without a point.
  const ChartSeriesResult read =
      ReadChartSeries(files, std::vector<std::string>{"missing.csv", "empty.csv"}, price);
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read->series.size(), 1u);
  EXPECT_TRUE(read->series[0].x.empty());
}

TEST_F(SeriesReadingTest, TheChoicesPickTheColumnAndTheFileTableKeepsItsFiles) {
  struct Case {
    SeriesChoices choices;
    std::vector<float> y;
  };
  const Case cases[] = {
      {{kSharePrice, false, false}, {10, 12}},
      {{kShares, false, true}, {100}},
      {{kBalance, true, false}, {0, 20}},
  };
  // A caller's table with a sequential file of its own open: the reading leaves it open.
  records::FileTable table(files);
  table.OpenRecordFile(kTextSlot, "quotes.txt", "I", "R", "", records::kSequentialBufferSize);
  ASSERT_TRUE(table.IsOpen(kTextSlot));
  const std::vector<std::string> names = {"fund.csv"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choices.element);
    const ChartSeriesResult read = ReadChartSeries(files, names, c.choices);
    ASSERT_TRUE(read.ok());
    const ChartData& data = *read;
    EXPECT_EQ(data.title, "12-31-1995  QUILLFUND 5.92  09:05:07");
    ASSERT_EQ(data.series.size(), 1u);
    EXPECT_EQ(data.series[0].label, "Fund");
    EXPECT_EQ(data.series[0].y, c.y);
    const ChartData throughTable = ReadChartSeries(table, names, c.choices.element,
                                                   c.choices.percentChange, c.choices.changesOnly);
    EXPECT_EQ(throughTable.series[0].x, data.series[0].x);
    EXPECT_EQ(throughTable.series[0].y, data.series[0].y);
  }
  const auto line = table.ReadLine(kTextSlot);
  ASSERT_TRUE(line.ok());
  EXPECT_EQ(line->value_or(""), "GROWTH,010395,10.00");
}

}  // namespace
}  // namespace kestra::engine
