// The OFX reader on its own: the days the file states, text in code page 437 from the file's
// encoding, signs kept, numbers that are not finite left out, 401(k) downloads, a long statement
// read in parts and the positions of what cannot be used.
#include "ingest/ofx_reading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ingest/staged.h"

namespace kestra::ingest {
namespace {

// Reads a whole data file from the ingest folder under the KESTRA_TEST_DATA directory, in binary
// so its bytes and line endings reach the reader unchanged. Unlike DataLines, it does not check
// that the file is non-empty.
std::string DataFile(const std::string& name) {
  std::ifstream in(std::string(std::getenv("KESTRA_TEST_DATA")) + "/ingest/" + name,
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces only the first occurrence of from. If it is absent, the test fails without stopping and
// the text comes back unchanged, so a stale search string shows up.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

constexpr std::string_view kHeader =
    "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
    "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n";

// A 1.x statement of the security 000000001 (ABC) holding the given transactions and
// positions.
std::string Statement(std::string_view transactions, std::string_view positions = "",
                      std::string_view name = "ABC Corp", std::string_view header = kHeader) {
  std::string text(header);
  text +=
      "<OFX>\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
      "<DTSERVER>20240105120000<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>\n"
      "<INVSTMTMSGSRSV1><INVSTMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\n"
      "<INVSTMTRS><DTASOF>20240105<CURDEF>USD<INVACCTFROM><BROKERID>broker.example"
      "<ACCTID>12345</INVACCTFROM>\n<INVTRANLIST><DTSTART>20230101<DTEND>20240105\n";
  text += transactions;
  text += "</INVTRANLIST>\n";
  // Without positions the INVPOSLIST is left out entirely, so such statements give no price
  // records.
  if (!positions.empty()) text += "<INVPOSLIST>\n" + std::string(positions) + "</INVPOSLIST>\n";
  // The one SECLIST entry gives the name that becomes the group's description; the encoding cases
  // swap the ABC Corp text for their own bytes.
  text +=
      "</INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>\n<SECLISTMSGSRSV1><SECLIST>\n"
      "<STOCKINFO><SECINFO><SECID><UNIQUEID>000000001<UNIQUEIDTYPE>CUSIP</SECID><SECNAME>";
  text += name;
  text += "<TICKER>ABC</SECINFO></STOCKINFO>\n</SECLIST></SECLISTMSGSRSV1>\n</OFX>\n";
  return text;
}

// Every helper below uses this SECID, so all their elements fall into the group keyed 000000001.
constexpr std::string_view kSecurity = "<SECID><UNIQUEID>000000001<UNIQUEIDTYPE>CUSIP</SECID>";

// The INVTRAN part shared by the investment transactions, followed by the security it concerns.
std::string Invtran(std::string_view fitid, std::string_view date) {
  return "<INVTRAN><FITID>" + std::string(fitid) + "<DTTRADE>" + std::string(date) + "</INVTRAN>" +
         std::string(kSecurity);
}

// A buy on one line, with a fixed UNITPRICE of 10.00. Units and TOTAL are passed as text, so tests
// can give non-numbers such as NaN or negative counts.
std::string Buy(std::string_view fitid, std::string_view date, std::string_view units,
                std::string_view total) {
  return "<BUYSTOCK><INVBUY>" + Invtran(fitid, date) + "<UNITS>" + std::string(units) +
         "<UNITPRICE>10.00<TOTAL>" + std::string(total) +
         "<SUBACCTSEC>CASH<SUBACCTFUND>CASH</INVBUY><BUYTYPE>BUY</BUYSTOCK>\n";
}

// A stock position on one line with a fixed UNITPRICE of 6.50, dated by its DTPRICEASOF. The
// reader turns it into both a position and a price record.
std::string Position(std::string_view units, std::string_view date) {
  return "<POSSTOCK><INVPOS>" + std::string(kSecurity) + "<HELDINACCT>CASH<POSTYPE>LONG<UNITS>" +
         std::string(units) + "<UNITPRICE>6.50<MKTVAL>780<DTPRICEASOF>" + std::string(date) +
         "</INVPOS></POSSTOCK>\n";
}

// Each stored record of a reading: its security, date, amount, price, shares, kind and FITID.
std::vector<std::string> RecordLines(const Staging& staging) {
  // The kind is worked out again with KindOf from the description and figures, and numbers go
  // through ShortestText, so a price of 12.50 prints as 12.5. Price records from positions carry
  // an empty download id, which leaves the line ending in a comma.
  std::vector<std::string> lines;
  for (const StagedGroup& group : staging.groups) {
    for (const StagedRecord& staged : group.records) {
      const records::TransactionRecord& r = staged.record;
      lines.push_back(group.key + "," + std::to_string(r.date) + "," + ShortestText(r.amount) +
                      "," + ShortestText(r.price) + "," + ShortestText(r.shares) + "," +
                      std::string(KindWord(KindOf(r.description, r.amount, r.price, r.shares))) +
                      "," + staged.downloadId);
    }
  }
  return lines;
}

// A reading keeps the calendar day written in DTTRADE or DTPRICEASOF, whatever its time and zone
// offset. This holds for a fractional offset, a date without a time and one with hours and minutes
// only.
TEST(OfxReading, DatesAreTheDaysTheFileStatesInItsOwnZone) {
  struct Case {
    std::string_view text;
    int32_t date;
  };
  const Case cases[] = {
      {"20240315213000.000[-4:EDT]", 20240315},  // 01:30 the next day in UTC
      {"20240315000000.000[+9:JST]", 20240315},  // 15:00 the day before in UTC
      {"20240315235959[-5.5]", 20240315},       {"20240315", 20240315}, {"202403152130", 20240315},
      {"20241231220000.000[-8:PST]", 20241231},
  };
  for (const Case& c : cases) {
    // Each date goes to both a buy and a position, so the transaction, the position's price record
    // and the position itself are checked against the same day.
    const OfxReading reading =
        ReadOfx(Statement(Buy("1", c.text, "100", "-1000.00"), Position("100", c.text)));
    ASSERT_EQ(reading.refusal, "") << c.text;
    ASSERT_EQ(reading.staging.groups.size(), 1u);
    const StagedGroup& group = reading.staging.groups.front();
    ASSERT_EQ(group.records.size(), 2u) << c.text;  // the buy and the position's price
    EXPECT_EQ(group.records[0].record.date, c.date) << c.text;
    EXPECT_EQ(group.records[1].record.date, c.date) << c.text;
    ASSERT_EQ(group.positions.size(), 1u);
    EXPECT_EQ(group.positions[0].date, c.date) << c.text;
  }
}

// Each case puts its own bytes in as the security name. It then checks the group's description
// against the expected code page 437 text, and staging.unconverted against the expected count of
// characters not converted. Cases cover 1.x headers with different ENCODING and CHARSET values, a
// header written on one line, and 2.x files with and without an XML declaration.
TEST(OfxReading, ASecurityNameBecomesCodePage437FromTheFilesEncoding) {
  const std::string sgml = Statement(Buy("1", "20240110", "1", "-10.00"));
  const std::string xml = DataFile("statement_v2.ofx");
  // Written exactly as the data file has it, so the last case can remove it together with its
  // newline.
  const std::string xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";
  struct Case {
    std::string what;
    std::string file;
    std::string description;
    int64_t unconverted;
  };
  // Fifty-one letters and then further text, so the cut to 52 characters falls just after the
  // first byte sequence beyond ASCII. Everything after the cut is dropped and adds nothing to the
  // unconverted count.
  const std::string longName = std::string(51, 'A') + "\xC3\xBC" + "xyz \xE2\x82\xAC";
  const Case cases[] = {
      {"1.x Windows-1252", Replaced(sgml, "ABC Corp", "M\xFCller \x93Q\x94 \x81"),
       "M\x81ller \"Q\" ?", 3},
      {"1.x UTF-8",
       Replaced(Replaced(sgml, "ENCODING:USASCII", "ENCODING:UTF-8"), "ABC Corp",
                "M\xC3\xBCller \xE2\x82\xAC"),
       "M\x81ller ?", 1},
      {"1.x UTF-8 under a Windows-1252 header", Replaced(sgml, "ABC Corp", "Caf\xC3\xA9"),
       "Caf\x82", 0},
      {"1.x ISO 8859-1",
       Replaced(Replaced(sgml, "CHARSET:1252", "CHARSET:ISO-8859-1"), "ABC Corp", "Caf\xE9 \x80"),
       "Caf\x82 ?", 1},
      {"1.x header on one line",
       Replaced(Replaced(sgml, std::string(kHeader),
                         "OFXHEADER:100 DATA:OFXSGML VERSION:102 "
                         "ENCODING:USASCII CHARSET:1252\n"),
                "ABC Corp", "M\xFCller"),
       "M\x81ller", 0},
      {"1.x cut to 52 characters", Replaced(sgml, "ABC Corp", longName),
       std::string(51, 'A') + "\x81", 0},
      {"2.x UTF-8", Replaced(xml, "XYZ Industries", "M\xC3\xBCller"), "M\x81ller", 0},
      {"2.x ISO 8859-1",
       Replaced(Replaced(xml, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""), "XYZ Industries",
                "M\xFCller \x80"),
       "M\x81ller ?", 1},
      {"2.x without a declaration",
       Replaced(Replaced(xml, xmlDeclaration + "\n", ""), "XYZ Industries", "M\xC3\xBCller"),
       "M\x81ller", 0},
  };
  for (const Case& c : cases) {
    const OfxReading reading = ReadOfx(c.file);
    ASSERT_EQ(reading.refusal, "") << c.what;
    ASSERT_FALSE(reading.staging.groups.empty()) << c.what;
    EXPECT_EQ(reading.staging.groups.front().description, c.description) << c.what;
    EXPECT_EQ(reading.staging.unconverted, c.unconverted) << c.what;
  }
  // A FITID of 8-bit text, and one written after a blank, are found on their lines.
  const OfxReading ids = ReadOfx(Statement(Buy("caf\xE9-1", "20240110", "1", "-10.00") +
                                           Buy(" 2", "20240111", "1", "-10.00")));
  ASSERT_EQ(ids.staging.groups.size(), 1u);
  const std::vector<StagedRecord>& records = ids.staging.groups[0].records;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].downloadId, "caf\xC3\xA9-1");
  EXPECT_EQ(records[0].line, 16);
  EXPECT_EQ(records[1].downloadId, "2");
  EXPECT_EQ(records[1].line, 17);
}

TEST(OfxReading, SignsAreKeptAndWhatCannotBeStoredIsUnusable) {
  const std::string t = Invtran("7", "20240110");
  const std::string sub = "<SUBACCTSEC>CASH<SUBACCTFUND>CASH";
  struct Case {
    std::string what;
    std::string element;
    std::string stored;  // the record as CSV fields, or empty
    std::string reason;  // why it is unusable, or empty
  };
  const Case cases[] = {
      {"income received", "<INCOME>" + t + "<INCOMETYPE>DIV<TOTAL>12.00" + sub + "</INCOME>",
       "20240110,-12,0,0,dividend,7", ""},
      {"income taken back", "<INCOME>" + t + "<INCOMETYPE>DIV<TOTAL>-12.00" + sub + "</INCOME>",
       "20240110,12,0,0,charge,7", ""},
      {"expense paid", "<INVEXPENSE>" + t + "<TOTAL>-3.00" + sub + "</INVEXPENSE>",
       "20240110,3,0,0,charge,7", ""},
      {"expense paid back", "<INVEXPENSE>" + t + "<TOTAL>3.00" + sub + "</INVEXPENSE>",
       "20240110,-3,0,0,dividend,7", ""},
      {"sale of negative units",
       "<SELLSTOCK><INVSELL>" + t + "<UNITS>-40<UNITPRICE>12.50<TOTAL>500.00" + sub +
           "</INVSELL><SELLTYPE>SELL</SELLSTOCK>",
       "20240110,-500,12.5,40,sale,7", ""},
      {"sale of the count sold",
       "<SELLSTOCK><INVSELL>" + t + "<UNITS>40<UNITPRICE>12.50<TOTAL>500.00" + sub +
           "</INVSELL><SELLTYPE>SELL</SELLSTOCK>",
       "20240110,-500,12.5,40,sale,7", ""},
      {"transfer out of the count",
       "<TRANSFER>" + t +
           "<SUBACCTSEC>CASH<UNITS>0.5<TFERACTION>OUT"
           "<POSTYPE>LONG</TRANSFER>",
       "20240110,0,0,-0.5,fee,7", ""},
      {"reinvestment of negative units",
       "<REINVEST>" + t +
           "<INCOMETYPE>DIV<TOTAL>26.10<SUBACCTSEC>CASH<UNITS>-1.044"
           "<UNITPRICE>25.00</REINVEST>",
       "", "a reinvestment of a negative number of units, which kestra cannot store"},
      {"buy of negative units", Buy("7", "20240110", "-100", "1000.00"), "",
       "a buy of a negative number of units, which kestra cannot store"},
      {"transfer in of negative units",
       "<TRANSFER>" + t +
           "<SUBACCTSEC>CASH<UNITS>-10<TFERACTION>IN<POSTYPE>LONG"
           "<UNITPRICE>24.00</TRANSFER>",
       "", "a transfer in of a negative number of units, which kestra cannot store"},
      {"negative unit price",
       "<BUYSTOCK><INVBUY>" + t + "<UNITS>10<UNITPRICE>-10.00<TOTAL>-100.00" + sub +
           "</INVBUY><BUYTYPE>BUY</BUYSTOCK>",
       "", "its unit price is negative"},
      {"a total of NaN", Buy("7", "20240110", "100", "NaN"), "",
       "its TOTAL is not a finite number"},
      {"units of infinity",
       "<SELLSTOCK><INVSELL>" + t + "<UNITS>inf<UNITPRICE>12.50<TOTAL>500.00" + sub +
           "</INVSELL><SELLTYPE>SELL</SELLSTOCK>",
       "", "its UNITS is not a finite number"},
      {"a commission of NaN",
       "<BUYSTOCK><INVBUY>" + t + "<UNITS>10<UNITPRICE>10.00<COMMISSION>nan<TOTAL>-100.00" + sub +
           "</INVBUY><BUYTYPE>BUY</BUYSTOCK>",
       "", "its COMMISSION is not a finite number"},
  };
  for (const Case& c : cases) {
    // Each element is read as the only transaction of a statement, with no positions and so no
    // price record.
    const OfxReading reading = ReadOfx(Statement(c.element + "\n"));
    ASSERT_EQ(reading.refusal, "") << c.what;
    const std::vector<std::string> stored = RecordLines(reading.staging);
    if (c.stored.empty()) {
      EXPECT_TRUE(stored.empty()) << c.what;
    } else {
      // The group key 000000001 comes first in each RecordLines entry.
      EXPECT_EQ(stored, std::vector<std::string>{"000000001," + c.stored}) << c.what;
    }
    if (c.reason.empty()) {
      EXPECT_TRUE(reading.staging.unusable.empty()) << c.what;
    } else {
      ASSERT_EQ(reading.staging.unusable.size(), 1u) << c.what;
      EXPECT_EQ(reading.staging.unusable[0].reason, c.reason) << c.what;
      EXPECT_EQ(reading.staging.unusable[0].line, 16) << c.what;
    }
  }
  // What is usable of a security after an element of it that is not goes into its group.
  const OfxReading after =
      ReadOfx(Statement(Buy("1", "20240110", "10", "NaN") + Buy("2", "20240111", "10", "-100.00")));
  // The unusable buy is counted on its group as well as told in the staging, and the next buy is
  // still stored: its TOTAL of -100.00 gives an amount of 100 at the fixed price of 10.
  ASSERT_EQ(after.staging.groups.size(), 1u);
  EXPECT_EQ(after.staging.groups[0].unusable, 1);
  EXPECT_EQ(RecordLines(after.staging),
            std::vector<std::string>{"000000001,20240111,100,10,0,purchase,2"});

  // A position with non-finite units is told under the security's id and gives no price record
  // either.
  const OfxReading position = ReadOfx(Statement("", Position("NaN", "20240104")));
  ASSERT_EQ(position.staging.unusable.size(), 1u);
  EXPECT_EQ(position.staging.unusable[0].reason,
            "the position of 000000001: its UNITS is not a finite number");
  EXPECT_TRUE(RecordLines(position.staging).empty());
}

// Both versions of the plan download must give the same records. The price records, with empty
// download ids, come from each fund's position.
TEST(OfxReading, A401kDownloadIsReadWithoutItsPlanDetailsAndSaysSo) {
  const std::vector<std::string> expected = {
      "999999101,20240112,300,120,0,purchase,20240112-A-01",
      "999999101,20240112,150,120,0,purchase,20240112-A-02",
      "999999101,20240215,-125,125,1,sale,20240215-A-01",
      "999999101,20240329,6,0,0,charge,20240329-A-01",
      "999999101,20240329,0,126,0,price,",
      "999999202,20240126,100,25,0,purchase,20240126-B-01",
      "999999202,20240215,125,25,0,purchase,20240215-B-01",
      "999999202,20240328,0,26,0.2,reinvestment,20240328-B-01",
      "999999202,20240329,0,26.1,0,price,",
  };
  for (const char* name : {"plan401k_v1.ofx", "plan401k_v2.ofx"}) {
    const std::string file = DataFile(name);
    const OfxReading reading = ReadOfx(file);
    ASSERT_EQ(reading.refusal, "") << name;
    EXPECT_EQ(RecordLines(reading.staging), expected) << name;
    EXPECT_TRUE(reading.staging.unusable.empty()) << name;
    // Exactly one note is given, and it mentions 401(k).
    ASSERT_EQ(reading.staging.notes.size(), 1u) << name;
    EXPECT_NE(reading.staging.notes[0].find("401(k)"), std::string::npos);
    // Each transaction is known by its FITID, on the line of the user's file that holds it.
    for (const StagedGroup& group : reading.staging.groups) {
      EXPECT_EQ(group.positions.size(), 1u) << name;
      for (const StagedRecord& staged : group.records) {
        // Price records have no FITID to look for, so they are skipped by their description.
        if (staged.record.description == "Price") continue;
        const size_t at = file.find("<FITID>" + staged.downloadId);
        ASSERT_NE(at, std::string::npos) << staged.downloadId;
        // A record's line is one more than the number of newlines before its FITID, so lines count
        // from 1.
        EXPECT_EQ(staged.line, 1 + std::count(file.begin(), file.begin() + at, '\n'))
            << name << " " << staged.downloadId;
      }
    }
  }
}

// With every newline taken out the file is one line, so positions are told as bytes. linesAreBytes
// is set, and the unusable element's line is the 1-based offset of its FITID tag.
TEST(OfxReading, AnElementOfAOneLineFileIsPlacedByItsByte) {
  std::string oneLine;
  for (const char c : DataFile("statement_v2.ofx")) {
    if (c != '\n') oneLine += c;
  }
  const OfxReading reading = ReadOfx(oneLine);
  ASSERT_EQ(reading.refusal, "");
  EXPECT_TRUE(reading.staging.linesAreBytes);
  ASSERT_EQ(reading.staging.unusable.size(), 1u);  // the return of capital
  EXPECT_EQ(reading.staging.unusable[0].line,
            static_cast<int64_t>(oneLine.find("<FITID>2002")) + 1);
  // The same file with its newlines keeps line numbers.
  EXPECT_FALSE(ReadOfx(DataFile("statement_v2.ofx")).staging.linesAreBytes);
}

// A long statement of three securities: buys, sales, income, an unusable return of capital
// now and then, cash transactions after them (as OFX orders them), and a position of each.
std::string LongStatement(int count) {
  std::string transactions;
  std::string cash;
  const char* ids[] = {"000000001", "000000002", "000000003"};
  for (int i = 0; i < count; ++i) {
    const std::string fitid = "T" + std::to_string(i);
    // Months run from 1 to 12 and days from 1 to 28, so every date exists, and a zero goes before
    // a single digit. For i = 10 the date is 20231111153000.000[-5:EST]; for i = 0 it is 20230101
    // with the same time.
    const std::string date = "2023" + std::string(i % 12 < 9 ? "0" : "") +
                             std::to_string(1 + i % 12) + (i % 28 < 9 ? "0" : "") +
                             std::to_string(1 + i % 28) + "153000.000[-5:EST]";
    const std::string security =
        std::string("<SECID><UNIQUEID>") + ids[i % 3] + "<UNIQUEIDTYPE>CUSIP</SECID>";
    const std::string tran = "<INVTRAN><FITID>" + fitid + "<DTTRADE>" + date + "</INVTRAN>";
    // Of each seven transactions, three are buys, one a sale, one income, one an unusable return
    // of capital and one a cash deposit that is passed over. i % 3 picks the security.
    switch (i % 7) {
      case 0:
      case 1:
      case 2:
        // Units are 1 + i % 40 at 10.00 each, so the TOTAL is their negative cost, from -10.00 to
        // -400.00.
        transactions += "<BUYSTOCK><INVBUY>" + tran + security + "<UNITS>" +
                        std::to_string(1 + i % 40) + "<UNITPRICE>10.00<TOTAL>-" +
                        std::to_string(10 * (1 + i % 40)) +
                        ".00<SUBACCTSEC>CASH<SUBACCTFUND>CASH</INVBUY><BUYTYPE>BUY</BUYSTOCK>\n";
        break;
      case 3:
        transactions += "<SELLSTOCK><INVSELL>" + tran + security +
                        "<UNITS>-1<UNITPRICE>11.00<TOTAL>11.00<SUBACCTSEC>CASH<SUBACCTFUND>CASH"
                        "</INVSELL><SELLTYPE>SELL</SELLSTOCK>\n";
        break;
      case 4:
        transactions += "<INCOME>" + tran + security +
                        "<INCOMETYPE>DIV<TOTAL>1.25<SUBACCTSEC>CASH<SUBACCTFUND>CASH</INCOME>\n";
        break;
      case 5:
        transactions += "<RETOFCAP>" + tran + security +
                        "<TOTAL>2.00<SUBACCTSEC>CASH<SUBACCTFUND>CASH</RETOFCAP>\n";
        break;
      default:
        // Cash transactions are collected apart and written after every investment transaction. To
        // find an element's line, the count of cash entries before it must therefore be
        // subtracted.
        cash +=
            "<INVBANKTRAN><STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20230105<TRNAMT>5.00"
            "<FITID>" +
            fitid + "<NAME>Deposit</STMTTRN><SUBACCTFUND>CASH</INVBANKTRAN>\n";
        break;
    }
  }
  transactions += cash;
  std::string positions;
  // One position per security, 100 units at 12.00, each giving a price record.
  for (const char* id : ids) {
    positions += std::string("<POSSTOCK><INVPOS><SECID><UNIQUEID>") + id +
                 "<UNIQUEIDTYPE>CUSIP</SECID><HELDINACCT>CASH<POSTYPE>LONG<UNITS>100"
                 "<UNITPRICE>12.00<MKTVAL>1200<DTPRICEASOF>20240104</INVPOS></POSSTOCK>\n";
  }
  return Statement(transactions, positions);
}

// 2345 transactions, exactly 335 of each of the seven kinds, read once in parts of 1000 and once
// in a single part. Progress is called after each part with the count read so far and the total.
TEST(OfxReading, ALongStatementReadInPartsGivesWhatItGivesReadWhole) {
  const std::string file = LongStatement(2345);
  std::vector<std::pair<int64_t, int64_t>> told;
  OfxReadingOptions inParts;
  inParts.transactionsPerPart = 1000;
  inParts.progress = [&told](int64_t read, int64_t total) { told.emplace_back(read, total); };
  OfxReadingOptions whole;
  whole.transactionsPerPart = 1000000;
  const OfxReading parts = ReadOfx(file, inParts);
  const OfxReading one = ReadOfx(file, whole);
  ASSERT_EQ(parts.refusal, "");
  ASSERT_EQ(one.refusal, "");
  EXPECT_EQ(told,
            (std::vector<std::pair<int64_t, int64_t>>{{1000, 2345}, {2000, 2345}, {2345, 2345}}));

  EXPECT_EQ(RecordLines(parts.staging), RecordLines(one.staging));
  // Five of each seven are stored: 335 × 5 = 1675 records, plus three price records from the
  // positions.
  EXPECT_EQ(RecordLines(parts.staging).size(), 2345u / 7 * 5 + 3);  // and a price each
  ASSERT_EQ(parts.staging.groups.size(), 3u);
  for (size_t g = 0; g < 3; ++g) {
    const StagedGroup& a = parts.staging.groups[g];
    const StagedGroup& b = one.staging.groups[g];
    EXPECT_EQ(a.positions.size(), 1u);
    ASSERT_EQ(a.records.size(), b.records.size());
    for (size_t i = 0; i < a.records.size(); ++i) {
      // Lines and download ids must agree record by record, so reading in parts may not shift
      // where a record is placed.
      EXPECT_EQ(a.records[i].line, b.records[i].line);
      EXPECT_EQ(a.records[i].downloadId, b.records[i].downloadId);
    }
  }
  // The 335 deposits are passed over, and the 335 returns of capital are told as unusable, in
  // either reading.
  EXPECT_EQ(parts.staging.passedOver, 2345 / 7);
  EXPECT_EQ(parts.staging.passedOver, one.staging.passedOver);
  ASSERT_EQ(parts.staging.unusable.size(), one.staging.unusable.size());
  EXPECT_EQ(parts.staging.unusable.size(), 2345u / 7);
  // Unusable entries must be placed on the same lines in both readings, in the same order.
  for (size_t i = 0; i < parts.staging.unusable.size(); ++i) {
    EXPECT_EQ(parts.staging.unusable[i].line, one.staging.unusable[i].line);
  }
  // T2343, a return of capital, after 334 cash transactions moved to the end.
  EXPECT_EQ(parts.staging.unusable.back().line, 16 + 2343 - 334);
}

TEST(OfxReading, TwoAccountsReadInPartsGiveWhatTheyGiveReadWhole) {
  // A download of two accounts: the second statement a copy of the first with its own ids.
  std::string file = LongStatement(40);
  // The statement's INVSTMTTRNRS block is copied whole; 15 is the length of its closing tag, so
  // end falls just after it.
  const size_t begin = file.find("<INVSTMTTRNRS>");
  const size_t end = file.find("</INVSTMTTRNRS>") + 15;
  std::string second = file.substr(begin, end - begin);
  // The T after the seven characters of <FITID> becomes U in each FITID, so the copy's ids differ
  // from the first statement's.
  for (size_t at = 0; (at = second.find("<FITID>T", at)) != std::string::npos; ++at) {
    second[at + 7] = 'U';
  }
  // The copy's account id changes from 12345 to 67890, and the copy is inserted right after the
  // first statement.
  second.replace(second.find("12345"), 5, "67890");
  file.insert(end, "\n" + second);
  OfxReadingOptions inParts;
  // Parts of 7 transactions break both within and across the two statements.
  inParts.transactionsPerPart = 7;
  OfxReadingOptions whole;
  whole.transactionsPerPart = 1000;
  const OfxReading parts = ReadOfx(file, inParts);
  const OfxReading one = ReadOfx(file, whole);
  ASSERT_EQ(parts.refusal, "");
  ASSERT_EQ(one.refusal, "");
  EXPECT_EQ(RecordLines(parts.staging), RecordLines(one.staging));
  // Per statement, 40 transactions give five full cycles plus i = 35 to 39, all of stored kinds: 5
  // × 5 + 5 = 30 records. Twice that is 60, plus six price records from three positions in each
  // statement.
  EXPECT_EQ(RecordLines(one.staging).size(), 2u * (40 / 7 * 5 + 5) + 6);
  // Deposits fall at i = 6, 13, 20, 27 and 34, five per statement.
  EXPECT_EQ(parts.staging.passedOver, 2 * 5);
  ASSERT_EQ(parts.staging.groups.size(), 3u);
  // Both statements hold the same three securities, so there are still three groups, and each
  // gains one position from each statement.
  for (const StagedGroup& group : parts.staging.groups) EXPECT_EQ(group.positions.size(), 2u);
  ASSERT_EQ(parts.staging.unusable.size(), one.staging.unusable.size());
  for (size_t i = 0; i < one.staging.unusable.size(); ++i) {
    EXPECT_EQ(parts.staging.unusable[i].line, one.staging.unusable[i].line);
  }
}

}  // namespace
}  // namespace kestra::ingest
