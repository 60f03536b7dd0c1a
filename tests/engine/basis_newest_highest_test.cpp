// Last in, first out and highest cost first: which lots a sale takes, worked by hand.
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "engine/basis_ledger.h"

namespace kestra::engine {
namespace {

constexpr BasisMethod kLifo = BasisMethod::kCostLifo;
constexpr BasisMethod kHifo = BasisMethod::kCostHighest;

struct Tx {
  int32_t date;
  std::string description;
  double amount;
  double price;
  double shares;
};

std::string Number(double x) {
  std::ostringstream s;
  s << std::setprecision(12) << x + 0.0;
  return s.str();
}

// "description|amount|shares|basis|gain|term|lot date" (the lot's date on a sale's rows).
std::string Text(const BasisRow& row) {
  std::string description = row.description.substr(0, row.description.find_last_not_of(' ') + 1);
  return description + "|" + Number(row.amount) + "|" + Number(row.shares) + "|" +
         Number(row.basis) + "|" + Number(row.gain) + "|" + std::string(row.term) + "|" +
         std::to_string(row.lotDate);
}

std::vector<std::string> Text(const RemainingBasis& remaining) {
  std::vector<std::string> lines;
  for (const RemainingLot& lot : remaining.lots) {
    lines.push_back(std::to_string(lot.date) + " " + Number(lot.shares) + " @ " + Number(lot.cost) +
                    (lot.longTerm ? " long" : " short"));
  }
  const BasisTotals& t = remaining.totals;
  lines.push_back("total " + Number(t.shares) + " $" + Number(t.basis) + " long " +
                  Number(t.longShares) + " $" + Number(t.longBasis) + " short " +
                  Number(t.shortShares) + " $" + Number(t.shortBasis) + " fees " +
                  Number(t.shareFees));
  return lines;
}

// Three purchases at 10, 12 and 8; a sale of 100 shares; a fee of 2 shares; a 2:1 split (the
// balance 310 - 100 - 2 = 208 becomes 416); a sale of 200 shares.
const std::vector<Tx> kThreeLots = {
    {19940110, "PURCHASE", 1000, 10, 0}, {19940601, "PURCHASE", 1200, 12, 0},
    {19950301, "PURCHASE", 880, 8, 0},   {19950601, "SALE", -1500, 15, 100},
    {19950701, "FEE", 0, 0, -2},         {19950801, "2:1 SPLIT", 0, 7.5, 416},
    {19951001, "SALE", -1400, 7, 200},
};

struct WorkedCase {
  std::string name;
  BasisMethod method;
  std::vector<Tx> txs;
  std::vector<std::string> rows;
  std::vector<std::string> remaining;  // as of 31 December 1995
  bool unmatched = false;
};

TEST(BasisNewestHighest, WorkedCases) {
  const std::vector<std::string> purchases = {"PURCHASE|1000|100|10|0|     |0",
                                              "PURCHASE|1200|100|12|0|     |0",
                                              "PURCHASE|880|110|8|0|     |0"};
  const auto with = [&purchases](std::vector<std::string> rest) {
    std::vector<std::string> rows = purchases;
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
  };
  const WorkedCase cases[] = {
      // LIFO. Sale of 19950601 (long term before 19940601): 100 of the 110 shares at 8 of
      // 19950301, short; gain 1500 - 800 = 700. The split doubles every lot: 100 at 10 becomes
      // 200 at 5, 100 at 12 200 at 6, the 10 left at 8 20 at 4. Sale of 19951001 (long term
      // before 19941001): the 20 at 4 (short), then 180 of the 200 at 6 of 19940601 (long);
      // basis 80 + 1080 = 1160, gain 1400 - 1160 = 240. Left: 200 at 5 and 20 at 6, both long
      // by 31 December 1995 (before 19941231).
      {"LIFO takes the newest lot first, across a fee in shares and a split",
       kLifo,
       kThreeLots,
       with({"SALE|-1500|100|8|700|Short|19950301", "FEE|0|-2|0|0|     |0",
             "2:1 SPLIT|0|416|0|0|     |0", "SALE|-1400|20|4|0|Short|19950301",
             "|0|180|6|240|Long |19940601"}),
       {"19940110 200 @ 5 long", "19940601 20 @ 6 long",
        "total 220 $1120 long 220 $1120 short 0 $0 fees 2"}},
      // HIFO. Sale of 19950601: the 100 at 12 of 19940601, bought the same day a year before
      // and so short term; gain 1500 - 1200 = 300. The split: 100 at 10 becomes 200 at 5, 110
      // at 8 220 at 4 (the emptied lot stays empty). Sale of 19951001: the 200 at 5, long;
      // gain 1400 - 1000 = 400. Left: 220 at 4 of 19950301, short term.
      {"HIFO takes the dearest lot first, across a fee in shares and a split",
       kHifo,
       kThreeLots,
       with({"SALE|-1500|100|12|300|Short|19940601", "FEE|0|-2|0|0|     |0",
             "2:1 SPLIT|0|416|0|0|     |0", "SALE|-1400|200|5|400|Long |19940110"}),
       {"19950301 220 @ 4 short", "total 220 $880 long 0 $0 short 220 $880 fees 2"}},
      // The 100 at 12 (short), then 50 of the older lot at 10 (long): gain 2100 - 1200 - 500 =
      // 400. Cost, Dynamic takes the later one of the two at 10 here.
      {"HIFO takes the older of two lots of one cost first and keeps the lots in date order",
       kHifo,
       {{19940110, "BUY", 1000, 10, 0},
        {19950601, "BUY", 1000, 10, 0},
        {19950701, "BUY", 1200, 12, 0},
        {19950901, "SELL", -2100, 14, 150}},
       {"BUY|1000|100|10|0|     |0", "BUY|1000|100|10|0|     |0", "BUY|1200|100|12|0|     |0",
        "SELL|-2100|100|12|0|Short|19950701", "|0|50|10|400|Long |19940110"},
       {"19940110 50 @ 10 long", "19950601 100 @ 10 short",
        "total 150 $1500 long 50 $500 short 100 $1000 fees 0"}},
      // Three sales from two lots: 30 from the newest, then its last 70 and 10 of the first,
      // then the first lot's 90 and no more: that sale wants 10 more than the lots hold.
      {"LIFO across partial sales, up to a sale the lots cannot match",
       kLifo,
       {{19940110, "BUY", 1000, 10, 0},
        {19950601, "BUY", 1000, 10, 0},
        {19950701, "SELL", -450, 15, 30},
        {19950801, "SELL", -1200, 15, 80},
        {19950901, "SELL", -1500, 15, 100}},
       {"BUY|1000|100|10|0|     |0", "BUY|1000|100|10|0|     |0",
        "SELL|-450|30|10|150|Short|19950601", "SELL|-1200|70|10|0|Short|19950601",
        "|0|10|10|400|Long |19940110", "SELL|-1500|90|10|0|Long |19940110"},
       {"total 0 $0 long 0 $0 short 0 $0 fees 0"},
       true},
  };
  for (const WorkedCase& c : cases) {
    SCOPED_TRACE(c.name);
    BasisLedger ledger(c.method);
    std::vector<std::string> rows;
    for (const Tx& tx : c.txs) {
      double amount = tx.amount;
      double shares = tx.shares;
      const std::string description = (tx.description + std::string(9, ' ')).substr(0, 9);
      for (const BasisRow& row :
           ledger.ProcessTransaction(tx.date, description, amount, tx.price, shares)) {
        rows.push_back(Text(row));
      }
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(ledger.unmatched(), c.unmatched);
    EXPECT_EQ(Text(ledger.ComputeRemainingBasis(19951231)), c.remaining);
  }
}

TEST(BasisNewestHighest, NamesAndNumbersApartFromTheDialogsFive) {
  EXPECT_EQ(BasisMethodName(kLifo), "Cost, LIFO");
  EXPECT_EQ(BasisMethodName(kHifo), "Cost, HIFO");
  EXPECT_GT(static_cast<int>(kLifo), kBasisMethodCount);
  EXPECT_GT(static_cast<int>(kHifo), kBasisMethodCount);
}

}  // namespace
}  // namespace kestra::engine
