// Rules files: the settings read, every wrong one refused with its line, and the manual's two
// worked examples read as the manual says.
#include "ingest/import_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "ingest/csv_fields.h"
#include "ingest/csv_reading.h"

namespace kestra::ingest {
namespace {

std::vector<std::string> DataLines(const std::string& name) {
  std::ifstream in(std::string(std::getenv("KESTRA_TEST_DATA")) + "/ingest/" + name,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_FALSE(bytes.str().empty()) << name;
  return SplitLines(bytes.str());
}

ImportRules RulesOf(const std::vector<std::string>& lines) {
  auto read = ReadRules(lines);
  if (const auto* error = std::get_if<RulesError>(&read)) {
    ADD_FAILURE() << "line " << error->line << ": " << error->reason;
    return {};
  }
  return std::get<ImportRules>(read);
}

std::vector<std::string> Rows(const CsvReading& reading) {
  std::vector<std::string> rows;
  for (const StagedGroup& group : reading.staging.groups) {
    for (const StagedRecord& staged : group.records) rows.push_back(RecordCsvFields(staged.record));
  }
  return rows;
}

TEST(ImportRules, WrongSettingsAreRefusedWithTheirLine) {
  const std::string base = "date = 1\ndate format = YYYY-MM-DD\namount = 2\n";
  struct Case {
    std::string text;
    int64_t line;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"date = 1\nnonsense\n", 2, "there is no = in it (a setting is KEY = VALUE)"},
      {"# fine\ncolour = red\n", 2, "there is no setting colour"},
      {"skip = x\n", 1, "skip = x is not a number of lines"},
      {"separator = ab\n", 1, "separator = ab is not one character or tab"},
      {"separator = \"\n", 1, "a quote cannot be the separator"},
      {"decimal = ;\n", 1, "decimal = ; is not . or ,"},
      {"date format = DD/MM\n", 1,
       "date format = DD/MM is not a format of YYYY or YY, MM or MMM, and DD once each"},
      {"kind Buy = bought\n", 1,
       "kind BUY = bought: the kinds are purchase, charge, reinvestment, sale, dividend, price, "
       "split, fee and skip"},
      {"amount =\n", 1, "AMOUNT has no value"},
      {"amount = 2\n", 0, "it names no date column (date = COLUMN)"},
      {"date = 1\namount = 2\n", 0, "it gives no date format (date format = ...)"},
      {"date = 1\ndate format = YYYY-MM-DD\n", 0,
       "it names none of the amount, price and shares columns"},
      {base + "action = 3\n", 0,
       "it names an action column but maps no word to a kind (kind WORD = ...)"},
      {base + "kind Buy = purchase\n", 0,
       "it maps words to kinds but names no action column (action = COLUMN)"},
  };
  for (const Case& c : cases) {
    auto read = ReadRules(SplitLines(c.text));
    const auto* error = std::get_if<RulesError>(&read);
    ASSERT_NE(error, nullptr) << c.text;
    EXPECT_EQ(error->line, c.line) << c.text;
    EXPECT_EQ(error->reason, c.reason) << c.text;
  }
  const ImportRules tabbed = RulesOf(SplitLines(base + "SEPARATOR = tab\nSkip = 0\n"));
  EXPECT_EQ(tabbed.separator, '\t');
  EXPECT_EQ(tabbed.skip, 0);
}

TEST(ImportRules, TheBrokerExampleTypesEachKindFromItsActionWord) {
  const ImportRules rules = RulesOf(DataLines("broker.rules"));
  const CsvReading reading = ReadCsv(DataLines("broker.csv"), {std::string("xyz"), &rules});
  ASSERT_EQ(reading.refusal, "");
  EXPECT_TRUE(reading.staging.unusable.empty());
  EXPECT_EQ(reading.staging.passedOver, 1);
  // The split's price follows from the holding when it is stored.
  EXPECT_EQ(Rows(reading), (std::vector<std::string>{
                               "2024-01-16,\"Purchase\",1250,12.5,0,purchase",
                               "2024-02-15,\"Dividend\",-18.4,0,0,dividend",
                               "2024-03-15,\"Reinvest\",0,12.8,1.5,reinvestment",
                               "2024-04-02,\"Charge\",25,0,0,charge",
                               "2024-05-01,\"Split\",0,0,203,split",
                               "2024-06-03,\"Sale\",-355,7.1,50,sale",
                           }));
}

TEST(ImportRules, TheSpreadsheetExampleKeepsItsSignsAndDecimalCommas) {
  const ImportRules rules = RulesOf(DataLines("fonds.rules"));
  const CsvReading reading = ReadCsv(DataLines("fonds.csv"), {std::string("fonds"), &rules});
  ASSERT_EQ(reading.refusal, "");
  EXPECT_EQ(Rows(reading), (std::vector<std::string>{
                               "2024-01-15,\"Kauf\",1000,25,0,purchase",
                               "2024-02-15,\"Ertrag\",-12.5,0,0,dividend",
                               "2024-03-01,\"Kurs\",0,26.1,0,price",
                               "2024-03-04,\"Gebuehr\",0,0,-0.125,fee",
                           }));
}

TEST(ImportRules, LinesTheRulesCannotUseAreToldAndTheHeadingMustHoldNamedColumns) {
  const ImportRules rules = RulesOf(DataLines("broker.rules"));
  const CsvReading reading = ReadCsv(
      {"Date,Action,Symbol,Quantity,Price,Amount", "01/16/2024,Buy,XYZ,100,,",
       "01/17/2024,Gift,XYZ,1,1,1", "01/18/2024,Sell,XYZ,1,abc,1", "1/19/2024,Buy,XYZ,10,2,",
       "01/20/2024,Stock Split,XYZ,,,", "01/32/2024,Buy,XYZ,1,1,1"},
      {std::string("xyz"), &rules});
  std::vector<std::string> reasons;
  for (const Unusable& u : reading.staging.unusable) {
    reasons.push_back(std::to_string(u.line) + " " + u.reason);
  }
  EXPECT_EQ(reasons,
            (std::vector<std::string>{"2 a purchase needs an amount and a price",
                                      "3 the action \"GIFT\" is not one the rules name",
                                      "4 the price \"abc\" is not a number",
                                      "6 a split needs the shares held after it",
                                      "7 the date \"01/32/2024\" is not a date mm/dd/yyyy"}));
  // An amount left out of a purchase is its price times its shares.
  EXPECT_EQ(Rows(reading), (std::vector<std::string>{"2024-01-19,\"Purchase\",20,2,0,purchase"}));

  const CsvReading headless = ReadCsv({"Day,What", "01/16/2024,Buy"}, {std::string("x"), &rules});
  EXPECT_EQ(headless.refusal,
            "the rules name the column DATE, which its heading line (line 1) does not have");
}

}  // namespace
}  // namespace kestra::ingest
