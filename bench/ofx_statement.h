// A broker's statement of many transactions, as large downloads come: OFX 1.x SGML or 2.x XML,
// twenty securities bought, reinvested in, paid income and sold over the years, one trade a
// day at a time late in the day (a zone west of UTC), their positions and the security list.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kestra::bench {

// Builds the whole statement in one string, so a caller's memory holds it all at once. `count`
// transactions are shared in turn among twenty securities, each tagged with its own running number
// as its transaction id.
inline std::string OfxStatement(int64_t count, bool xml) {
  constexpr int kSecurities = 20;
  // Writes one leaf element. In SGML mode the end tag is left off; in XML it is closed. For
  // example, `CODE` with "0" gives `<CODE>0` or `<CODE>0</CODE>`. Aggregates such as STATUS and
  // INVTRAN are closed by the literal strings in both modes.
  const auto element = [xml](std::string& out, const char* name, const std::string& value) {
    out += '<';
    out += name;
    out += '>';
    out += value;
    if (xml) {
      out += "</";
      out += name;
      out += '>';
    }
  };
  const auto cusip = [](int64_t security) {
    char text[32];
    // A nine-character id: a 9 followed by the security's number plus one, padded to eight digits.
    // Security 0 gives "900000001", security 19 gives "900000020".
    std::snprintf(text, sizeof text, "9%08lld", static_cast<long long>(security) + 1);
    return std::string(text);
  };
  // The header decides the dialect. The same `xml` flag decides whether `element` closes its tags,
  // so the two stay consistent.
  std::string out =
      xml ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
            "<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
            "NEWFILEUID=\"NONE\"?>\n"
          : "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\n"
            "CHARSET:1252\nCOMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n";
  out += "<OFX>\n<SIGNONMSGSRSV1><SONRS><STATUS>";
  element(out, "CODE", "0");
  element(out, "SEVERITY", "INFO");
  out += "</STATUS>";
  element(out, "DTSERVER", "20240105120000.000[-5:EST]");
  element(out, "LANGUAGE", "ENG");
  out += "</SONRS></SIGNONMSGSRSV1>\n<INVSTMTMSGSRSV1><INVSTMTTRNRS>";
  element(out, "TRNUID", "1");
  out += "<STATUS>";
  element(out, "CODE", "0");
  element(out, "SEVERITY", "INFO");
  out += "</STATUS>\n<INVSTMTRS>";
  element(out, "DTASOF", "20240105");
  element(out, "CURDEF", "USD");
  out += "<INVACCTFROM>";
  element(out, "BROKERID", "broker.example");
  element(out, "ACCTID", "12345");
  out += "</INVACCTFROM>\n<INVTRANLIST>";
  element(out, "DTSTART", "19000101");
  element(out, "DTEND", "20240105");
  out += "\n";
  // Units held per security, updated by every buy, reinvestment and sale. It drives the
  // buy-or-sell choice below and the closing position list.
  double held[kSecurities] = {};
  char date[96];
  char number[40];
  for (int64_t i = 0; i < count; ++i) {
    const int64_t day = i / kSecurities;  // real dates, 28 days a month
    // Twenty transactions share a date, one per security. A year is 336 days, so i = 6720 gives
    // day 336, which is 19010101, stamped 21:30 in the -5 zone.
    std::snprintf(date, sizeof date, "%04lld%02lld%02lld213000.000[-5:EST]",
                  static_cast<long long>(1900 + day / 336),
                  static_cast<long long>(1 + day / 28 % 12), static_cast<long long>(1 + day % 28));
    const int64_t security = i % kSecurities;
    const double price = 10 + static_cast<double>(i % 1000) / 100;
    // The kind depends only on the date, so all twenty securities do the same thing that day: 0–5
    // buy, 6–7 reinvest, 8 income, 9 sell. Day 18, for instance, is a sale day.
    const int kind = static_cast<int>(i / kSecurities % 10);
    // Writes the INVTRAN and SECID parts shared by every transaction type. It reads `i`, `date`
    // and `security` by reference, so it must be called inside this iteration.
    const auto tran = [&](std::string& to) {
      to += "<INVTRAN>";
      element(to, "FITID", "T" + std::to_string(i));
      element(to, "DTTRADE", date);
      to += "</INVTRAN><SECID>";
      element(to, "UNIQUEID", cusip(security));
      element(to, "UNIQUEIDTYPE", "CUSIP");
      to += "</SECID>";
    };
    // Money and units go out with two decimals, always into `out`.
    const auto put = [&](const char* name, double value) {
      std::snprintf(number, sizeof number, "%.2f", value);
      element(out, name, number);
    };
    // Under one unit held, any kind becomes a buy. A sale of one unit therefore only happens with
    // at least one unit in hand, and holdings never go below zero.
    if (kind < 6 || held[security] < 1) {  // a buy of 10 units
      out += "<BUYSTOCK><INVBUY>";
      tran(out);
      put("UNITS", 10);
      put("UNITPRICE", price);
      // The price cycles from 10.00 to 19.99 in steps of 0.01 with i % 1000. For i = 1234 the
      // price is 12.34, and a buy's TOTAL is -123.40 (cash out).
      put("TOTAL", -10 * price);
      element(out, "SUBACCTSEC", "CASH");
      element(out, "SUBACCTFUND", "CASH");
      out += "</INVBUY>";
      element(out, "BUYTYPE", "BUY");
      out += "</BUYSTOCK>\n";
      held[security] += 10;
    } else if (kind < 8) {  // a reinvestment of 0.5 units
      out += "<REINVEST>";
      tran(out);
      element(out, "INCOMETYPE", "DIV");
      put("TOTAL", -0.5 * price);
      element(out, "SUBACCTSEC", "CASH");
      put("UNITS", 0.5);
      put("UNITPRICE", price);
      out += "</REINVEST>\n";
      held[security] += 0.5;
    } else if (kind < 9) {  // income
      out += "<INCOME>";
      tran(out);
      element(out, "INCOMETYPE", "DIV");
      put("TOTAL", 1.25);
      element(out, "SUBACCTSEC", "CASH");
      element(out, "SUBACCTFUND", "CASH");
      out += "</INCOME>\n";
    } else {  // a sale of one unit
      out += "<SELLSTOCK><INVSELL>";
      tran(out);
      // A sale is written as negative units with a positive total (cash in).
      put("UNITS", -1);
      put("UNITPRICE", price);
      put("TOTAL", price);
      element(out, "SUBACCTSEC", "CASH");
      element(out, "SUBACCTFUND", "CASH");
      out += "</INVSELL>";
      element(out, "SELLTYPE", "SELL");
      out += "</SELLSTOCK>\n";
      held[security] -= 1;
    }
  }
  // Positions come from `held`, printed with four decimals because reinvestments add halves. Every
  // position is valued at a fixed 12.00, so 25.5 units give a market value of 306.00.
  out += "</INVTRANLIST>\n<INVPOSLIST>\n";
  for (int security = 0; security < kSecurities; ++security) {
    out += "<POSSTOCK><INVPOS><SECID>";
    element(out, "UNIQUEID", cusip(security));
    element(out, "UNIQUEIDTYPE", "CUSIP");
    out += "</SECID>";
    element(out, "HELDINACCT", "CASH");
    element(out, "POSTYPE", "LONG");
    std::snprintf(number, sizeof number, "%.4f", held[security]);
    element(out, "UNITS", number);
    element(out, "UNITPRICE", "12.00");
    std::snprintf(number, sizeof number, "%.2f", held[security] * 12);
    element(out, "MKTVAL", number);
    element(out, "DTPRICEASOF", "20240104160000.000[-5:EST]");
    out += "</INVPOS></POSSTOCK>\n";
  }
  out += "</INVPOSLIST>\n</INVSTMTRS></INVSTMTTRNRS></INVSTMTMSGSRSV1>\n";
  out += "<SECLISTMSGSRSV1><SECLIST>\n";
  // The security list repeats the ids used by the transactions and positions, with names and
  // tickers numbered from 1.
  for (int security = 0; security < kSecurities; ++security) {
    out += "<STOCKINFO><SECINFO><SECID>";
    element(out, "UNIQUEID", cusip(security));
    element(out, "UNIQUEIDTYPE", "CUSIP");
    out += "</SECID>";
    element(out, "SECNAME", "Security " + std::to_string(security + 1));
    element(out, "TICKER", "SEC" + std::to_string(security + 1));
    out += "</SECINFO></STOCKINFO>\n";
  }
  out += "</SECLIST></SECLISTMSGSRSV1>\n</OFX>\n";
  return out;
}

}  // namespace kestra::bench
