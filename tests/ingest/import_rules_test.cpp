// Rules files: the settings read, every wrong one refused with its line, and the manual's two
// worked examples read as the manual says.
#include "ingest/import_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ingest/csv_fields.h"
#include "ingest/csv_reading.h"

namespace kestra::ingest {
namespace {

// Reads a whole data file from the ingest folder under the directory named by the KESTRA_TEST_DATA
// environment variable, which must be set, and splits it with SplitLines. Binary mode hands the
// file's own line endings to SplitLines unchanged.
std::vector<std::string> DataLines(const std::string& name) {
  std::ifstream in(std::string(std::getenv("KESTRA_TEST_DATA")) + "/ingest/" + name,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // An empty or unreadable file is a non-fatal failure naming the file, so the test goes on and
  // its later checks report what the empty reading gives.
  EXPECT_FALSE(bytes.str().empty()) << name;
  return SplitLines(bytes.str());
}

// Unwraps a ReadRules result. A refusal becomes a non-fatal failure stating its line and reason,
// and default ImportRules are returned so the calling test keeps running.
ImportRules RulesOf(const std::vector<std::string>& lines) {
  auto read = ReadRules(lines);
  if (!read) {
    ADD_FAILURE() << "line " << read.failure().line << ": " << read.failure().reason;
    return {};
  }
  return *read;
}

// Flattens the staged records of every group, in group order and then record order, into their
// RecordCsvFields text, so a whole reading can be compared as one list of strings.
std::vector<std::string> Rows(const CsvReading& reading) {
  std::vector<std::string> rows;
  for (const StagedGroup& group : reading.staging.groups) {
    for (const StagedRecord& staged : group.records) rows.push_back(RecordCsvFields(staged.record));
  }
  return rows;
}

TEST(ImportRules, WrongSettingsAreRefusedWithTheirLine) {
  // The smallest accepted rules: a date column, its format and an amount column. Cases built on it
  // reach the checks that run only once these required settings are present.
  const std::string base = "date = 1\ndate format = YYYY-MM-DD\namount = 2\n";
  struct Case {
    std::string text;
    int64_t line;
    std::string reason;
  };
  // Keys are compared without regard to case and are upper-cased in reasons (kind Buy is told as
  // BUY, amount as AMOUNT). A line starting with # is passed over. A kind line with a pattern
  // needs an action column just as an exact word does.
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
      {base + "kind Buy * = purchase\n", 0,
       "it maps words to kinds but names no action column (action = COLUMN)"},
      {"skip unknown = maybe\n", 1, "skip unknown = maybe is not yes or no"},
      {"encoding = EBCDIC\n", 1,
       "encoding = EBCDIC is not one kestra reads (UTF-8, ISO-8859-1, Windows-1252, CP437)"},
      {"separator = \xC2\xA7\n", 1, "separator = \x15 is not a plain ASCII character"},
  };
  // Every case must be refused; its line and reason are then compared exactly, with the rules text
  // printed on a mismatch.
  for (const Case& c : cases) {
    auto read = ReadRules(SplitLines(c.text));
    ASSERT_FALSE(read.ok()) << c.text;
    EXPECT_EQ(read.failure().line, c.line) << c.text;
    EXPECT_EQ(read.failure().reason, c.reason) << c.text;
  }
  // Mixed-case keys are accepted, the word tab stands for the tab character, and a skip of 0 lines
  // is a valid count.
  const ImportRules tabbed = RulesOf(SplitLines(base + "SEPARATOR = tab\nSkip = 0\n"));
  EXPECT_EQ(tabbed.separator, '\t');
  EXPECT_EQ(tabbed.skip, 0);
}

// A * in a pattern stands for any run of characters, the empty run included, and everything else
// must match exactly. So VERKOOP * needs the blank and fails on VERKOOP alone. A*B*C matches
// AXXBYYBC by letting the second * take YYB, and fails on AXXCYY because that text does not end in
// C.
TEST(ImportRules, ActionPatternsMatchAnyRunOfCharactersAfterTheExactWords) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"VERKOOP *", "VERKOOP 4 @ 75,10 EUR", true},
      {"VERKOOP *", "VERKOOP ", true},
      {"VERKOOP *", "VERKOOP", false},
      {"*DIVIDEND*", "CASH DIVIDEND Q1", true},
      {"A*B*C", "AXXBYYBC", true},
      {"A*B*C", "AXXBYYC", true},
      {"A*B*C", "AXXCYY", false},
      {"*", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesPattern(c.pattern, c.text), c.matches) << c.pattern << " " << c.text;
  }
  // The order of these three kind lines matters: the catch-all * and the pattern Dividend * come
  // before the exact Dividend tax. The lower-case date format is accepted as well.
  const ImportRules rules = RulesOf(
      SplitLines("date = 1\ndate format = yyyy-mm-dd\namount = 2\naction = 3\n"
                 "kind Dividend * = dividend\nkind * = skip\nkind Dividend tax = charge\n"));
  // DIVIDEND TAX matches Dividend *, * and Dividend tax, yet gets the exact mapping's charge, so
  // MeaningOf does not simply take the first line listed. The upper-case text still matches the
  // mixed-case rules.
  EXPECT_EQ(rules.MeaningOf("DIVIDEND TAX")->kind, Kind::kCharge);
  EXPECT_EQ(rules.MeaningOf("DIVIDEND Q1")->kind, Kind::kDividend);
  // DEPOSIT matches only * = skip, which gives a meaning whose kind is empty rather than no
  // meaning at all.
  EXPECT_EQ(rules.MeaningOf("DEPOSIT")->kind, std::nullopt);
}

// Exactly one line of the example is passed over, none is unusable, and each other line becomes
// one record. Money received (the dividend, the sale) is stored as a negative amount, and money
// paid (the purchase, the charge) as a positive one.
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

// The fonds rules read decimal commas. The fee is stored as a negative count of shares with no
// amount.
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

// With no action word to go by, the kind follows from which figures are non-zero: a price alone
// makes a price, an amount alone a dividend, and all zeros make nothing. Lines are counted from
// the file's first line, so the first data line is 3.
TEST(ImportRules, WithoutAnActionTheFiguresTellTheKindAndNameIt) {
  const ImportRules rules = RulesOf(DataLines("fonds.rules"));
  const CsvReading reading =
      ReadCsv({"Fonds Europa", "Tag;Text;Betrag;Kurs;Anteile", "05.03.2024;Nichts;0;0;0",
               "06.03.2024;;;27,00;", "07.03.2024;;-3,00;;", "08.03.2024;Kauf;-5,00;1,00;"},
              {std::string("fonds"), &rules});
  ASSERT_EQ(reading.refusal, "");
  std::vector<std::string> reasons;
  // Each unusable line is told as its number and reason, so the whole list is compared at once.
  for (const Unusable& u : reading.staging.unusable) {
    reasons.push_back(std::to_string(u.line) + " " + u.reason);
  }
  EXPECT_EQ(reasons, (std::vector<std::string>{
                         "3 its amount, price and shares make no kind of transaction",
                         "6 its amount, price and shares make no kind of transaction"}));
  // A line without a description is named by its kind.
  EXPECT_EQ(Rows(reading), (std::vector<std::string>{"2024-03-06,\"Price\",0,27,0,price",
                                                     "2024-03-07,\"Dividend\",-3,0,0,dividend"}));
}

// Lines of products the rules do not admit are counted in otherInvestments; they are neither
// stored nor told as unusable.
TEST(ImportRules, ABrokersStatementOfManyProductsIsFilteredAndMatchedByPatterns) {
  const ImportRules rules = RulesOf(DataLines("rekening.rules"));
  const CsvReading reading = ReadCsv(DataLines("rekening.csv"), {std::string("aex"), &rules});
  ASSERT_EQ(reading.refusal, "");
  // The dates the file states, whatever their time and zone; a negative dividend is money
  // taken back, a charge.
  EXPECT_EQ(Rows(reading), (std::vector<std::string>{
                               "2023-01-03,\"Purchase\",725,72.5,0,purchase",
                               "2023-02-01,\"Dividend\",-12.4,0,0,dividend",
                               "2023-02-01,\"Charge\",1.86,0,0,charge",
                               "2023-03-15,\"Sale\",-300.4,75.1,4,sale",
                               "2023-03-20,\"Charge\",3,0,0,charge",
                           }));
  std::vector<std::string> reasons;
  for (const Unusable& u : reading.staging.unusable) {
    reasons.push_back(std::to_string(u.line) + " " + u.reason);
  }
  EXPECT_EQ(reasons, (std::vector<std::string>{
                         "9 its shares -2 is negative, which a purchase does not have",
                         "10 the price \"nan\" is not a finite number",
                         "11 the amount \"1e999\" is beyond the numbers kestra can store",
                     }));
  // The other product and the deposit without one are another investment's; the unknown
  // action is passed over.
  EXPECT_EQ(reading.otherInvestments, 2);
  EXPECT_EQ(reading.staging.passedOver, 1);

  // A copy of the rules with skipUnknown turned off. The unknown action is no longer passed over
  // but told as a fourth unusable line, after the three told before.
  ImportRules strict = rules;
  strict.skipUnknown = false;
  const CsvReading told = ReadCsv(DataLines("rekening.csv"), {std::string("aex"), &strict});
  ASSERT_EQ(told.staging.unusable.size(), 4u);
  EXPECT_EQ(told.staging.unusable[3].reason,
            "the action \"PRODUCTWIJZIGING\" is not one the rules name");

  // A second value of the column admits its lines too; a filter on a second column must hold
  // as well.
  std::vector<std::string> twoProducts = DataLines("rekening.rules");
  twoProducts.push_back("only Product = ishares core msci world");
  const ImportRules either = RulesOf(twoProducts);
  EXPECT_EQ(ReadCsv(DataLines("rekening.csv"), {std::string("aex"), &either}).otherInvestments, 1);
  twoProducts.push_back("only 3 = IE00B4L5Y983");
  const ImportRules both = RulesOf(twoProducts);
  const CsvReading one = ReadCsv(DataLines("rekening.csv"), {std::string("aex"), &both});
  EXPECT_EQ(one.otherInvestments, 10);
  EXPECT_EQ(Rows(one), (std::vector<std::string>{"2023-01-03,\"Purchase\",400,80,0,purchase"}));
}

TEST(ImportRules, NoSignIsTurnedAroundAndNoFigureBeyondADoubleIsStored) {
  const ImportRules rules = RulesOf(DataLines("broker.rules"));
  const CsvReading reading = ReadCsv(
      {"Date,Action,Symbol,Quantity,Price,Amount", "01/16/2024,Reinvest Dividend,X,-1.5,12,",
       "01/17/2024,Sell,X,-50,7.10,-355.00", "01/18/2024,Buy,X,10,-2,20",
       "01/19/2024,Stock Split,X,-200,,", "01/20/2024,Buy,X,1e-300,,1e300",
       "01/21/2024,Buy,X,1e300,1e300,", "01/22/2024,Cash Dividend,X,,,inf",
       "01/23/2024,Sell,X,-50,7.10,355.00", "01/24/2024,Fee,X,,,-25"},
      {std::string("x"), &rules});
  std::vector<std::string> reasons;
  for (const Unusable& u : reading.staging.unusable) {
    reasons.push_back(std::to_string(u.line) + " " + u.reason);
  }
  EXPECT_EQ(reasons, (std::vector<std::string>{
                         "2 its shares -1.5 is negative, which a reinvestment does not have",
                         "3 its amount -355 is negative, which a sale does not have",
                         "4 its price -2 is negative, which a purchase does not have",
                         "5 its shares -200 is negative, which a split does not have",
                         "6 its figures give a number beyond the numbers kestra can store",
                         "7 its figures give a number beyond the numbers kestra can store",
                         "8 the amount \"inf\" is not a finite number"}));
  // Files that give the movement of shares and cash are read as magnitudes.
  EXPECT_EQ(Rows(reading), (std::vector<std::string>{"2024-01-23,\"Sale\",-355,7.1,50,sale",
                                                     "2024-01-24,\"Charge\",25,0,0,charge"}));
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

  // A heading without a column the rules name refuses the whole file, and the reason points at the
  // heading line.
  const CsvReading headless = ReadCsv({"Day,What", "01/16/2024,Buy"}, {std::string("x"), &rules});
  EXPECT_EQ(headless.refusal,
            "the rules name the column DATE, which its heading line (line 1) does not have");
}

}  // namespace
}  // namespace kestra::ingest
