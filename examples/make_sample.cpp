// make_sample DIR: writes the sample portfolio into DIR (which must exist): the index kestra.dat,
// four investment files, a quotation file to try File/Import on, and the files the README's
// batch examples import: a broker's OFX download, a price history and a broker's CSV history
// with the rules that read it. The history is made up but
// plausible, and the same on every run: each fund's share price follows straight lines between a
// few fixed points, and every transaction is derived from the calendar and those prices.
//
//   GROWTH  a stock fund, 2018-2024: an opening purchase, quarterly purchases, a yearly account
//           fee (a service charge), reinvested distributions, a 2:1 split, a management fee
//           charged in shares, two sales, quarter-end price updates
//   INCOME  a bond fund, 2019-2024: two purchases, quarterly cash dividends, a sale, price
//           updates
//   RETIRE  a 401K plan, 2020-2024: monthly payroll purchases, a quarterly plan fee charged in
//           shares, year-end price updates
//   SP_500  a stock index, 2018-2024: month-end prices only; a sample file, which the Combined
//           IRR leaves out, kept to chart the funds against
//
// The files are written through the record library exactly as Transactions/Add writes them.
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "records/file_table.h"
#include "records/free_list.h"
#include "records/record_layouts.h"
#include "values/dates.h"
#include "values/rounding.h"

namespace {

// The file table's slots the sample's files are written through.
constexpr int kRecordSlot = 1;
constexpr int kTextSlot = 5;

using kestra::values::DayNumber;
using kestra::values::RoundTo;
using kestra::values::StoredDate;

// A share price that runs in straight lines between fixed points (stored date, price).
class PricePath {
 public:
  explicit PricePath(std::vector<std::pair<int32_t, double>> points) : points_(std::move(points)) {}

  double At(int32_t date) const {
    if (date <= points_.front().first) return points_.front().second;
    for (size_t i = 1; i < points_.size(); ++i) {
      const auto& [d1, p1] = points_[i];
      if (date > d1) continue;
      const auto& [d0, p0] = points_[i - 1];
      const double t = static_cast<double>(DayNumber(date) - DayNumber(d0)) /
                       static_cast<double>(DayNumber(d1) - DayNumber(d0));
      return RoundTo(p0 + (p1 - p0) * t, 2);
    }
    return points_.back().second;
  }

 private:
  std::vector<std::pair<int32_t, double>> points_;
};

struct Entry {
  int32_t date = 0;
  std::string description;
  double amount = 0;
  double price = 0;
  double shares = 0;
};

// One investment's history, typed in by the conventions of the transaction form: it keeps the
// share balance so that splits, sales and distributions can be entered as a user would.
class History {
 public:
  explicit History(std::function<double(int32_t)> prices) : prices_(std::move(prices)) {}
  explicit History(const PricePath& path)
      : History([path](int32_t date) { return path.At(date); }) {}

  double Price(int32_t date) const { return prices_(date); }
  double balance() const { return balance_; }
  const std::vector<Entry>& entries() const { return entries_; }

  // Amount and price; the shares are left blank (the reports work them out).
  void Purchase(int32_t date, const char* description, double amount) {
    const double price = Price(date);
    entries_.push_back({date, description, amount, price, 0});
    balance_ += RoundTo(amount / price, 3);
  }
  // A distribution of `perShare` dollars a share, reinvested at the day's price.
  void Reinvest(int32_t date, double perShare) {
    const double price = Price(date);
    const double shares = RoundTo(balance_ * perShare / price, 3);
    entries_.push_back({date, "Reinvest", 0, price, shares});
    balance_ += shares;
  }
  void Sale(int32_t date, double shares) {
    const double price = Price(date);
    entries_.push_back({date, "Sale", -RoundTo(shares * price, 2), price, shares});
    balance_ -= shares;
  }
  void CashDividend(int32_t date, double perShare) {
    entries_.push_back({date, "Dividend", -RoundTo(balance_ * perShare, 2), 0, 0});
  }
  void ServiceCharge(int32_t date, const char* description, double amount) {
    entries_.push_back({date, description, amount, 0, 0});
  }
  // A fee of `rate` times the holding, taken in shares.
  void FeeInShares(int32_t date, const char* description, double rate) {
    const double shares = RoundTo(balance_ * rate, 3);
    entries_.push_back({date, description, 0, 0, -shares});
    balance_ -= shares;
  }
  void PriceUpdate(int32_t date, const char* description) {
    entries_.push_back({date, description, 0, Price(date), 0});
  }
  // The split's price and the balance after it.
  void Split(int32_t date, const char* description, double ratio) {
    balance_ = RoundTo(balance_ * ratio, 3);
    entries_.push_back({date, description, 0, Price(date), balance_});
  }

 private:
  std::function<double(int32_t)> prices_;
  double balance_ = 0;
  std::vector<Entry> entries_;
};

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
}

// Calls `day` for every date from the first of `firstYear` to the last of `lastYear`.
void ForEachDay(int firstYear, int lastYear, const std::function<void(int, int, int)>& day) {
  for (int y = firstYear; y <= lastYear; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= DaysInMonth(y, m); ++d) day(y, m, d);
    }
  }
}

bool QuarterEnd(int y, int m, int d) {
  return m % 3 == 0 && d == DaysInMonth(y, m);
}

// Prices of GROWTH after its split of 1 March 2021; before it they were twice these.
constexpr int32_t kGrowthSplit = 20210301;
const PricePath kGrowthAfterSplit({{20180101, 12.05},
                                   {20180930, 13.40},
                                   {20181224, 11.30},
                                   {20191231, 14.60},
                                   {20200219, 15.50},
                                   {20200323, 10.90},
                                   {20201231, 19.20},
                                   {20210301, 23.80},
                                   {20211231, 27.90},
                                   {20221012, 20.10},
                                   {20221231, 21.40},
                                   {20230731, 25.70},
                                   {20231027, 23.40},
                                   {20231231, 27.10},
                                   {20240716, 31.60},
                                   {20240805, 29.20},
                                   {20241231, 33.80}});

History GrowthHistory() {
  History h{[](int32_t date) {
    const double price = kGrowthAfterSplit.At(date);
    return date < kGrowthSplit ? RoundTo(price * 2, 2) : price;
  }};
  const std::map<int, double> distributions = {{2018, 0.62}, {2019, 0.80}, {2020, 1.10},
                                               {2021, 0.45}, {2022, 0.20}, {2023, 0.35},
                                               {2024, 0.52}};
  ForEachDay(2018, 2024, [&](int y, int m, int d) {
    const int32_t date = StoredDate(y, m, d);
    if (date == 20180115) h.Purchase(date, "Opening", 5000);
    if (date > 20180115 && d == 15 && m % 3 == 1) h.Purchase(date, "Purchase", 500);
    if (y > 2018 && m == 2 && d == 1) h.ServiceCharge(date, "Acct fee", 25);
    if (date == kGrowthSplit) h.Split(date, "2:1 split", 2);
    if (date == 20220630 || date == 20240628) h.FeeInShares(date, "Mgmt fee", 0.002);
    if (date == 20230510) h.Sale(date, 150);
    if (date == 20241120) h.Sale(date, 120);
    if (m == 12 && d == 18) h.Reinvest(date, distributions.at(y));
    if (QuarterEnd(y, m, d)) h.PriceUpdate(date, "Price");
  });
  return h;
}

std::vector<Entry> Growth() {
  return GrowthHistory().entries();
}

std::vector<Entry> Income() {
  History h{PricePath({{20190301, 10.42},
                       {20191231, 10.71},
                       {20200320, 9.88},
                       {20201231, 10.95},
                       {20211231, 10.80},
                       {20221020, 9.02},
                       {20221231, 9.31},
                       {20231019, 8.96},
                       {20231231, 9.62},
                       {20240916, 9.95},
                       {20241231, 9.71}})};
  ForEachDay(2019, 2024, [&](int y, int m, int d) {
    const int32_t date = StoredDate(y, m, d);
    if (date == 20190301) h.Purchase(date, "Opening", 10000);
    if (date == 20221020) h.Purchase(date, "Purchase", 5000);
    if (date == 20240815) h.Sale(date, 400);
    if (date > 20190301 && m % 3 == 0 && d == 28) {
      h.CashDividend(date, y < 2022 ? 0.088 : y == 2022 ? 0.095 : 0.105);
    }
    if (date > 20190301 && QuarterEnd(y, m, d)) h.PriceUpdate(date, "Price");
  });
  return h.entries();
}

std::vector<Entry> Retire() {
  History h{PricePath({{20200101, 14.20},
                       {20200219, 14.80},
                       {20200323, 11.10},
                       {20201231, 15.60},
                       {20211231, 17.90},
                       {20221012, 14.30},
                       {20221231, 15.10},
                       {20231231, 17.20},
                       {20241231, 19.05}})};
  ForEachDay(2020, 2024, [&](int y, int m, int d) {
    const int32_t date = StoredDate(y, m, d);
    if (d == 15) h.Purchase(date, "Payroll", 600);
    if (QuarterEnd(y, m, d)) h.FeeInShares(date, "Plan fee", 0.001);
    if (m == 12 && d == 31) h.PriceUpdate(date, "Price");
  });
  return h.entries();
}

std::vector<Entry> StockIndex() {
  History h{PricePath({{20180131, 2820},
                       {20181224, 2350},
                       {20191231, 3230},
                       {20200219, 3390},
                       {20200323, 2240},
                       {20201231, 3760},
                       {20211231, 4770},
                       {20221012, 3580},
                       {20221231, 3840},
                       {20230731, 4590},
                       {20231027, 4120},
                       {20231231, 4770},
                       {20240716, 5670},
                       {20240805, 5190},
                       {20241231, 5880}})};
  ForEachDay(2018, 2024, [&](int y, int m, int d) {
    if (d == DaysInMonth(y, m)) h.PriceUpdate(StoredDate(y, m, d), "Close");
  });
  return h.entries();
}

struct Investment {
  const char* name;
  const char* description;
  std::vector<Entry> entries;
};

// A short CompuServe-style download: a preamble up to the line that begins "Data Retrieval",
// then one block for each fund (its record count and symbol, then date, price, amount and
// shares), with a price update, a purchase and a sale, in both date forms.
constexpr const char* kQuotations =
    "MQDATA  Multiple Quote Retrieval (sample download, made up)\r\n"
    "Symbols requested: GROWTH, INCOME\r\n"
    "Data Retrieval completed 04/01/2025\r\n"
    "\r\n"
    "4,GROWTH\r\n"
    "20250131,34.62,0,0\r\n"
    "20250228,33.85,0,0\r\n"
    "20250314,32.90,500,0\r\n"
    "20250331,33.40,0,0\r\n"
    "3,INCOME\r\n"
    "250131,9.76,0,0\r\n"
    "250228,9.84,0,0\r\n"
    "250320,9.88,0,-200\r\n";

// An OFX 2.x statement of GROWTH's account at its fund company for January 2025, as such a
// download comes: a cash deposit, the quarterly purchase, the position at the month's end and
// the security's list, GROWTH known by its CUSIP 123456789.
constexpr const char* kBrokerOfx =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
    "<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
    "NEWFILEUID=\"NONE\"?>\r\n"
    "<OFX>\r\n"
    "<SIGNONMSGSRSV1><SONRS>\r\n"
    "<STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>\r\n"
    "<DTSERVER>20250201083000.000[-5:EST]</DTSERVER><LANGUAGE>ENG</LANGUAGE>\r\n"
    "<FI><ORG>Evergreen Funds (sample)</ORG><FID>7001</FID></FI>\r\n"
    "</SONRS></SIGNONMSGSRSV1>\r\n"
    "<INVSTMTMSGSRSV1><INVSTMTTRNRS>\r\n"
    "<TRNUID>20250201-1</TRNUID>\r\n"
    "<STATUS><CODE>0</CODE><SEVERITY>INFO</SEVERITY></STATUS>\r\n"
    "<INVSTMTRS>\r\n"
    "<DTASOF>20250131160000.000[-5:EST]</DTASOF><CURDEF>USD</CURDEF>\r\n"
    "<INVACCTFROM><BROKERID>evergreen.example</BROKERID><ACCTID>5550123</ACCTID></INVACCTFROM>\r\n"
    "<INVTRANLIST><DTSTART>20250101</DTSTART><DTEND>20250131</DTEND>\r\n"
    "<BUYMF><INVBUY>\r\n"
    "<INVTRAN><FITID>EG2025011501</FITID><DTTRADE>20250115</DTTRADE>"
    "<MEMO>Quarterly purchase</MEMO></INVTRAN>\r\n"
    "<SECID><UNIQUEID>123456789</UNIQUEID><UNIQUEIDTYPE>CUSIP</UNIQUEIDTYPE></SECID>\r\n"
    "<UNITS>14.706</UNITS><UNITPRICE>34.00</UNITPRICE><TOTAL>-500.00</TOTAL>\r\n"
    "<SUBACCTSEC>CASH</SUBACCTSEC><SUBACCTFUND>CASH</SUBACCTFUND>\r\n"
    "</INVBUY><BUYTYPE>BUY</BUYTYPE></BUYMF>\r\n"
    "<INVBANKTRAN><STMTTRN><TRNTYPE>CREDIT</TRNTYPE><DTPOSTED>20250114</DTPOSTED>"
    "<TRNAMT>500.00</TRNAMT><FITID>EG2025011401</FITID><NAME>Transfer from checking</NAME>"
    "</STMTTRN><SUBACCTFUND>CASH</SUBACCTFUND></INVBANKTRAN>\r\n"
    "</INVTRANLIST>\r\n"
    "<INVPOSLIST><POSMF><INVPOS>\r\n"
    "<SECID><UNIQUEID>123456789</UNIQUEID><UNIQUEIDTYPE>CUSIP</UNIQUEIDTYPE></SECID>\r\n"
    "<HELDINACCT>CASH</HELDINACCT><POSTYPE>LONG</POSTYPE><UNITS>@UNITS@</UNITS>"
    "<UNITPRICE>34.62</UNITPRICE><MKTVAL>@VALUE@</MKTVAL>"
    "<DTPRICEASOF>20250131160000.000[-5:EST]</DTPRICEASOF>\r\n"
    "</INVPOS></POSMF></INVPOSLIST>\r\n"
    "<INVBAL><AVAILCASH>0.00</AVAILCASH><MARGINBALANCE>0.00</MARGINBALANCE>"
    "<SHORTBALANCE>0.00</SHORTBALANCE></INVBAL>\r\n"
    "</INVSTMTRS>\r\n"
    "</INVSTMTTRNRS></INVSTMTMSGSRSV1>\r\n"
    "<SECLISTMSGSRSV1><SECLIST>\r\n"
    "<MFINFO><SECINFO><SECID><UNIQUEID>123456789</UNIQUEID><UNIQUEIDTYPE>CUSIP</UNIQUEIDTYPE>"
    "</SECID><SECNAME>Evergreen Growth Fund</SECNAME><TICKER>EVGRX</TICKER></SECINFO>"
    "<MFTYPE>OPENEND</MFTYPE></MFINFO>\r\n"
    "</SECLIST></SECLISTMSGSRSV1>\r\n"
    "</OFX>\r\n";

// GROWTH's daily closes in the first half of April 2025, as a price site's download gives them
// (a fund trades once a day: no volume).
constexpr const char* kPrices =
    "Date,Open,High,Low,Close,Adj Close,Volume\n"
    "2025-04-01,33.52,33.52,33.52,33.52,33.52,0\n"
    "2025-04-02,33.71,33.71,33.71,33.71,33.71,0\n"
    "2025-04-03,32.64,32.64,32.64,32.64,32.64,0\n"
    "2025-04-04,31.37,31.37,31.37,31.37,31.37,0\n"
    "2025-04-07,31.18,31.18,31.18,31.18,31.18,0\n"
    "2025-04-08,30.79,30.79,30.79,30.79,30.79,0\n"
    "2025-04-09,32.95,32.95,32.95,32.95,32.95,0\n"
    "2025-04-10,32.02,32.02,32.02,32.02,32.02,0\n"
    "2025-04-11,32.40,32.40,32.40,32.40,32.40,0\n"
    "2025-04-14,32.66,32.66,32.66,32.66,32.66,0\n"
    "2025-04-15,32.81,32.81,32.81,32.81,32.81,0\n";

// A broker's account history of GROWTH (ticker EVGRX) after April 2025, and the rules that read
// it: the rules the README shows.
constexpr const char* kHistory =
    "Date,Action,Symbol,Quantity,Price,Amount\n"
    "05/01/2025,Journal,EVGRX,,,\n"
    "05/15/2025,Buy,EVGRX,14.706,34.00,\"-$500.00\"\n"
    "06/02/2025,Sell,EVGRX,100,35.10,\"$3,510.00\"\n"
    "06/18/2025,Reinvest Dividend,EVGRX,2.5,34.80,-$87.00\n";

constexpr const char* kBrokerRules =
    "# Date,Action,Symbol,Quantity,Price,Amount, as a broker writes it\n"
    "date = Date\n"
    "date format = mm/dd/yyyy\n"
    "action = Action\n"
    "amount = Amount\n"
    "price = Price\n"
    "shares = Quantity\n"
    "kind Buy = purchase\n"
    "kind Sell = sale\n"
    "kind Reinvest Dividend = reinvestment\n"
    "kind Journal = skip\n";

// The statement with its position: GROWTH's balance after the purchase, valued at the month's
// last price.
std::string BrokerOfx() {
  constexpr double kBought = 14.706;
  constexpr double kPrice = 34.62;
  const double units = RoundTo(GrowthHistory().balance() + kBought, 3);
  char unitsText[32];
  char valueText[32];
  std::snprintf(unitsText, sizeof unitsText, "%.3f", units);
  std::snprintf(valueText, sizeof valueText, "%.2f", RoundTo(units * kPrice, 2));
  std::string text = kBrokerOfx;
  text.replace(text.find("@UNITS@"), 7, unitsText);
  text.replace(text.find("@VALUE@"), 7, valueText);
  return text;
}

bool Fail(const std::string& what) {
  std::fprintf(stderr, "make_sample: %s\n", what.c_str());
  return false;
}

bool WriteRecordFile(kestra::records::FileTable& table, const std::string& name,
                     const std::vector<std::vector<char>>& records, int recordLength) {
  using namespace kestra::records;
  (void)table.files().Delete(name);
  table.OpenRecordFile(kRecordSlot, name, "R", "RW", "", recordLength);
  if (!table.IsOpen(kRecordSlot)) return Fail("cannot create " + name);
  for (const std::vector<char>& bytes : records) {
    const auto number = AllocateRecord(*table.File(kRecordSlot), kFileVersion);
    if (!number || !table.WriteRecord(kRecordSlot, *number, bytes)) {
      return Fail("cannot write " + name);
    }
  }
  if (!table.Close(kRecordSlot)) return Fail("cannot write " + name);
  return true;
}

bool WriteInvestment(kestra::records::FileTable& table, const Investment& investment) {
  using namespace kestra::records;
  std::vector<std::vector<char>> records;
  std::map<int32_t, int16_t> nextSequence;
  for (const Entry& e : investment.entries) {
    TransactionRecord record;
    record.date = e.date;
    record.sequence = nextSequence[e.date]++;
    record.description = e.description;
    record.description.resize(kTransactionDescriptionLength, ' ');
    record.amount = e.amount;
    record.price = e.price;
    record.shares = e.shares;
    const TransactionBytes bytes = EncodeTransactionRecord(record);
    records.emplace_back(bytes.begin(), bytes.end());
  }
  return WriteRecordFile(table, InvestmentFileName(NameKey(investment.name)), records,
                         kTransactionRecordLength);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kestra::records;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample DIR\n");
    return 1;
  }
  kestra::platform::LocalFiles files(argv[1]);
  FileTable table(files);

  const std::vector<Investment> portfolio = {
      {"GROWTH", "Evergreen Growth Fund (sample)", Growth()},
      {"INCOME", "Harbor Bond Income Fund (sample)", Income()},
      {"RETIRE", "Company 401K plan, target date 2045 (sample)", Retire()},
      {"SP_500", "Stock index, month-end closes (sample file)", StockIndex()},
  };
  std::vector<std::vector<char>> index;
  for (const Investment& investment : portfolio) {
    IndexRecord record;
    record.name = NameKey(investment.name);
    record.description = investment.description;
    record.description.resize(kIndexDescriptionLength, ' ');
    const IndexBytes bytes = EncodeIndexRecord(record);
    index.emplace_back(bytes.begin(), bytes.end());
    if (!WriteInvestment(table, investment)) return 2;
  }
  if (!WriteRecordFile(table, "kestra.dat", index, kIndexRecordLength)) return 2;

  const std::pair<const char*, std::string> texts[] = {
      {"quotes.txt", kQuotations}, {"broker.ofx", BrokerOfx()},    {"prices.csv", kPrices},
      {"history.csv", kHistory},   {"broker.rules", kBrokerRules},
  };
  for (const auto& [name, text] : texts) {
    (void)files.Delete(name);
    table.OpenRecordFile(kTextSlot, name, "O", "W", "", kSequentialBufferSize);
    if (!table.IsOpen(kTextSlot) || !table.WriteText(kTextSlot, text) || !table.Close(kTextSlot)) {
      Fail(std::string("cannot write ") + name);
      return 2;
    }
  }
  return 0;
}
