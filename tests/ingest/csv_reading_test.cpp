// The CSV readers on their own: fields and quotes, date formats, the kinds a record's fields
// make, and the three layouts turned into staged records.
#include "ingest/csv_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ingest/csv_fields.h"
#include "ingest/date_format.h"
#include "ingest/staged.h"

namespace kestra::ingest {
namespace {

TEST(CsvFields, QuotesSeparatorsAndUnclosedFields) {
  struct Case {
    std::string line;
    char separator;
    std::optional<std::vector<std::string>> fields;
  };
  const std::vector<Case> cases = {
      {"a,b,,c", ',', std::vector<std::string>{"a", "b", "", "c"}},
      {" a , \"b, c\" ,\"say \"\"hi\"\"\"", ',',
       std::vector<std::string>{"a", "b, c", "say \"hi\""}},
      {"\"-$1,250.00\"", ',', std::vector<std::string>{"-$1,250.00"}},
      {"1;2,5;x", ';', std::vector<std::string>{"1", "2,5", "x"}},
      {"a\tb c", '\t', std::vector<std::string>{"a", "b c"}},
      {"", ',', std::vector<std::string>{""}},
      {"a,\"b", ',', std::nullopt},
      {"\"a\"\"", ',', std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCsvLine(c.line, c.separator), c.fields) << c.line;
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(DateFormats, ReadWhatTheyDescribeAndNothingElse) {
  struct Case {
    std::string pattern;
    std::string text;
    std::optional<int32_t> date;
  };
  const std::vector<Case> cases = {
      {"MM/DD/YYYY", "01/16/2024", 20240116},     {"MM/DD/YYYY", "1/6/2024", 20240106},
      {"DD.MM.YYYY", "29.02.2024", 20240229},     {"DD.MM.YYYY", "29.02.2023", std::nullopt},
      {"YYYYMMDD", "20231231", 20231231},         {"YYYY-MM-DD", "2024-13-01", std::nullopt},
      {"DD-MMM-YY", "05-mar-24", 20240305},       {"DD-MMM-YY", "05-Mar-69", 19690305},
      {"MM/DD/YY", "12/31/68", 20681231},         {"YYYY-MM-DD", "2024-01-01 10:00", std::nullopt},
      {"YYYY-MM-DD", "1200-01-01", std::nullopt}, {"DD-MMM-YYYY", "01-Foo-2024", std::nullopt},
      {"MM/DD/YYYY", "", std::nullopt},           {"dd.mm.yyyy", "29.02.2024", 20240229},
  };
  for (const Case& c : cases) {
    const std::optional<DateFormat> format = DateFormat::Of(c.pattern);
    ASSERT_TRUE(format) << c.pattern;
    EXPECT_EQ(format->Read(c.text), c.date) << c.pattern << " " << c.text;
  }
  for (const char* wrong : {"MM/DD", "YYY-MM-DD", "YYYY-MM-DD-DD", "MMMM YYYY DD", ""}) {
    EXPECT_FALSE(DateFormat::Of(wrong)) << wrong;
  }
}

TEST(Kinds, FollowFromTheFieldsAsTheListingReadsThem) {
  struct Case {
    std::string description;
    double amount, price, shares;
    Kind kind;
  };
  const std::vector<Case> cases = {
      {"Purchase", 1000, 25, 0, Kind::kPurchase},
      {"Reinvest", 0, 26.1, 12.345, Kind::kReinvestment},
      {"2:1 split", 0, 23.8, 912.296, Kind::kSplit},
      {"Sale", -3606, 24.04, 150, Kind::kSale},
      {"Dividend", -105.5, 0, 0, Kind::kDividend},
      {"Acct fee", 25, 0, 0, Kind::kCharge},
      {"Price", 0, 33.8, 0, Kind::kPrice},
      {"Mgmt fee", 0, 0, -2.127, Kind::kFee},
      {"Odd", -5, 0, 3, Kind::kOther},
      {"Nothing", 0, 0, 0, Kind::kOther},
      {"SPLIT", 10, 5, 0, Kind::kSplit},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindOf(c.description, c.amount, c.price, c.shares), c.kind) << c.description;
    EXPECT_EQ(KindOfWord(KindWord(c.kind)), c.kind);
  }
}

std::vector<std::string> Rows(const StagedGroup& group) {
  std::vector<std::string> rows;
  for (const StagedRecord& staged : group.records) rows.push_back(RecordCsvFields(staged.record));
  return rows;
}

TEST(CsvLayouts, ThePriceHistoryGivesEachCloseAsAPriceUpdate) {
  const std::vector<std::string> lines = {
      std::string("\xEF\xBB\xBF") + "Date,Open,High,Low,Close,Adj Close,Volume",
      "2024-01-02,1,2,0.5,33.5,33.4,100",
      "2024-01-03,null,null,null,null,null,null",
      "",
      "2024-01-04,1,2,0.5,34.25,34.25,100",
      "2024-02-30,1,2,0.5,34.25,34.25,100",
      "2024-01-05,1,2"};
  const CsvReading needs = ReadCsv(lines, {});
  EXPECT_TRUE(needs.needsInto);
  const CsvReading reading = ReadCsv(lines, {std::string("fund"), nullptr});
  ASSERT_EQ(reading.refusal, "");
  EXPECT_EQ(reading.layout, CsvLayout::kPriceHistory);
  ASSERT_EQ(reading.staging.groups.size(), 1u);
  EXPECT_EQ(Rows(reading.staging.groups[0]),
            (std::vector<std::string>{"2024-01-02,\"Price\",0,33.5,0,price",
                                      "2024-01-04,\"Price\",0,34.25,0,price"}));
  EXPECT_EQ(reading.staging.groups[0].unusable, 3);
  ASSERT_EQ(reading.staging.unusable.size(), 3u);
  EXPECT_EQ(reading.staging.unusable[0].line, 3);
  EXPECT_EQ(reading.staging.unusable[0].reason, "the close \"null\" is not a price above 0");
  EXPECT_EQ(reading.staging.unusable[1].line, 6);
  EXPECT_EQ(reading.staging.unusable[2].reason, "it has 3 fields, not 7");
}

TEST(CsvLayouts, KestrasOwnExportIsTakenExactlyAndItsKindChecked) {
  const std::vector<std::string> lines = {
      kExportHeading,
      "FUND,2024-01-15,\"Purchase\",1000,25,0,purchase",
      "FUND,2024-01-15,\"say \"\"x\"\"\",0.1,0.30000000000000004,0,purchase",
      "BONDS,2021-03-01,\"2:1 split\",0,23.8,912.296,split",
      "FUND,2024-02-01,\"Dividend\",-105.5,0,0,sale",
      "FUND,2024-02-02,\"Much too long\",0,1,0,price",
      "FUND,2024-02-03,\"Price\",0,1e400,0,price",
      "FUND,2024-02-04,\"Price\",0,nan,0,price"};
  const CsvReading all = ReadCsv(lines, {});
  ASSERT_EQ(all.refusal, "");
  ASSERT_EQ(all.staging.groups.size(), 2u);
  EXPECT_EQ(Rows(all.staging.groups[0]),
            (std::vector<std::string>{
                "2024-01-15,\"Purchase\",1000,25,0,purchase",
                "2024-01-15,\"say \"\"x\"\"\",0.1,0.30000000000000004,0,purchase"}));
  EXPECT_EQ(all.staging.groups[0].records[1].record.price, 0.1 + 0.2);
  EXPECT_EQ(all.staging.groups[1].key, "BONDS");
  std::vector<std::string> reasons;
  for (const Unusable& u : all.staging.unusable)
    reasons.push_back(std::to_string(u.line) + " " + u.reason);
  EXPECT_EQ(reasons,
            (std::vector<std::string>{
                "5 it says \"sale\" but its fields make a dividend",
                "6 the description \"Much too long\" is longer than 9 characters",
                "7 the price \"1e400\" is not a number", "8 the price \"nan\" is not a number"}));

  const CsvReading bonds = ReadCsv(lines, {std::string("bonds"), nullptr});
  ASSERT_EQ(bonds.staging.groups.size(), 1u);
  EXPECT_EQ(bonds.staging.groups[0].records.size(), 1u);
  EXPECT_EQ(bonds.otherInvestments, 6);
}

TEST(CsvLayouts, AnUnknownHeadingOrAControlCharacterRefusesTheWholeFile) {
  EXPECT_NE(ReadCsv({"Date,Amount", "2024-01-01,5"}, {std::string("f"), nullptr}).refusal, "");
  EXPECT_NE(ReadCsv({}, {std::string("f"), nullptr}).refusal, "");
  const CsvReading binary = ReadCsv(
      {kExportHeading, "FUND,2024-01-15,\"Purchase\",1000,25,0,purchase", std::string("FU\0D", 4)},
      {});
  EXPECT_EQ(binary.refusal, "line 3 holds a control character (0): it is no CSV text");
  EXPECT_TRUE(binary.staging.groups.empty());
}

}  // namespace
}  // namespace kestra::ingest
