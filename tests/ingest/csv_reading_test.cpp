// The CSV readers on their own: fields and quotes, date formats, the kinds a record's fields
// make, and the three layouts turned into staged records.
#include "ingest/csv_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ingest/csv_fields.h"
#include "ingest/date_format.h"
#include "ingest/import_rules.h"
#include "ingest/staged.h"

namespace kestra::ingest {
namespace {

// Spaces around both plain and quoted fields are trimmed, a doubled quote inside quotes becomes
// one, and a separator inside quotes is kept. An empty line gives one empty field. An unclosed
// quote gives nullopt, as in "a"" where the doubled quote leaves the field open.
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
  // CRLF, LF and CR all end a line. An inner empty line is kept, but a final line break adds no
  // empty line.
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
}

// The cases show one-digit days and months are read, and each date is checked against the calendar
// (29.02.2023 fails, as does month 13 or the year 1200). A two-digit 69 reads as 1969 and 68 as
// 2068. Month names and patterns ignore letter case. A time may follow only in strict forms: a
// two-digit hour from 00 to 23, an offset of a sign and two or four digits, or Z. Zone names and a
// trailing space are refused.
TEST(DateFormats, ReadWhatTheyDescribeAndNothingElse) {
  struct Case {
    std::string pattern;
    std::string text;
    std::optional<int32_t> date;
  };
  const std::vector<Case> cases = {
      {"MM/DD/YYYY", "01/16/2024", 20240116},
      {"MM/DD/YYYY", "1/6/2024", 20240106},
      {"DD.MM.YYYY", "29.02.2024", 20240229},
      {"DD.MM.YYYY", "29.02.2023", std::nullopt},
      {"YYYYMMDD", "20231231", 20231231},
      {"YYYY-MM-DD", "2024-13-01", std::nullopt},
      {"DD-MMM-YY", "05-mar-24", 20240305},
      {"DD-MMM-YY", "05-Mar-69", 19690305},
      {"MM/DD/YY", "12/31/68", 20681231},
      {"YYYY-MM-DD", "2024-01-01 10:00", 20240101},
      {"YYYY-MM-DD", "1200-01-01", std::nullopt},
      {"DD-MMM-YYYY", "01-Foo-2024", std::nullopt},
      {"MM/DD/YYYY", "", std::nullopt},
      {"dd.mm.yyyy", "29.02.2024", 20240229},
      // A time and its zone follow the date the file states; they never move it to another day.
      {"YYYY-MM-DD", "2023-01-03 00:00:00+00:00", 20230103},
      {"YYYY-MM-DD", "2024-03-15 21:30:00-04:00", 20240315},
      {"YYYY-MM-DD", "2024-03-15T23:59:59.123Z", 20240315},
      {"MM/DD/YYYY", "03/15/2024 09:30 -0500", 20240315},
      {"DD.MM.YYYY", "15.03.2024 09:30:00,5 +01", 20240315},
      {"YYYY-MM-DD", "2024-03-15 24:00", std::nullopt},
      {"YYYY-MM-DD", "2024-03-15 9:30", std::nullopt},
      {"YYYY-MM-DD", "2024-03-15 09:30+5", std::nullopt},
      {"YYYY-MM-DD", "2024-03-15 09:30:00 EST", std::nullopt},
      {"YYYY-MM-DD", "2024-03-15 ", std::nullopt},
  };
  // ASSERT, because Read cannot be called on a pattern that failed to parse.
  for (const Case& c : cases) {
    const std::optional<DateFormat> format = DateFormat::Of(c.pattern);
    ASSERT_TRUE(format) << c.pattern;
    EXPECT_EQ(format->Read(c.text), c.date) << c.pattern << " " << c.text;
  }
  // Refused patterns: no year, three Ys, a repeated field, four Ms, and the empty pattern.
  for (const char* wrong : {"MM/DD", "YYY-MM-DD", "YYYY-MM-DD-DD", "MMMM YYYY DD", ""}) {
    EXPECT_FALSE(DateFormat::Of(wrong)) << wrong;
  }
}

// Each kind comes from the fields, as in the export test, and KindOfWord(KindWord(k)) must give k
// back for every kind listed.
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

// Each staged record in its CSV field form, without the investment name.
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
  // With no investment named, the price history cannot be placed and asks for one through
  // needsInto.
  const CsvReading needs = ReadCsv(lines, {});
  EXPECT_TRUE(needs.needsInto);
  const CsvReading reading = ReadCsv(lines, {std::string("fund"), nullptr});
  ASSERT_EQ(reading.refusal, "");
  EXPECT_EQ(reading.layout, CsvLayout::kPriceHistory);
  ASSERT_EQ(reading.staging.groups.size(), 1u);
  EXPECT_EQ(Rows(reading.staging.groups[0]),
            (std::vector<std::string>{"2024-01-02,\"Price\",0,33.5,0,price",
                                      "2024-01-04,\"Price\",0,34.25,0,price"}));
  // The group's unusable count and the file's list of unusable lines agree at three.
  EXPECT_EQ(reading.staging.groups[0].unusable, 3);
  ASSERT_EQ(reading.staging.unusable.size(), 3u);
  EXPECT_EQ(reading.staging.unusable[0].line, 3);
  EXPECT_EQ(reading.staging.unusable[0].reason, "the close \"null\" is not a price above 0");
  EXPECT_EQ(reading.staging.unusable[1].line, 6);
  EXPECT_EQ(reading.staging.unusable[2].reason, "it has 3 fields, not 7");
}

// Each line's first field picks its group, and groups keep the order they first appear in (FUND,
// then BONDS). The text 0.30000000000000004 reads back exactly to 0.1 + 0.2. A kind word that
// disagrees with what the fields make is refused, as are an overlong description, an overflowing
// price and NaN.
TEST(CsvLayouts, KestrasOwnExportIsTakenExactlyAndItsKindChecked) {
  const std::vector<std::string> lines = {
      kExportHeading,
      "FUND,2024-01-15,\"Purchase\",1000,25,0,purchase",
      "FUND,2024-01-15,\"say \"\"x\"\"\",0.1,0.30000000000000004,0,purchase",
      "BONDS,2021-03-01,\"2:1 split\",0,23.8,912.296,split",
      "FUND,2024-02-01,\"Dividend\",-105.5,0,0,sale",
      "FUND,2024-02-02,\"Much too long\",0,1,0,price",
      "FUND,2024-02-03,\"Price\",0,1e400,0,price",
      "FUND,2024-02-04,\"Price\",0,nan,0,price",
      "FUND,2024-02-05,\"Odd\",0,0,5,price"};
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
  EXPECT_EQ(reasons, (std::vector<std::string>{
                         "5 it says \"sale\" but its fields make a dividend",
                         "6 the description \"Much too long\" is longer than 9 characters",
                         "7 the price \"1e400\" is beyond the numbers kestra can store",
                         "8 the price \"nan\" is not a finite number",
                         "9 it says \"price\" but its fields fit no kind"}));

  // Naming "bonds" in lower case still matches BONDS, which keeps its one record. The seven FUND
  // lines, the unusable ones included, are counted as other investments.
  const CsvReading bonds = ReadCsv(lines, {std::string("bonds"), nullptr});
  ASSERT_EQ(bonds.staging.groups.size(), 1u);
  EXPECT_EQ(bonds.staging.groups[0].records.size(), 1u);
  EXPECT_EQ(bonds.otherInvestments, 7);
}

// The description each line of a file stores, and the characters that had no form.
struct Stored {
  std::vector<std::string> descriptions;
  int64_t unconverted = 0;
  bool operator==(const Stored&) const = default;
};

// Collects the staged descriptions group by group, then each unusable reason prefixed with
// "unusable: ", together with the count of characters that had no form.
Stored StoredText(const CsvReading& reading) {
  Stored stored{{}, reading.staging.unconverted};
  for (const StagedGroup& group : reading.staging.groups) {
    for (const StagedRecord& staged : group.records) {
      stored.descriptions.push_back(staged.record.description);
    }
  }
  for (const Unusable& unusable : reading.staging.unusable) {
    stored.descriptions.push_back("unusable: " + unusable.reason);
  }
  return stored;
}

// UTF-8 is turned into code page 437 bytes, and the euro, which has no form there, becomes "?" and
// is counted. Bytes that are not valid UTF-8 are kept as code page 437. "été 2024/25" is eleven
// characters, so it is refused, and the reason quotes the text as the file had it.
TEST(CsvText, IsConvertedFromTheFilesEncodingToCodePage437AndCutAtACharacter) {
  const std::string heading = kExportHeading;
  const auto exported = [&heading](std::vector<std::string> descriptions) {
    std::vector<std::string> lines = {heading};
    for (const std::string& d : descriptions)
      lines.push_back("FUND,2024-01-15," + d + ",0,1,0,price");
    return lines;
  };
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    Stored stored;
  };
  const std::vector<Case> exports = {
      {"UTF-8, as the export writes it",
       exported({"\"M\xC3\xBCller\"", "\"Stra\xC3\x9F\x65\"", "\"\xE2\x82\xACuro\""}),
       {{"M\x81ller", "Stra\xE1\x65", "?uro"}, 1}},
      // Nine characters in ten bytes fit the nine the record holds.
      {"UTF-8 after a byte-order mark",
       [&] {
         // The mark goes in front of the heading line, the file's first bytes.
         auto lines = exported({"Geb\xC3\xBChren1"});
         lines[0] = "\xEF\xBB\xBF" + lines[0];
         return lines;
       }(),
       {{"Geb\x81hren1"}, 0}},
      {"code page 437, as earlier exports wrote it",
       exported({"M\x81ller", "Stra\xE1\x65", "\xB3 box"}),
       {{"M\x81ller", "Stra\xE1\x65", "\xB3 box"}, 0}},
      {"too long once converted",
       exported({"\"\xC3\xA9t\xC3\xA9 2024/25\""}),
       {{"unusable: the description \"\xC3\xA9t\xC3\xA9 2024/25\" is longer than 9 characters"},
        0}},
  };
  for (const Case& c : exports) EXPECT_EQ(StoredText(ReadCsv(c.lines, {})), c.stored) << c.what;

  // The rules name the columns by number, the date pattern and the action column, and map two
  // action words to kinds, one of them written in UTF-8.
  const std::string rules =
      "date = 1\ndate format = yyyy-mm-dd\ndescription = 2\namount = 3\naction = 4\n"
      "kind D\xC3\xA9p\xC3\xB4t = charge\nkind Frais = charge\n";
  // Adds a heading line to the rows and reads them into "fund" with the parsed rules.
  const auto byRules = [](const std::string& rulesText, std::vector<std::string> lines) {
    const auto read = ReadRules(SplitLines(rulesText));
    EXPECT_TRUE(read.ok());
    const ImportRules parsed = *read;
    lines.insert(lines.begin(), "Date,Text,Amount,Action");
    return StoredText(ReadCsv(lines, {std::string("fund"), &parsed}));
  };
  // Windows-1252: the rules' UTF-8 action word matches the file's; a character without a form
  // beyond the nine stored is not counted.
  EXPECT_EQ(
      byRules(rules, {"2024-01-15,Geb\xFChren \x80,5,Frais", "2024-01-16,\x80 Geb\xFChr,5,Frais",
                      "2024-01-17,Caf\xE9 au lait,100,D\xE9p\xF4t"}),
      (Stored{{"Geb\x81hren ", "? Geb\x81hr", "Caf\x82 au l"}, 1}));
  // UTF-8 cut after nine characters, never inside one.
  EXPECT_EQ(byRules(rules, {"2024-01-15,Gro\xC3\x9Fh\xC3\xA4ndler,5,Frais"}),
            (Stored{{"Gro\xE1h\x84ndl"}, 0}));
  // The encoding the rules name: in ISO 8859-1, 0x80 is a control character with no form.
  EXPECT_EQ(byRules(rules + "encoding = ISO-8859-1\n", {"2024-01-15,\x80 caf\xE9,5,Frais"}),
            (Stored{{"? caf\x82"}, 1}));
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
