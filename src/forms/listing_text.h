// The text of the transaction listing's lines, as pure functions: the number format table, the
// fields of the printed layout and the rows of the comma-separated layout (which the chart reader
// reads back: its first six lines and the order of the items in a row are fixed).
//
// Comma-separated rows, items in order:
//   transaction  1 date, 2 description, 3 amount, 4 price, 5 shares, 6 balance, 7 value,
//                8 Period, 9 Cumul, 10 Avg Ann (a figure not shown is an empty quoted text)
//   Value Today  1 date, 2 "Today:", 3 "", 4 price, 5 "", 6 balance, 7 value, 8-10 as above
#pragma once

#include <cstdint>
#include <string>

#include "engine/listing_ledger.h"

namespace kestra::forms {

// The rows of the number format table: each number is printed with thousands separators below
// its row's threshold and without them at or above it, so the column keeps its width.
enum class NumberRow {
  kPrice,   // share price, value: below 1000000 "###,###.##-", else "#######.##-"
  kAmount,  // amount: below 100000 "##,###.##-", else "######.##-"
  kShares,  // share balance: below 100000 "##,###.###-", else "######.###-"
};
std::string ListingNumber(NumberRow row, double x);

// --- printed layout (screen and printer) ---
// Columns 1-60 of a transaction line: date, description, amount, price, balance, value.
std::string PrintedTransactionFields(const engine::ListingLine& line);
// Columns 1-60 of the "Value Today" line: date and label, price, balance, value.
std::string PrintedValueTodayFields(const engine::ListingLine& line);
// A return figure in the printed layout: Period "#.###-" at column 61, Cumul and Avg Ann
// "##.###-" at columns 67 and 74.
std::string PrintedPeriod(float figure);
std::string PrintedCumulOrAvgAnn(float figure);

// --- comma-separated layout (report files); every row ends with CR LF ---
std::string CsvTransactionRow(const engine::ListingLine& line);
// The same row appended to `text`.
void AppendCsvTransactionRow(std::string& text, const engine::ListingLine& line);
// The "Value Today" row followed by an empty line.
std::string CsvValueTodayRows(const engine::ListingLine& line);
// The six heading lines. `dateTime` is the date, two blanks, the title, two blanks and the time;
// the name and description are the investment's as stored, blanks included.
std::string CsvHeadingLines(const std::string& dateTime, const std::string& name,
                            const std::string& description, int32_t beginMask, int32_t endMask);
std::string CsvSummaryRows(const engine::ListingSummary& summary);

// The note under the summary when a split restated the prices.
inline constexpr const char* kSplitNote =
    "Buy/Sell prices have been restated because of a share split.";

}  // namespace kestra::forms
