/*
 * Checks the byte layouts of the two record kinds and the helpers that turn a typed name into a
 * key and a file name. EncodeTransactionRecord writes a transaction as seven little-endian fields
 * in a fixed 41-byte array and DecodeTransactionRecord reads them back; index records work the
 * same way in 62 bytes. Text fields are padded with blanks or cut to their width, and both
 * directions are checked against exact bytes and round trips, including negative and special
 * values.
 */
#include "records/record_layouts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/temp_dir.h"

namespace kestra::records {
namespace {

using testing::FromHex;
using testing::ToHex;

// Turns an encoded byte array into a string view so its bytes can be compared and hex-printed.
std::string_view View(std::span<const char> bytes) {
  return {bytes.data(), bytes.size()};
}

// The separators mark field widths 2, 4, 2, 9, 8, 8 and 8, which add up to 41.
TEST(RecordLayouts, TransactionRecordIsFortyOneLittleEndianBytes) {
  TransactionRecord t;
  t.date = 19920315;
  t.sequence = 1;
  t.description = "Purchase";
  t.amount = 1000;
  t.price = 12.5;
  t.shares = 80;
  // status is never set here, yet the encoding starts with 5, so 5 is its default.
  const TransactionBytes bytes = EncodeTransactionRecord(t);
  EXPECT_EQ(ToHex(View(bytes)),
            ToHex(FromHex("05 00 | bb f5 2f 01 | 01 00 | 50 75 72 63 68 61 73 65 20 |"
                          "00 00 00 00 00 40 8f 40 | 00 00 00 00 00 00 29 40 |"
                          "00 00 00 00 00 00 54 40")));
  const TransactionRecord back = DecodeTransactionRecord(bytes);
  EXPECT_EQ(back.status, 5);
  EXPECT_EQ(back.date, 19920315);
  EXPECT_EQ(back.sequence, 1);
  // "Purchase" is padded with one blank to fill the 9-byte description, and the blank comes back
  // on decoding.
  EXPECT_EQ(back.description, "Purchase ");
  EXPECT_EQ(back.amount, 1000);
  EXPECT_EQ(back.price, 12.5);
  EXPECT_EQ(back.shares, 80);
}

TEST(RecordLayouts, IndexRecordPadsTextFieldsWithBlanksAndCutsLongOnes) {
  IndexRecord r;
  r.name = "MYFUND";
  r.description = std::string(60, 'x');
  const IndexBytes bytes = EncodeIndexRecord(r);
  // A 2-byte status, an 8-byte blank-padded name and a 52-byte description make 62 bytes; the
  // 60-character description loses its last 8.
  EXPECT_EQ(View(bytes).substr(0, 10), FromHex("05 00") + "MYFUND  ");
  EXPECT_EQ(View(bytes).substr(10), std::string(52, 'x'));
  const IndexRecord back = DecodeIndexRecord(bytes);
  EXPECT_EQ(back.name, "MYFUND  ");
  EXPECT_EQ(back.description, std::string(52, 'x'));
}

TEST(RecordLayouts, NegativeAndSpecialNumbersSurviveTheRoundTrip) {
  TransactionRecord t;
  t.status = 0;
  t.date = -1;  // a free record's end-of-chain link
  t.sequence = -32768;
  t.amount = -0.0;
  t.price = 1e308;
  t.shares = -1.5;
  const TransactionRecord back = DecodeTransactionRecord(EncodeTransactionRecord(t));
  EXPECT_EQ(back.date, -1);
  EXPECT_EQ(back.sequence, -32768);
  // The sign of -0.0 survives, so doubles are stored bit for bit.
  EXPECT_TRUE(std::signbit(back.amount));
  EXPECT_EQ(back.price, 1e308);
  EXPECT_EQ(back.shares, -1.5);
  EXPECT_EQ(ToHex(View(EncodeTransactionRecord(t)).substr(0, 6)), "00 00 ff ff ff ff");
}

TEST(NameKey, CutsAtTheDotPadsUpperCasesAndKeepsEightCharacters) {
  const struct {
    const char* typed;
    const char* key;
    const char* file;
  } cases[] = {
      {"myfund.xyz", "MYFUND  ", "MYFUND.dat"},
      {"Vanguard500", "VANGUARD", "VANGUARD.dat"},
      {"abc", "ABC     ", "ABC.dat"},
      {".dat", "        ", ".dat"},
      {"", "        ", ".dat"},
      {"kestra.dat", "KESTRA  ", "KESTRA.dat"},
      {"a b", "A B     ", "A B.dat"},
  };
  for (const auto& c : cases) {
    // NameKey cuts at the dot, keeps at most eight characters, upper-cases them and pads with
    // blanks; InvestmentFileName drops the trailing blanks and adds ".dat", so a blank key gives
    // just ".dat" while an inner blank, as in "A B", stays.
    EXPECT_EQ(NameKey(c.typed), c.key) << c.typed;
    EXPECT_EQ(InvestmentFileName(NameKey(c.typed)), c.file) << c.typed;
  }
}

}  // namespace
}  // namespace kestra::records
