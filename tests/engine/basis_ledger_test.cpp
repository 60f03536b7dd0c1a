/*
 * Tests BasisLedger, which turns a fund's transactions into basis rows and keeps purchase lots and
 * long- and short-term average pools under several basis methods. ProcessTransaction takes the
 * amount and the shares by reference and may rewrite them, so every caller passes fresh copies.
 * Worked cases render each row and the remaining basis as text and compare them for every method
 * listed. The random histories run a default ledger beside one built with Scan::kEveryLot and
 * compare rows, lots, pools and remaining basis bit for bit. A further check adds up dollars: lot
 * dollars must equal sold basis plus remaining basis within half a cent per sale.
 */
#include "engine/basis_ledger.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/date_range.h"

namespace kestra::engine {
namespace {

constexpr BasisMethod kFifo = BasisMethod::kCostFifo;
constexpr BasisMethod kDynamic = BasisMethod::kCostDynamic;
constexpr BasisMethod kSingle = BasisMethod::kAverageSingle;
constexpr BasisMethod kDoubleFifo = BasisMethod::kAverageDoubleFifo;
constexpr BasisMethod kDoubleDynamic = BasisMethod::kAverageDoubleDynamic;
const std::vector<BasisMethod> kAllMethods = {kFifo, kDynamic, kSingle, kDoubleFifo,
                                              kDoubleDynamic};
// The three average methods, for the tests that read the long and short pools.
const std::vector<BasisMethod> kAverageMethods = {kSingle, kDoubleFifo, kDoubleDynamic};
// The five and the two further cost methods, for the checks every method must pass.
const std::vector<BasisMethod> kEveryMethod = {kFifo,
                                               kDynamic,
                                               kSingle,
                                               kDoubleFifo,
                                               kDoubleDynamic,
                                               BasisMethod::kCostLifo,
                                               BasisMethod::kCostHighest};

// A purchase's shares are given as 0 here. The ledger works them out from amount and price.
struct Tx {
  int32_t date;
  std::string description;  // padded to 9 characters when processed
  double amount;
  double price;
  double shares;
};

// Pads or cuts the text to exactly 9 characters: "SVC FEE" becomes "SVC FEE  ", and "2:1 Split" is
// already 9.
std::string Padded(const std::string& text) {
  return (text + std::string(9, ' ')).substr(0, 9);
}

// Twelve significant digits are enough to show thousandths of a share and cents, such as
// 11.6534802432, without printing last-bit noise.
std::string Number(double x) {
  std::ostringstream s;
  s << std::setprecision(12) << x + 0.0;  // + 0.0 shows a negative zero as 0
  return s.str();
}

// When the text is all blanks, find_last_not_of returns npos and npos + 1 wraps to 0. The result
// is then empty, as in the blank description of a sale's further rows.
std::string Trimmed(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// "description|amount|shares|basis|gain|term|mark", the description without trailing blanks.
std::string Text(const BasisRow& row) {
  return Trimmed(row.description) + "|" + Number(row.amount) + "|" + Number(row.shares) + "|" +
         Number(row.basis) + "|" + Number(row.gain) + "|" + std::string(row.term) + "|" +
         std::string(row.mark);
}

// "date shares @ cost long|short" for each remaining lot, then the totals.
std::vector<std::string> Text(const RemainingBasis& remaining) {
  std::vector<std::string> lines;
  for (const RemainingLot& lot : remaining.lots) {
    lines.push_back(std::to_string(lot.date) + " " + Number(lot.shares) + " @ " + Number(lot.cost) +
                    (lot.longTerm ? " long" : " short"));
  }
  const BasisTotals& t = remaining.totals;
  auto optional = [](const std::optional<double>& x) { return x ? Number(*x) : "-"; };
  lines.push_back("total " + Number(t.shares) + " $" + Number(t.basis) + " avg " +
                  optional(t.averageCost) + " long " + Number(t.longShares) + " $" +
                  Number(t.longBasis) + " avg " + optional(t.longAverage) + " short " +
                  Number(t.shortShares) + " $" + Number(t.shortBasis) + " avg " +
                  optional(t.shortAverage) + " charges " + Number(t.serviceCharges) + " fees " +
                  Number(t.shareFees));
  return lines;
}

struct Processed {
  std::vector<BasisRow> rows;
  std::vector<std::string> texts;
};

// Rows are copied out as each transaction is processed, in the order the ledger returns them.
Processed ProcessAll(BasisLedger& ledger, const std::vector<Tx>& txs) {
  Processed run;
  for (const Tx& tx : txs) {
    double amount = tx.amount;
    double shares = tx.shares;
    for (const BasisRow& row :
         ledger.ProcessTransaction(tx.date, Padded(tx.description), amount, tx.price, shares)) {
      run.rows.push_back(row);
      run.texts.push_back(Text(row));
    }
  }
  return run;
}

std::string MethodText(BasisMethod method) {
  return std::string(BasisMethodName(method));
}

TEST(BasisMethodName, NamesTheFiveMethods) {
  EXPECT_EQ(MethodText(kFifo), "Cost, FIFO");
  EXPECT_EQ(MethodText(kDynamic), "Cost, Dynamic");
  EXPECT_EQ(MethodText(kSingle), "Average, Single category");
  EXPECT_EQ(MethodText(kDoubleFifo), "Average, Dbl category, FIFO");
  EXPECT_EQ(MethodText(kDoubleDynamic), "Average, Dbl category, Dynamic");
  // Values outside the five named methods give an empty name.
  EXPECT_EQ(MethodText(static_cast<BasisMethod>(0)), "");
  EXPECT_EQ(MethodText(static_cast<BasisMethod>(6)), "");
}

// Two lots a year and a half apart, then a sale of more shares than the first holds.
const std::vector<Tx> kTwoLotsAndASale = {
    {19940110, "BUY", 1000, 10, 0},
    {19950601, "BUY", 1200, 12, 0},
    {19950901, "SELL", -2100, 14, 150},
};
// Two lots of different cost, then a sale of half the first.
const std::vector<Tx> kAverageLots = {
    {19940110, "BUY", 1000, 10, 0},
    {19950601, "BUY", 1400, 14, 0},
    {19950901, "SELL", -750, 15, 50},
};

// Each case runs once per listed method on a fresh ledger. unmatched says whether the ledger must
// end up flagged as unmatched.
struct WorkedCase {
  std::string name;
  std::vector<BasisMethod> methods;
  std::vector<Tx> txs;
  std::vector<std::string> rows;
  std::vector<std::string> remaining;  // lots and totals as of 31 December 1995
  bool unmatched = false;
};

TEST(BasisLedger, WorkedCasesAcrossTheMethods) {
  // In the first case the sale's proceeds of 2100 less a basis of 100 × 10 + 50 × 12 = 1600 give a
  // gain of 500. The gain appears only on the sale's last row. The first row shows gain 0.
  const WorkedCase cases[] = {
      {"Cost, FIFO sells the oldest lot first",
       {kFifo},
       kTwoLotsAndASale,
       {"BUY|1000|100|10|0|     |", "BUY|1200|100|12|0|     |", "SELL|-2100|100|10|0|Long |",
        "|0|50|12|500|Short|"},
       {"19950601 50 @ 12 short",
        "total 50 $600 avg 12 long 0 $0 avg - short 50 $600 avg 12 charges 0 fees 0"}},
      {"Cost, Dynamic sells the dearest lot first",
       {kDynamic},
       kTwoLotsAndASale,
       {"BUY|1000|100|10|0|     |", "BUY|1200|100|12|0|     |", "SELL|-2100|100|12|0|Short|",
        "|0|50|10|400|Long |"},
       {"19940110 50 @ 10 long",
        "total 50 $500 avg 10 long 50 $500 avg 10 short 0 $0 avg - charges 0 fees 0"}},
      {"Cost, Dynamic sells the later of two lots of one price first, as the exchange sort "
       "leaves them, and keeps that order",
       {kDynamic},
       {{19940110, "BUY", 1000, 10, 0},
        {19950601, "BUY", 1000, 10, 0},
        {19950701, "BUY", 1200, 12, 0},
        {19950901, "SELL", -2100, 14, 150}},
       {"BUY|1000|100|10|0|     |", "BUY|1000|100|10|0|     |", "BUY|1200|100|12|0|     |",
        "SELL|-2100|100|12|0|Short|", "|0|50|10|400|Short|"},
       {"19950601 50 @ 10 short", "19940110 100 @ 10 long",
        "total 150 $1500 avg 10 long 100 $1000 avg 10 short 50 $500 avg 10 charges 0 fees 0"}},
      {"Average, Dbl category, FIFO sells at the long average and merges only that pool",
       {kDoubleFifo},
       kAverageLots,
       {"BUY|1000|100|10|0|     |", "BUY|1400|100|14|0|     |", "SELL|-750|50|10|250|Long |"},
       {"19940110 50 @ 10 long", "19950601 100 @ 14 short",
        "total 150 $1900 avg 12.6666666667 long 50 $500 avg 10 short 100 $1400 avg 14 charges 0 "
        "fees 0"}},
      {"Average, Single category sells at the overall average and merges every lot",
       {kSingle},
       kAverageLots,
       {"BUY|1000|100|10|0|     |", "BUY|1400|100|14|0|     |", "SELL|-750|50|12|150|Long |"},
       {"19940110 50 @ 12 long", "19950601 100 @ 12 short",
        "total 150 $1800 avg 12 long 50 $400 avg 8 short 100 $1400 avg 14 charges 0 fees 0"}},
      {"Average, Dbl category, Dynamic sells from the pool of the higher average first and "
       "keeps the short-term lots first",
       {kDoubleDynamic},
       kAverageLots,
       {"BUY|1000|100|10|0|     |", "BUY|1400|100|14|0|     |", "SELL|-750|50|14|50|Short|"},
       {"19950601 50 @ 14 short", "19940110 100 @ 10 long",
        "total 150 $1700 avg 11.3333333333 long 100 $1000 avg 10 short 50 $700 avg 14 charges 0 "
        "fees 0"}},
      {"Average, Single category works out the overall average in extended precision: "
       "(299.9997 + 199.9998) / (27.027 + 15.873) is 11.66, not 11.65",
       {kSingle},
       {{19940110, "BUY", 300, 11.1, 0},
        {19950601, "BUY", 200, 12.6, 0},
        {19950901, "SELL", -150, 15, 10}},
       {"BUY|300|27.027|11.1|0|     |", "BUY|200|15.873|12.6|0|     |",
        "SELL|-150|10|11.66|33.4|Long |"},
       {"19940110 17.027 @ 11.65 long", "19950601 15.873 @ 11.65 short",
        "total 32.9 $383.3995 avg 11.6534802432 long 17.027 $183.3997 avg 10.7711105891 short "
        "15.873 $199.9998 avg 12.6 charges 0 fees 0"}},
      {"Average, Single category: a pool emptied by a complete sale gives its leftover dollars "
       "to the sale only",
       {kSingle},
       {{19940110, "BUY", 1000, 10, 0},
        {19950601, "BUY", 1400, 14, 0},
        {19950901, "SELL", -1500, 15, 100}},
       {"BUY|1000|100|10|0|     |", "BUY|1400|100|14|0|     |", "SELL|-1500|100|12|500|Long |  *"},
       {"19950601 100 @ 14 short",
        "total 100 $1400 avg 14 long 0 $0 avg - short 100 $1400 avg 14 charges 0 fees 0"}},
      {"Average, Single category: a pool emptied while the sale goes on passes its leftover "
       "to the other pool",
       {kSingle},
       {{19940110, "BUY", 1000, 10, 0},
        {19950601, "BUY", 1400, 14, 0},
        {19950901, "SELL", -2100, 14, 150}},
       {"BUY|1000|100|10|0|     |", "BUY|1400|100|14|0|     |", "SELL|-2100|100|12|0|Long |",
        "|0|50|12|300|Short|"},
       {"19950601 50 @ 12 short",
        "total 50 $600 avg 12 long 0 $0 avg - short 50 $600 avg 12 charges 0 fees 0"}},
      {"the holding threshold: a lot of the same day a year before is short term",
       kAllMethods,
       {{19950314, "BUY", 1000, 10, 0},
        {19950315, "BUY", 1000, 10, 0},
        {19960315, "SELL", -3000, 15, 200}},
       {"BUY|1000|100|10|0|     |", "BUY|1000|100|10|0|     |", "SELL|-3000|100|10|0|Long |",
        "|0|100|10|1000|Short|"},
       {"total 0 $0 avg - long 0 $0 avg - short 0 $0 avg - charges 0 fees 0"}},
      {"the holding threshold of 29 February is 1 March",
       kAllMethods,
       {{19950228, "BUY", 1000, 10, 0},
        {19950301, "BUY", 1000, 10, 0},
        {19960229, "SELL", -3000, 15, 200}},
       {"BUY|1000|100|10|0|     |", "BUY|1000|100|10|0|     |", "SELL|-3000|100|10|0|Long |",
        "|0|100|10|1000|Short|"},
       {"total 0 $0 avg - long 0 $0 avg - short 0 $0 avg - charges 0 fees 0"}},
      {"a split restates the lots in the new shares",
       kAllMethods,
       {{19950103, "BUY", 1000, 10, 0}, {19950601, "2:1 Split", 0, 5, 200}},
       {"BUY|1000|100|10|0|     |", "2:1 Split|0|200|0|0|     |"},
       {"19950103 200 @ 5 short",
        "total 200 $1000 avg 5 long 0 $0 avg - short 200 $1000 avg 5 charges 0 fees 0"}},
      {"a split restates each lot from a quotient worked out in extended precision: "
       "99.701 / 144.584 x 72.292 is 49.851 shares, not 49.850",
       kAllMethods,
       {{19950103, "BUY", 1000, 10.03, 0},
        {19950104, "BUY", 500, 11.14, 0},
        {19950601, "1:2 Split", 0, 21.2, 72.292}},
       {"BUY|1000|99.701|10.03|0|     |", "BUY|500|44.883|11.14|0|     |",
        "1:2 Split|0|72.292|0|0|     |"},
       {"19950103 49.851 @ 20.06 short", "19950104 22.442 @ 22.28 short",
        "total 72.293 $1500.01882 avg 20.7491571798 long 0 $0 avg - short 72.293 $1500.01882 avg "
        "20.7491571798 charges 0 fees 0"}},
      {"a split after a sale restates the merged lots and their pool",
       kAllMethods,
       {{19940110, "BUY", 1000, 10, 0},
        {19950901, "SELL", -750, 15, 50},
        {19951001, "SPLIT", 0, 7.5, 100}},
       {"BUY|1000|100|10|0|     |", "SELL|-750|50|10|250|Long |", "SPLIT|0|100|0|0|     |"},
       {"19940110 100 @ 5 long",
        "total 100 $500 avg 5 long 100 $500 avg 5 short 0 $0 avg - charges 0 fees 0"}},
      {"a purchase records 333.333 shares; one without a price is a service charge",
       kAllMethods,
       {{19950103, "BUY", 1000, 3, 5}, {19950104, "FEE", 1000, 0, 0}},
       {"BUY|1000|333.333|3|0|     |", "FEE|1000|0|0|0|     |"},
       {"19950103 333.333 @ 3 short",
        "total 333.333 $999.999 avg 3 long 0 $0 avg - short 333.333 $999.999 avg 3 charges "
        "1000 fees 0"}},
      {"a reinvestment is a lot; a fee in shares only lowers the balance",
       kAllMethods,
       {{19950103, "REINVEST", 0, 12.5, 8.0004}, {19950104, "SVC FEE", 0, 0, -0.5}},
       {"REINVEST|100.005|8|12.5|0|     |", "SVC FEE|0|-0.5|0|0|     |"},
       {"19950103 8 @ 12.5 short",
        "total 8 $100 avg 12.5 long 0 $0 avg - short 8 $100 avg 12.5 charges 0 fees 0.5"}},
      {"a sale of 0.4 shares, a dividend and a price update give no row and leave the lots",
       kAllMethods,
       {{19950103, "BUY", 1000, 10, 0},
        {19950901, "SELL", -4, 10, 0.4},
        {19950902, "DIVIDEND", -25, 0, 0},
        {19950903, "PRICE", 0, 11, 0}},
       {"BUY|1000|100|10|0|     |"},
       {"19950103 100 @ 10 short",
        "total 100 $1000 avg 10 long 0 $0 avg - short 100 $1000 avg 10 charges 0 fees 0"}},
      {"a remainder below a thousandth of a share empties the lot and its pool",
       kAllMethods,
       {{19950103, "BUY", 1000, 10, 0}, {19950901, "SELL", -1500, 15, 99.9995}},
       {"BUY|1000|100|10|0|     |", "SELL|-1500|99.9995|10|500.005|Short|"},
       {"total 0 $0 avg - long 0 $0 avg - short 0 $0 avg - charges 0 fees 0"}},
      {"a sale over the lots by less than a thousandth of a share is complete",
       kAllMethods,
       {{19950103, "BUY", 1000, 10, 0}, {19950901, "SELL", -1500, 15, 100.0005}},
       {"BUY|1000|100|10|0|     |", "SELL|-1500|100|10|500|Short|"},
       {"total 0 $0 avg - long 0 $0 avg - short 0 $0 avg - charges 0 fees 0"}},
      {"an unmatched sale uses up the lots, shows no gain and stops the processing",
       kAllMethods,
       {{19940110, "BUY", 1000, 10, 0},
        {19950901, "SELL", -2100, 14, 150},
        {19951001, "BUY", 1000, 10, 0}},
       {"BUY|1000|100|10|0|     |", "SELL|-2100|100|10|0|Long |"},
       {"total 0 $0 avg - long 0 $0 avg - short 0 $0 avg - charges 0 fees 0"},
       true},
  };
  for (const WorkedCase& c : cases) {
    for (BasisMethod method : c.methods) {
      SCOPED_TRACE(c.name + " / " + MethodText(method));
      BasisLedger ledger(method);
      // The remaining basis is always taken as of 19951231, which decides which remaining lots
      // count as long term.
      const Processed run = ProcessAll(ledger, c.txs);
      EXPECT_EQ(run.texts, c.rows);
      EXPECT_EQ(ledger.unmatched(), c.unmatched);
      EXPECT_EQ(Text(ledger.ComputeRemainingBasis(19951231)), c.remaining);
    }
  }
}

TEST(BasisLedger, AverageMethodsLeaveTheLotsOfAnUntouchedPoolOutsideIt) {
  // After the sale of Average, Dbl category, FIFO the first lot is merged into the long pool
  // and the second is outside the pools again with its own cost; Single category merges both.
  BasisLedger doubleFifo(kDoubleFifo);
  ProcessAll(doubleFifo, kAverageLots);
  // A lot merged into a pool shows cost 0, while its dollars sit in the pool: 50 shares and 500
  // dollars here.
  EXPECT_EQ(doubleFifo.lots()[0].cost, 0);
  EXPECT_EQ(doubleFifo.lots()[0].shares, 50);
  EXPECT_EQ(doubleFifo.lots()[1].cost, 14);
  EXPECT_EQ(doubleFifo.longPool().shares, 50);
  EXPECT_EQ(doubleFifo.longPool().cost, 500);
  EXPECT_EQ(doubleFifo.shortPool().shares, 0);
  EXPECT_EQ(doubleFifo.shortPool().cost, 0);

  BasisLedger single(kSingle);
  ProcessAll(single, kAverageLots);
  EXPECT_EQ(single.lots()[0].cost, 0);
  EXPECT_EQ(single.lots()[1].cost, 0);
  EXPECT_EQ(single.longPool().shares, 50);
  EXPECT_EQ(single.longPool().cost, 400);
  EXPECT_EQ(single.shortPool().shares, 100);
  EXPECT_EQ(single.shortPool().cost, 1400);
}

TEST(BasisLedger, AMergedShortTermLotBecomingLongTermMovesToTheLongPoolAtTheShortAverage) {
  // Average, Dbl category, FIFO: the sale of 1995 draws from the short pool and merges both
  // lots into it (average 15). By the sale of 1996 the lot of January 1995 is long term: it
  // moves to the long pool at the short average and is sold from there, as long term.
  BasisLedger ledger(kDoubleFifo);
  // First sale: 50 shares at the short average (1000 + 2000) / 200 = 15 gives 1000 − 750 = 250.
  // Second sale: 50 long plus 50 short at 15 is a basis of 1500 against 2500, so 1000.
  const Processed run = ProcessAll(ledger, {{19950103, "BUY", 1000, 10, 0},
                                            {19950601, "BUY", 2000, 20, 0},
                                            {19950901, "SELL", -1000, 20, 50},
                                            {19960301, "SELL", -2500, 25, 100}});
  EXPECT_EQ(run.texts,
            (std::vector<std::string>{"BUY|1000|100|10|0|     |", "BUY|2000|100|20|0|     |",
                                      "SELL|-1000|50|15|250|Short|", "SELL|-2500|50|15|0|Long |",
                                      "|0|50|15|1000|Short|"}));
  // On 1 July 1996 the rest of the lot of June 1995 has crossed too.
  EXPECT_EQ(Text(ledger.ComputeRemainingBasis(19960701)),
            (std::vector<std::string>{
                "19950601 50 @ 15 long",
                "total 50 $750 avg 15 long 50 $750 avg 15 short 0 $0 avg - charges 0 fees 0"}));
}

TEST(BasisLedger, AnEmptiedPoolIsEmpty) {
  // 10.1 + 20.2 shares leave -3.5e-15 shares when both are sold: the pool is empty, not a pool
  // of rounding dust. Its dust dollars make no adjust mark; real leftover dollars (the average
  // rounded to cents) go to the sale with the mark; either way no absurd average is left.
  const struct {
    double secondPrice;
    std::string saleRow;
  } cases[] = {
      {1, "|0|20.2|1|9.7|Short|"},
      {1.02, "|0|20.2|1.01|9.296|Short|  *"},
  };
  for (const auto& c : cases) {
    for (BasisMethod method : kAverageMethods) {
      SCOPED_TRACE(MethodText(method) + " " + Number(c.secondPrice));
      BasisLedger ledger(method);
      const Processed run =
          ProcessAll(ledger, {{19950103, "BUY", 10.1, 1, 0},
                              {19950104, "BUY", 20.2 * c.secondPrice, c.secondPrice, 0},
                              {19950601, "SELL", -40, 1.3, 30.3}});
      EXPECT_EQ(run.texts.back(), c.saleRow);
      EXPECT_EQ(ledger.shortPool().shares, 0);
      EXPECT_EQ(ledger.shortPool().cost, 0);
      EXPECT_EQ(ledger.longPool().shares, 0);
      EXPECT_EQ(ledger.longPool().cost, 0);

      // A later purchase of 10 shares at 2 must total exactly 10 shares and 20 dollars, proving
      // that no dust is left in either pool.
      ProcessAll(ledger, {{19950701, "BUY", 20, 2, 0}});
      EXPECT_EQ(Text(ledger.ComputeRemainingBasis(19951231)).back(),
                "total 10 $20 avg 2 long 0 $0 avg - short 10 $20 avg 2 charges 0 fees 0");
    }
  }
}

TEST(BasisLedger, RowsCarryWhatTheReportPrintsByDateAndRange) {
  // The range is 1995: rows before it are left out unless their basis rounds to 0; a sale's
  // further rows print no date.
  BasisLedger ledger(kFifo);
  // After the 2:1 split both lots stand at 5 a share: 200 + 200 shares. The sale of 300 shares
  // uses 200 + 100 at 5, a basis of 1500, so its second row shows a gain of 2100 − 1500 = 600.
  const Processed run = ProcessAll(ledger, {{19940110, "BUY", 1000, 10, 0},
                                            {19940201, "CHARGE", 15, 0, 0},
                                            {19940301, "SPLIT", 0, 5, 200},
                                            {19940401, "BUY", 1000, 5, 0},
                                            {19950901, "SELL", -2100, 7, 300},
                                            {19960101, "SVC FEE", 0, 0, -1},
                                            {19960102, "TINY", 0.4, 0.4, 0}});
  DateRange range;
  range.firstDate = 19950101;
  range.lastDate = 19951231;
  std::vector<std::string> printed;
  for (const BasisRow& row : run.rows) {
    if (IsPrinted(row, range)) {
      printed.push_back((ShowsDate(row) ? std::to_string(row.date) : "--------") + " " + Text(row));
    }
  }
  EXPECT_EQ(printed, (std::vector<std::string>{
                         "19940201 CHARGE|15|0|0|0|     |",
                         "19940301 SPLIT|0|200|0|0|     |",
                         "19950901 SELL|-2100|200|5|0|Long |",
                         "-------- |0|100|5|600|Long |",
                         "19960101 SVC FEE|0|-1|0|0|     |",
                         "-------- TINY|0.4|1|0.4|0|     |",
                     }));
}

TEST(BasisLedger, ProcessingChangesTheBufferAsTheRulesReadIt) {
  BasisLedger ledger(kFifo);
  double amount = 1000;
  double shares = 7;
  (void)ledger.ProcessTransaction(19950103, "BUY      ", amount, 3, shares);
  EXPECT_EQ(amount, 1000);
  // The shares passed in for a purchase are replaced by 1000 / 3 rounded to thousandths, 333.333.
  EXPECT_EQ(shares, 333.333);
  amount = 0;
  shares = 2.0004;
  (void)ledger.ProcessTransaction(19950104, "REINVEST ", amount, 10, shares);
  // A reinvestment works the other way: the shares are rounded to 2 and the amount becomes 10 ×
  // 2.0004 = 20.004.
  EXPECT_DOUBLE_EQ(amount, 20.004);
  EXPECT_EQ(shares, 2);
  EXPECT_DOUBLE_EQ(ledger.shareBalance(), 335.333);
}

// --- random histories ---

struct Rng {
  std::mt19937 engine;
  // A whole number from lo to hi.
  int Pick(int lo, int hi) {
    // Returns a value from lo to hi inclusive, so hi must not be below lo. The remainder from the
    // 32-bit engine makes each run repeatable for a given seed.
    return lo + static_cast<int>(engine() % static_cast<uint32_t>(hi - lo + 1));
  }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
};

bool IsLeap(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Adds a non-negative number of days by carrying whole months. For example, 19950220 plus 10 gives
// day 30, which is past February's 28, so the result is day 2 of month 3: 19950302.
int32_t AddDays(int32_t date, int days) {
  static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int year = date / 10000;
  int month = date / 100 % 100;
  int day = date % 100 + days;
  for (;;) {
    const int length = kLengths[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
    if (day <= length) break;
    day -= length;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return year * 10000 + month * 100 + day;
}

double SharesHeld(const BasisLedger& ledger) {
  double held = 0;
  // Lots with negative shares are left out, so sale sizes are drawn only from shares actually
  // held.
  for (const BasisLot& lot : ledger.lots()) held += std::max(lot.shares, 0.0);
  return held;
}

// The next transaction of a history. Amounts are in quarters and shares in eighths, so
// share counts stay exact; sales never ask for more than the lots hold. With `odd`, also
// splits, dates out of order, sales over the lots or with remainders below a thousandth, fees
// with a price, tiny and negative amounts.
Tx NextTransaction(Rng& rng, const BasisLedger& ledger, int32_t& date, bool odd) {
  date = AddDays(date, rng.Pick(0, 100));
  const double price = rng.Pick(2, 100) / 4.0;
  const double held = SharesHeld(ledger);
  const int kind = rng.Pick(1, 100);
  if (odd && rng.Chance(5)) {
    switch (rng.Pick(1, 6)) {
      case 1:
        return {date, "SPLIT", 0, price, (rng.Chance(25) ? -1 : 1) * rng.Pick(1, 4000) / 8.0};
      case 2:
        // The added days range from 0 to 799, so with 30000 (three years) taken off the date
        // always falls before the current one.
        return {AddDays(date, -rng.Pick(1, 800) + 800) - 30000, "EARLY", 1000, price, 0};
      case 3:
        // A sale of 1 to 50 shares more than the lots hold. Otherwise case 3 falls through to case
        // 4.
        if (rng.Chance(20)) return {date, "OVER", -1000, price, held + rng.Pick(1, 50)};
        [[fallthrough]];
      case 4:
        // Sells all but 0, 0.0004 or 0.0008 of a share, leaving remainders below a thousandth.
        // With less than one share held, the switch ends and an ordinary transaction is drawn.
        if (held >= 1) return {date, "DUST", -1000, price, held - 0.0004 * rng.Pick(0, 2)};
        break;
      case 5:
        return {date, "FEE", 0, price, -rng.Pick(1, 8) / 8.0};
      default:
        return {date, "ODD", rng.Chance(50) ? 0.4 : -3.0, price, rng.Chance(50) ? 0.4 : -2.0};
    }
  }
  // Out of 100: 1–40 buy, 41–50 reinvest, 51–80 sell when a share is held, and the rest charge,
  // fee, dividend or price. A sale roll with nothing held falls to the later kinds.
  if (kind <= 40) {
    return {date, "BUY", price * rng.Pick(1, 1600) / 8.0, price, 0};
  }
  if (kind <= 50) return {date, "REINVEST", 0, price, rng.Pick(1, 200) / 8.0};
  if (kind <= 80 && held >= 1) {
    // Three times in ten the whole holding is sold. Otherwise from half a share up to the holding,
    // in eighths, rounded down.
    const double sold = rng.Chance(30) ? held : rng.Pick(4, static_cast<int>(held * 8)) / 8.0;
    return {date, "SELL", -price * sold, price, sold};
  }
  if (kind <= 85) return {date, "CHARGE", 1.0 * rng.Pick(1, 50), 0, 0};
  if (kind <= 90) return {date, "FEE", 0, 0, -rng.Pick(1, 8) / 8.0};
  if (kind <= 95) return {date, "DIVIDEND", -1.0 * rng.Pick(1, 100), 0, 0};
  return {date, "PRICE", 0, price, 0};
}

// Comparing raw bits tells 0 from -0 and catches differences too small for any decimal print.
uint64_t Bits(double x) {
  return std::bit_cast<uint64_t>(x);
}

// Everything a ledger has given and holds, bit for bit, in one text.
std::string Exactly(const std::vector<BasisRow>& rows, const BasisLedger& ledger) {
  std::ostringstream s;
  // std::hex also applies to dates and flags, which is harmless because both sides print the same
  // way.
  s << std::hex;
  for (const BasisRow& row : rows) {
    s << row.date << " " << row.description << " " << Bits(row.transactionAmount) << " "
      << Bits(row.amount) << " " << Bits(row.shares) << " " << Bits(row.basis) << " "
      << Bits(row.gain) << " " << row.term << row.mark << "\n";
  }
  for (const BasisLot& lot : ledger.lots()) {
    s << lot.category << " " << lot.date << " " << Bits(lot.cost) << " " << Bits(lot.shares)
      << "; ";
  }
  s << "\npools " << Bits(ledger.longPool().shares) << " " << Bits(ledger.longPool().cost) << " "
    << Bits(ledger.shortPool().shares) << " " << Bits(ledger.shortPool().cost) << " balance "
    << Bits(ledger.shareBalance()) << " unmatched " << ledger.unmatched();
  return s.str();
}

std::string Exactly(const RemainingBasis& remaining) {
  std::ostringstream s;
  s << std::hex;
  for (const RemainingLot& lot : remaining.lots) {
    s << lot.date << " " << Bits(lot.shares) << " " << Bits(lot.cost) << " " << lot.longTerm
      << "; ";
  }
  const BasisTotals& t = remaining.totals;
  // A missing average is written as the bits of -1, so a missing value and a real average stay
  // distinct.
  for (double x : {t.longShares, t.longBasis, t.shortShares, t.shortBasis, t.shares, t.basis,
                   t.averageCost.value_or(-1), t.longAverage.value_or(-1),
                   t.shortAverage.value_or(-1), t.serviceCharges, t.shareFees}) {
    s << Bits(x) << " ";
  }
  return s.str();
}

TEST(BasisLedger, ShortcutsGiveExactlyWhatVisitingEveryLotGives) {
  // The cursor, the skipped sorts and the lots followed by methods 3 and 4 only leave out work
  // that cannot change anything: rows, lots, pools and remaining basis agree bit for bit.
  for (BasisMethod method : kEveryMethod) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      const bool odd = seed % 2 == 0;
      SCOPED_TRACE(MethodText(method) + " seed " + std::to_string(seed) + (odd ? " odd" : ""));
      Rng rng{std::mt19937(seed)};
      BasisLedger fast(method);
      BasisLedger plain(method, BasisLedger::Scan::kEveryLot);
      std::vector<BasisRow> fastRows;
      std::vector<BasisRow> plainRows;
      int32_t date = 19800101;
      // Each transaction is drawn from the plain ledger's state and fed to both ledgers. The loop
      // stops once the plain ledger is unmatched, since later transactions are not processed after
      // that.
      for (int i = 0; i < 300 && !plain.unmatched(); ++i) {
        const Tx tx = NextTransaction(rng, plain, date, odd);
        double amount = tx.amount;
        double shares = tx.shares;
        const auto& rows =
            plain.ProcessTransaction(tx.date, Padded(tx.description), amount, tx.price, shares);
        plainRows.insert(plainRows.end(), rows.begin(), rows.end());
        // Amount and shares are restored because the first call may have rewritten them.
        amount = tx.amount;
        shares = tx.shares;
        const auto& more =
            fast.ProcessTransaction(tx.date, Padded(tx.description), amount, tx.price, shares);
        fastRows.insert(fastRows.end(), more.begin(), more.end());
      }
      ASSERT_EQ(Exactly(fastRows, fast), Exactly(plainRows, plain));
      // The remaining basis is taken at the last date, 400 days later (every lot long term) and
      // 19800101 (before every lot). Each is computed on copies, so every date starts from the
      // ledger as processing left it.
      for (int32_t today : {date, AddDays(date, 400), 19800101}) {
        BasisLedger fastEnd = fast;
        BasisLedger plainEnd = plain;
        EXPECT_EQ(Exactly(fastEnd.ComputeRemainingBasis(today)),
                  Exactly(plainEnd.ComputeRemainingBasis(today)))
            << today;
      }
    }
  }
}

// A long, steady history: a purchase or a reinvestment most weeks at one of six prices (so
// costs repeat), sales of a small part of the holding (so that most draw on long-term lots
// only) and now and then of all of it, fees in shares, two-for-one splits, purchases too small
// to make a share, and sales dated up to a year before the history's last date.
Tx NextSteadyTransaction(Rng& rng, const BasisLedger& ledger, int32_t& date) {
  date = AddDays(date, rng.Pick(1, 9));
  const double price = 8 + rng.Pick(0, 5) / 2.0;
  const double held = SharesHeld(ledger);
  const int kind = rng.Pick(1, 100);
  if (kind <= 40) return {date, "BUY", 1.0 * rng.Pick(10, 8000), price, 0};
  if (kind <= 42) return {date, "TINY", 0.004, price, 0};
  if (kind <= 52) return {date, "REINVEST", 0, price, rng.Pick(1, 80) / 8.0};
  if (kind <= 84 && held >= 1) {
    // Two percent of sales take the whole holding. Otherwise from 1 share up to about half the
    // holding, in eighths, never more than is held.
    double sold = rng.Chance(2) ? held : rng.Pick(8, std::max(8, static_cast<int>(held / 2))) / 8.0;
    sold = std::min(sold, held);
    // Rolls 83 and 84 date the sale up to a year before the current date, between 0 and 300 days
    // after the same day a year earlier.
    const int32_t when = kind <= 82 ? date : AddDays(date, rng.Pick(0, 300)) - 10000;
    return {when, "SELL", -price * sold, price, sold};
  }
  if (kind <= 87) return {date, "FEE", 0, 0, -rng.Pick(1, 8) / 8.0};
  if (kind <= 88 && ledger.shareBalance() >= 1) {
    // The split's share count is twice the current balance, doubling the holding.
    return {date, "SPLIT", 0, price, ledger.shareBalance() * 2};
  }
  if (kind <= 93) return {date, "CHARGE", 1.0 * rng.Pick(1, 50), 0, 0};
  return {date, "DIVIDEND", -1.0 * rng.Pick(1, 100), 0, 0};
}

TEST(BasisLedger, LongSteadyHistoriesGiveExactlyWhatVisitingEveryLotGives) {
  // Long histories with repeated costs keep lots resting or dormant outside a sale's walk
  // (method 4) and sort a table changed in only a few places (methods 2 and 5): every row, lot,
  // pool and remaining basis agrees bit for bit with visiting every lot and sorting it whole.
  for (BasisMethod method : kAllMethods) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(MethodText(method) + " seed " + std::to_string(seed));
      Rng rng{std::mt19937(seed)};
      BasisLedger fast(method);
      BasisLedger plain(method, BasisLedger::Scan::kEveryLot);
      std::vector<BasisRow> fastRows;
      std::vector<BasisRow> plainRows;
      int32_t date = 19800101;
      for (int i = 0; i < 1200 && !plain.unmatched(); ++i) {
        const Tx tx = NextSteadyTransaction(rng, plain, date);
        double amount = tx.amount;
        double shares = tx.shares;
        const auto& rows =
            plain.ProcessTransaction(tx.date, Padded(tx.description), amount, tx.price, shares);
        plainRows.insert(plainRows.end(), rows.begin(), rows.end());
        amount = tx.amount;
        shares = tx.shares;
        const auto& more =
            fast.ProcessTransaction(tx.date, Padded(tx.description), amount, tx.price, shares);
        fastRows.insert(fastRows.end(), more.begin(), more.end());
      }
      // Steady sales never exceed the holding, so the plain ledger must never become unmatched.
      ASSERT_FALSE(plain.unmatched());
      ASSERT_EQ(Exactly(fastRows, fast), Exactly(plainRows, plain));
      for (int32_t today : {date, AddDays(date, 200), AddDays(date, 400)}) {
        BasisLedger fastEnd = fast;
        BasisLedger plainEnd = plain;
        EXPECT_EQ(Exactly(fastEnd.ComputeRemainingBasis(today)),
                  Exactly(plainEnd.ComputeRemainingBasis(today)))
            << today;
      }
    }
  }
}

TEST(BasisLedger, DollarsOfTheLotsEqualTheBasisSoldPlusTheBasisRemaining) {
  // After every transaction of random histories: the dollars of every lot ever made equal the
  // basis of the complete sales plus the remaining basis. Pools drop at most half a cent at a
  // change, which bounds what may go missing.
  for (BasisMethod method : kEveryMethod) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      SCOPED_TRACE(MethodText(method) + " seed " + std::to_string(seed));
      Rng rng{std::mt19937(seed)};
      BasisLedger ledger(method);
      double lotDollars = 0;
      double soldBasis = 0;
      int sales = 0;
      int32_t date = 19800101;
      for (int i = 0; i < 150; ++i) {
        const Tx tx = NextTransaction(rng, ledger, date, false);
        double amount = tx.amount;
        double shares = tx.shares;
        const std::vector<BasisRow> rows =
            ledger.ProcessTransaction(tx.date, Padded(tx.description), amount, tx.price, shares);
        ASSERT_FALSE(ledger.unmatched());
        for (const BasisRow& row : rows) {
          // Rows with no term and a nonzero basis are lots: their shares × basis is the dollars
          // put in. Charges and fees show basis 0 and add nothing.
          if (row.term == kNoTermText && row.basis != 0) lotDollars += row.shares * row.basis;
        }
        if (!rows.empty() && rows.back().term != kNoTermText) {
          // A complete sale's basis is its proceeds less the gain shown on its last row.
          soldBasis += std::fabs(amount) - rows.back().gain;
          ++sales;
        }
        BasisLedger end = ledger;
        const double remaining = end.ComputeRemainingBasis(AddDays(date, 1)).totals.basis;
        // The tolerance is half a cent per sale plus half a cent, matching the most each pool
        // change may drop.
        ASSERT_NEAR(lotDollars, soldBasis + remaining, 0.005 * (sales + 1))
            << "after " << tx.description << " of " << tx.date;
      }
    }
  }
}

}  // namespace
}  // namespace kestra::engine
