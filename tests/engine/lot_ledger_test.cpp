// The lots in money on hand-worked histories, each figure to the cent, and the ledger's
// invariants (the lots hold the balance; no cent made or lost) over long random histories.
#include "engine/lot_ledger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/history_walk.h"
#include "values/text.h"

namespace kestra::engine {
namespace {

// One history line as a user types it. A SALE has a negative amount and positive shares, a FEE has
// negative shares, and a SPLIT's shares are the balance after the split.
struct Tx {
  int32_t date;
  std::string description;
  double amount;
  double price;
  double shares;
};

// The description is padded to 9 characters, so the error test trims it back before comparing.
records::TransactionRecord Record(const Tx& tx) {
  records::TransactionRecord record;
  record.date = tx.date;
  record.description = values::Padded(tx.description, 9);
  record.amount = tx.amount;
  record.price = tx.price;
  record.shares = tx.shares;
  return record;
}

// What PostAll reads from the ledger and walker once the history is posted; error holds the first
// failure, if there was one.
struct Outcome {
  std::vector<Disposal> disposals;
  std::vector<Lot> lots;
  Cents cost = 0;
  double balance = 0;
  std::optional<LotError> error;
};

// Each record goes through the walker first and the resulting step into the ledger. On the first
// failure posting stops, but the walker has already stepped that record, and the ledger is still
// closed and read.
Outcome PostAll(const std::vector<Tx>& history, LotMethod method) {
  HistoryWalker walker;
  LotLedger ledger(method);
  Outcome outcome;
  for (const Tx& tx : history) {
    const auto posted = ledger.Post(walker.Step(Record(tx)));
    if (!posted) {
      outcome.error = posted.failure();
      break;
    }
  }
  // Close comes before the disposals are taken; the fee test expects a fee's proceeds at a price
  // entered later that same day, which is only known once the day is over.
  ledger.Close();
  outcome.disposals = ledger.TakeDisposals();
  outcome.lots = ledger.Lots();
  outcome.cost = ledger.cost();
  outcome.balance = walker.balance();
  return outcome;
}

// A disposal as "date kind shares proceeds cost", and each part "lotDate shares cost proceeds".
struct Expected {
  int32_t date;
  double shares;
  // Cents are compared exactly, unlike shares, which are doubles compared within 1e-9.
  Cents proceeds;
  Cents cost;
  std::vector<LotPart> parts;
};

// The sizes are asserted first, so the indexed loops below never run past either vector.
void ExpectDisposals(const std::vector<Disposal>& actual, const std::vector<Expected>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("disposal " + std::to_string(i) + " of " + std::to_string(actual[i].date));
    EXPECT_EQ(actual[i].date, expected[i].date);
    EXPECT_NEAR(actual[i].shares, expected[i].shares, 1e-9);
    EXPECT_EQ(actual[i].proceeds, expected[i].proceeds);
    EXPECT_EQ(actual[i].cost, expected[i].cost);
    ASSERT_EQ(actual[i].parts.size(), expected[i].parts.size());
    for (size_t j = 0; j < actual[i].parts.size(); ++j) {
      const LotPart& a = actual[i].parts[j];
      const LotPart& e = expected[i].parts[j];
      EXPECT_EQ(a.lotDate, e.lotDate) << "part " << j;
      EXPECT_NEAR(a.shares, e.shares, 1e-9) << "part " << j;
      EXPECT_EQ(a.cost, e.cost) << "part " << j;
      EXPECT_EQ(a.proceeds, e.proceeds) << "part " << j;
    }
  }
}

TEST(LotLedgerTest, SplitKeepsEachLotsCostToTheCent) {
  // 30 shares for 1,000.00, split 2:1: 60 shares still costing 1,000.00 (not 60 x 16.67).
  // A sale of 20 takes 1,000.00 x 20 / 60 = 333.33; the last 40 take the 666.67 left.
  const Outcome o = PostAll({{20200102, "PURCHASE", 1000, 33.333333, 0},
                             {20200601, "2:1 SPLIT", 0, 16.67, 60},
                             {20200701, "SALE", -360, 18, 20},
                             {20210801, "SALE", -800, 20, 40}},
                            LotMethod::kFifo);
  // The parts' costs add back to the lot's whole cost: 33333 + 66667 = 100000.
  ASSERT_FALSE(o.error);
  ExpectDisposals(o.disposals, {{20200701, 20, 36000, 33333, {{20200102, 20, 33333, 36000}}},
                                {20210801, 40, 80000, 66667, {{20200102, 40, 66667, 80000}}}});
  // The two sales take all 60 shares, so no lot and no cost is left.
  EXPECT_TRUE(o.lots.empty());
  EXPECT_EQ(o.cost, 0);
}

// The split record's 37.5 shares is the new balance: 25 + 12.5.
TEST(LotLedgerTest, ReverseSplitRestatesEveryLot) {
  // 100 for 1,000.00 and 50 for 600.00; 1 for 4: 25 and 12.5 shares. A sale of 30 takes the
  // first lot whole and 5 of the 12.5: 600.00 x 5 / 12.5 = 240.00.
  const Outcome o = PostAll({{20200102, "PURCHASE", 1000, 10, 0},
                             {20200302, "PURCHASE", 600, 12, 0},
                             {20200601, "1:4 SPLIT", 0, 44, 37.5},
                             {20200701, "SALE", -1500, 50, 30}},
                            LotMethod::kFifo);
  ASSERT_FALSE(o.error);
  // The 1,500.00 of proceeds splits by shares: 1500 x 25 / 30 = 1250.00 and 1500 x 5 / 30 =
  // 250.00; the cost is 1000.00 + 240.00.
  ExpectDisposals(o.disposals, {{20200701,
                                 30,
                                 150000,
                                 124000,
                                 {{20200102, 25, 100000, 125000}, {20200302, 5, 24000, 25000}}}});
  ASSERT_EQ(o.lots.size(), 1u);
  EXPECT_EQ(o.lots[0].date, 20200302);
  EXPECT_NEAR(o.lots[0].shares, 7.5, 1e-9);
  // The second lot keeps 600.00 - 240.00 = 360.00 for its 7.5 shares.
  EXPECT_EQ(o.cost, 36000);
}

TEST(LotLedgerTest, FeeInSharesIsADisposalAtTheDaysLastPrice) {
  // The first lot is sold; the fee of 2 shares then comes out of the second lot (120.00 x 2 /
  // 10 = 24.00). Its proceeds are its shares at the day's price: the price entered after it on
  // the same day, 16, not the 15 before it: 32.00.
  const Outcome o = PostAll({{20200102, "PURCHASE", 100, 10, 0},
                             {20200601, "PURCHASE", 120, 12, 0},
                             {20210301, "SALE", -150, 15, 10},
                             {20210401, "FEE", 0, 0, -2},
                             {20210401, "PRICE", 0, 16, 0}},
                            LotMethod::kFifo);
  ASSERT_FALSE(o.error);
  ExpectDisposals(o.disposals, {{20210301, 10, 15000, 10000, {{20200102, 10, 10000, 15000}}},
                                {20210401, 2, 3200, 2400, {{20200601, 2, 2400, 3200}}}});
  // The second disposal is the fee, not a sale.
  EXPECT_EQ(o.disposals[1].kind, TransactionKind::kFee);
  ASSERT_EQ(o.lots.size(), 1u);
  EXPECT_EQ(o.lots[0].date, 20200601);
  EXPECT_NEAR(o.lots[0].shares, 8, 1e-9);
  EXPECT_NEAR(o.balance, 8, 1e-9);
  // The balance is 20 - 10 - 2 = 8, and the second lot keeps 120.00 - 24.00 = 96.00.
  EXPECT_EQ(o.cost, 9600);
}

TEST(LotLedgerTest, ReinvestmentCostsItsAmountAndALossIsNegative) {
  // The reinvestment's money is 10.50 x 4.123 = 43.2915, 43.29 as the listing shows it.
  const Outcome o = PostAll({{20200102, "PURCHASE", 1000, 10, 0},
                             {20200601, "REINVEST", 0, 10.5, 4.123},
                             {20201001, "SALE", -937.11, 9, 104.123}},
                            LotMethod::kFifo);
  ASSERT_FALSE(o.error);
  // The 100 bought shares sell for 9 x 100 = 900.00 and the 4.123 reinvested ones for 37.107,
  // 37.11; costs 1000.00 + 43.29 = 1043.29.
  ExpectDisposals(o.disposals, {{20201001,
                                 104.123,
                                 93711,
                                 104329,
                                 {{20200102, 100, 100000, 90000}, {20200601, 4.123, 4329, 3711}}}});
  // 937.11 - 1043.29 is a loss of 106.18, kept negative.
  EXPECT_LT(o.disposals[0].proceeds - o.disposals[0].cost, 0);
}

TEST(LotLedgerTest, EachMethodTakesItsOwnLots) {
  // Lots of 10 shares at 10, 15 and 12 (100.00, 150.00, 120.00); a sale of 15 for 300.00.
  const std::vector<Tx> history = {{20200102, "PURCHASE", 100, 10, 0},
                                   {20200202, "PURCHASE", 150, 15, 0},
                                   {20200302, "PURCHASE", 120, 12, 0},
                                   {20200402, "SALE", -300, 20, 15}};
  // sold is the disposal's cost, held is the ledger's cost afterwards, and firstLot is the date of
  // the first lot the sale draws on.
  struct Case {
    LotMethod method;
    Cents sold;
    Cents held;
    int32_t firstLot;
  };
  // In every case sold + held = 370.00. FIFO: 100.00 + 5 of the second lot's 150.00 = 175.00.
  // LIFO: 120.00 + 75.00. HIFO: the lot at 15, 150.00, then 5 at 12, 60.00. Average: 370.00 x 15 /
  // 30 = 185.00, drawn from the oldest lot.
  for (const Case& c : {Case{LotMethod::kFifo, 17500, 19500, 20200102},
                        Case{LotMethod::kLifo, 19500, 17500, 20200302},
                        Case{LotMethod::kHifo, 21000, 16000, 20200202},
                        Case{LotMethod::kAverage, 18500, 18500, 20200102}}) {
    SCOPED_TRACE(std::string(LotMethodWord(c.method)));
    const Outcome o = PostAll(history, c.method);
    ASSERT_EQ(o.disposals.size(), 1u);
    EXPECT_EQ(o.disposals[0].cost, c.sold);
    EXPECT_EQ(o.cost, c.held);
    EXPECT_EQ(o.disposals[0].parts.front().lotDate, c.firstLot);
  }
}

TEST(LotLedgerTest, AverageIsOneRunningPool) {
  // 20 shares for 230.00; a sale of 5 takes 230.00 x 5 / 20 = 57.50. 5 more for 80.00: the
  // pool is 252.50 for 20 shares; a sale of 15 takes 189.375, 189.38, leaving 63.12. The shares
  // leave the oldest lots first: 5 of the first, then the second lot's 10.
  const Outcome o = PostAll({{20200102, "PURCHASE", 100, 10, 0},
                             {20200202, "PURCHASE", 130, 13, 0},
                             {20200302, "SALE", -70, 14, 5},
                             {20200402, "PURCHASE", 80, 16, 0},
                             {20200502, "SALE", -255, 17, 15}},
                            LotMethod::kAverage);
  ASSERT_FALSE(o.error);
  ExpectDisposals(
      o.disposals,
      {{20200302, 5, 7000, 5750, {{20200102, 5, 5750, 7000}}},
       {20200502, 15, 25500, 18938, {{20200102, 5, 6313, 8500}, {20200202, 10, 12625, 17000}}}});
  EXPECT_EQ(o.cost, 6312);
  ASSERT_EQ(o.lots.size(), 1u);
  // The one lot left is the last purchase of 5 shares, and it carries the pool's 63.12, not the
  // 80.00 paid for it.
  EXPECT_EQ(o.lots[0].cost, 6312);
}

TEST(LotLedgerTest, OversoldSaleIsAnErrorNamingIt) {
  // Both records want more than the 10 shares held: a sale of 20 and a fee of 11. PostAll stops at
  // the error, so the later purchase never reaches the ledger.
  for (const Tx& oversold : {Tx{20200301, "SALE", -220, 11, 20}, Tx{20200301, "FEE", 0, 0, -11}}) {
    SCOPED_TRACE(oversold.description);
    const Outcome o =
        PostAll({{20200102, "PURCHASE", 100, 10, 0}, oversold, {20200401, "PURCHASE", 100, 10, 0}},
                LotMethod::kFifo);
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->fault, LotError::Fault::kOversold);
    EXPECT_EQ(o.error->date, 20200301);
    EXPECT_EQ(values::TrimRight(o.error->description), oversold.description);
    // wanted is the size of the shares asked for, so the fee's -11 reads as 11.
    EXPECT_NEAR(o.error->wanted, std::fabs(oversold.shares), 1e-9);
    EXPECT_NEAR(o.error->held, 10, 1e-9);
  }
  // A value that is not a number stops the lots as well, naming its record.
  const Outcome nan =
      PostAll({{20200102, "PURCHASE", 100, 10, 0}, {20200301, "PRICE", 0, std::nan(""), 0}},
              LotMethod::kFifo);
  ASSERT_TRUE(nan.error);
  EXPECT_EQ(nan.error->fault, LotError::Fault::kNotANumber);
  EXPECT_EQ(nan.error->date, 20200301);
  // Selling all but dust of a share more than the balance is selling the balance.
  const Outcome o =
      PostAll({{20200102, "PURCHASE", 100, 10, 0}, {20200301, "SALE", -110, 11, 10.0004}},
              LotMethod::kFifo);
  EXPECT_FALSE(o.error);
  EXPECT_EQ(o.cost, 0);
}

TEST(LotLedgerTest, MethodWords) {
  for (LotMethod method :
       {LotMethod::kFifo, LotMethod::kLifo, LotMethod::kHifo, LotMethod::kAverage}) {
    // A method's word, upper-cased, reads back as that method, so reading the word ignores letter
    // case.
    EXPECT_EQ(LotMethodOfWord(values::UpperAscii(LotMethodWord(method))), method);
  }
  // Neither a number nor a shortened word names a method.
  EXPECT_FALSE(LotMethodOfWord("1"));
  EXPECT_FALSE(LotMethodOfWord("fif"));
  // Half a cent rounds away from zero for both signs.
  EXPECT_EQ(ToCents(1000.005), 100001);
  EXPECT_EQ(ToCents(-0.005), -1);
}

// A long history of every kind at random prices, the way a user might type it.
std::vector<Tx> RandomHistory(unsigned seed, int count) {
  // A fixed seed gives the same history on every run.
  std::mt19937 random(seed);
  const auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  std::vector<Tx> history;
  // The walker follows the balance as records are added, so sales and fees never ask for more than
  // is held.
  HistoryWalker walker;
  double price = 20;
  int32_t date = 20000103;
  for (int i = 0; i < count; ++i) {
    // About one record in three moves to the next day; after the 28th it jumps to the first of the
    // next month, e.g. 20000128 becomes 20000201, so every date stays valid.
    if (random() % 3 == 0) date = date % 100 < 28 ? date + 1 : (date / 100 + 1) * 100 + 1;
    // After month 12 the date jumps to January 1 of the next year: 20001301 becomes 20010101.
    if (date / 100 % 100 > 12) date = (date / 10000 + 1) * 10000 + 101;
    // The price walks by up to 10% each record, never below 1, kept to three decimals.
    price = std::round(std::max(1.0, price * uniform(0.9, 1.1)) * 1000) / 1000;
    const double held = walker.balance();
    Tx tx{date, "PRICE", 0, price, 0};
    // Of eight outcomes two are purchases, one a reinvestment, two sales, one a fee and one a
    // split; the rest, and any that cannot apply, leave a price update.
    switch (random() % 8) {
      case 0:
      case 1:
        tx = {date, "PURCHASE", std::round(uniform(10, 5000) * 100) / 100, price, 0};
        break;
      case 2:
        tx = {date, "REINVEST", 0, price, std::round(uniform(0.001, 30) * 1000) / 1000};
        break;
      case 3:
      case 4:
        if (held > 0.002) {
          const double shares =
              random() % 5 == 0 ? held : std::round(uniform(0, held) * 1000) / 1000;
          tx = {date, "SALE", -std::round(shares * price * 100) / 100, price, shares};
        }
        break;
      case 5:
        if (held > 0.002) tx = {date, "FEE", 0, 0, -std::round(uniform(0, held / 4) * 1000) / 1000};
        break;
      case 6:
        if (held > 1 && random() % 4 == 0) {
          // The ratios include a reverse split (0.25) and a fractional one (1.5); the split's
          // shares are the new balance to three decimals.
          const double ratio = std::array<double, 4>{2, 0.25, 1.5, 3}[random() % 4];
          tx = {date, "SPLIT", 0, price / ratio, std::round(held * ratio * 1000) / 1000};
        }
        break;
      default:
        break;
    }
    // A fee or sale whose shares rounded to 0 becomes a price update, so every FEE and SALE moves
    // shares.
    if (tx.description == "FEE" && tx.shares == 0) tx = {date, "PRICE", 0, price, 0};
    if (tx.description == "SALE" && tx.shares == 0) tx = {date, "PRICE", 0, price, 0};
    history.push_back(tx);
    (void)walker.Step(Record(tx));
  }
  return history;
}

// Each of three random histories is posted under each of the four methods.
TEST(LotLedgerTest, LotsHoldTheBalanceAndKeepEveryCentOverLongHistories) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const std::vector<Tx> history = RandomHistory(seed, 4000);
    for (LotMethod method :
         {LotMethod::kFifo, LotMethod::kLifo, LotMethod::kHifo, LotMethod::kAverage}) {
      SCOPED_TRACE(std::string(LotMethodWord(method)) + " seed " + std::to_string(seed));
      HistoryWalker walker;
      LotLedger ledger(method);
      Cents paid = 0;
      Cents disposed = 0;
      int disposals = 0;
      for (const Tx& tx : history) {
        const HistoryStep step = walker.Step(Record(tx));
        // Money that raised the balance, other than a split, is what was paid for shares:
        // purchases and reinvestments, taken in cents.
        if (step.balance > step.balanceBefore && step.kind != TransactionKind::kSplit) {
          paid += ToCents(step.money);
        }
        ASSERT_TRUE(ledger.Post(step)) << tx.date << " " << tx.description;
        double lotShares = 0;
        // After every record each lot holds shares and the lots together hold the walker's
        // balance, within a tolerance relative to its size.
        for (const Lot& lot : ledger.Lots()) {
          ASSERT_GT(lot.shares, 0);
          lotShares += lot.shares;
        }
        ASSERT_NEAR(lotShares, step.balance, 1e-6 * std::max(1.0, step.balance)) << tx.date;
      }
      ledger.Close();
      for (const Disposal& d : ledger.TakeDisposals()) {
        Cents partCost = 0;
        Cents partProceeds = 0;
        for (const LotPart& part : d.parts) {
          partCost += part.cost;
          partProceeds += part.proceeds;
        }
        // Each disposal's parts add up to its cost and proceeds to the cent.
        ASSERT_EQ(partCost, d.cost);
        ASSERT_EQ(partProceeds, d.proceeds);
        disposed += d.cost;
        ++disposals;
      }
      // What was paid is what was disposed of plus what is held, to the cent.
      EXPECT_EQ(paid, ledger.cost() + disposed);
      // The histories must dispose of shares often enough for these checks to mean something.
      EXPECT_GT(disposals, 500);
    }
  }
}

}  // namespace
}  // namespace kestra::engine
