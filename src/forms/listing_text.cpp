/*
 * Builds the listing's line texts as pure functions over the ledger's lines and summary. A small
 * table picks each number's picture by its size, and the printed-layout functions join those
 * fixed-width fields. The comma-separated functions run whole rows through pictures ending in CR
 * LF. A figure that FigureShown rejects takes its place as an empty quoted text, so a row's item
 * count never changes.
 */
#include "forms/listing_text.h"

#include <cmath>

#include "values/csv_text.h"
#include "values/picture.h"

namespace kestra::forms {

namespace {

using values::FormatPicture;

constexpr char kCrLf[] = "\r\n";

struct FormatRow {
  double threshold;
  const char* separated;
  const char* plain;
};

// Indexes the table by the enum's value, so the rows must stay in NumberRow's order of kPrice,
// kAmount, kShares. The amount and shares rows share the 100000 threshold and differ only in
// decimals.
const FormatRow& RowOf(NumberRow row) {
  static const FormatRow kRows[] = {
      {1000000, "###,###.##-", "#######.##-"},
      {100000, "##,###.##-", "######.##-"},
      {100000, "##,###.###-", "######.###-"},
  };
  return kRows[static_cast<int>(row)];
}

std::string Quoted(const std::string& text) {
  return '"' + text + '"';
}

// Period, Cumul and Avg Ann of a row: each figure shown, or an empty quoted text.
void AppendCsvFigures(std::string& text, const engine::ReturnFigures& figures) {
  // Appends three items, always in the order Period, Cumul, Avg Ann. Each begins with its own
  // comma, from the picture's leading "_," or from the literal text, so the caller's preceding
  // item needs none.
  for (const std::optional<float>& figure : {figures.period, figures.cumul, figures.avgAnn}) {
    if (engine::FigureShown(figure)) {
      static const values::Picture kFigure("_,+##.###");
      values::AppendPicture(text, kFigure, static_cast<double>(*figure));
    } else {
      text += ",\"\"";
    }
  }
}

std::string CsvFigures(const engine::ReturnFigures& figures) {
  std::string text;
  AppendCsvFigures(text, figures);
  return text;
}

}  // namespace

std::string ListingNumber(NumberRow row, double x) {
  const FormatRow& r = RowOf(row);
  // fabs makes the switch symmetric: 1234567.5 and -1234567.5 are both at or above the price
  // threshold of 1000000 and print without separators, while 999999.99 keeps "###,###.##-".
  return FormatPicture(std::fabs(x) >= r.threshold ? r.plain : r.separated, x);
}

std::string PrintedTransactionFields(const engine::ListingLine& line) {
  // The shares of this transaction are not printed; only the running balance is, formatted through
  // the shares row.
  return FormatPicture("###### & ", {line.lineDate, line.description}) +
         ListingNumber(NumberRow::kAmount, line.amount) +
         ListingNumber(NumberRow::kPrice, line.price) +
         ListingNumber(NumberRow::kShares, line.balance) +
         ListingNumber(NumberRow::kPrice, line.value);
}

std::string PrintedValueTodayFields(const engine::ListingLine& line) {
  return FormatPicture("###### Value Today         ", line.lineDate) +
         ListingNumber(NumberRow::kPrice, line.price) +
         ListingNumber(NumberRow::kShares, line.balance) +
         ListingNumber(NumberRow::kPrice, line.value);
}

std::string PrintedPeriod(float figure) {
  return FormatPicture("#.###-", static_cast<double>(figure));
}

std::string PrintedCumulOrAvgAnn(float figure) {
  return FormatPicture("##.###-", static_cast<double>(figure));
}

std::string CsvTransactionRow(const engine::ListingLine& line) {
  std::string text;
  text.reserve(128);
  AppendCsvTransactionRow(text, line);
  return text;
}

void AppendCsvTransactionRow(std::string& text, const engine::ListingLine& line) {
  // The whole row through one picture, read once. A figure not shown is the text "" in its
  // number field, which prints a text as it is.
  static const values::Picture kRow(
      "######_,\"&\"_,+#######.##_,+#######.##_,+#######.###_,+#######.###_,+#######.##"
      "_,+##.###_,+##.###_,+##.###\r\n");
  const auto figure = [](const std::optional<float>& shown) {
    return engine::FigureShown(shown) ? values::PictureItem(static_cast<double>(*shown))
                                      : values::PictureItem("\"\"");
  };
  // The ten items follow the picture's fields in order; moving or adding one shifts every column
  // the chart reader reads back.
  values::AppendPicture(text, kRow,
                        {line.lineDate, line.description, line.amount, line.price, line.shares,
                         line.balance, line.value, figure(line.figures.period),
                         figure(line.figures.cumul), figure(line.figures.avgAnn)});
}

std::string CsvValueTodayRows(const engine::ListingLine& line) {
  // The empty quoted items hold the places of amount and shares, so price, balance and value land
  // in a transaction row's columns. The second CR LF is the empty line.
  return FormatPicture("######_,", line.lineDate) + Quoted("Today:") + "," + Quoted("") +
         FormatPicture("_,+#######.##_,", line.price) + Quoted("") +
         FormatPicture("_,+#######.###_,+#######.##", {line.balance, line.value}) +
         CsvFigures(line.figures) + kCrLf + kCrLf;
}

std::string CsvHeadingLines(const std::string& dateTime, const std::string& name,
                            const std::string& description, int32_t beginMask, int32_t endMask) {
  using values::WrittenLine;
  // Six lines in all: the date line, the file line, an empty line, the two heading rows and a
  // closing empty line.
  return WrittenLine({dateTime}) + WrittenLine({"File:", name, " Desc: ", description}) + kCrLf +
         WrittenLine({"    Date", "Mask:", beginMask, endMask, "   Shares", "   Share", "",
                      "  Return", "on Invest", "ment"}) +
         WrittenLine({"    Date", "Desc", "  Amount", "   Price", "This Tran", " Balance",
                      "   Value", "  Period", "   Cumul", " Avg Ann"}) +
         kCrLf;
}

std::string CsvSummaryRows(const engine::ListingSummary& s) {
  std::string text = Quoted("Pkt Cst:") + FormatPicture("_,+#######.##_,", s.outOfPocketCost) +
                     Quoted("Tot Cst:") + FormatPicture("_,+#######.##", s.totalPurchases) + kCrLf;
  text += Quoted("Cash dst:") + FormatPicture("_,+#######.##_,", s.cashDistributions) +
          Quoted("Sales:") + FormatPicture("_,+#######.##", s.salesTotal) + kCrLf;
  text += Quoted("Gain:") + FormatPicture("_,+#######.##", s.gain) + kCrLf;
  // The note goes out bare, not quoted, on a line of its own.
  if (s.splitSeen) text += std::string(kSplitNote) + kCrLf;
  text += Quoted("Low Buy:") + FormatPicture("_,+#######.##_,", s.buy.low) + Quoted("High buy:") +
          FormatPicture("_,+#######.##", s.buy.high);
  // The average is an extra item at the end of the buy row, written only when the summary has one;
  // the sell row does the same.
  if (s.averageBuy) text += "," + Quoted("Avg:") + FormatPicture("_,+#######.##", *s.averageBuy);
  text += kCrLf;
  text += Quoted("Low Sell:") + FormatPicture("_,+#######.##_,", s.sell.low) + Quoted("Hi sell:") +
          FormatPicture("_,+#######.##", s.sell.high);
  if (s.averageSell) text += "," + Quoted("Avg:") + FormatPicture("_,+#######.##", *s.averageSell);
  text += kCrLf;
  return text;
}

}  // namespace kestra::forms
