// The lines of a quotation download (a CIS MQdata file and the like) and what they mean:
//
//   preamble      optional free text, up to and including the comma-separated item that
//                 starts "Data Retrieval"
//   block header  count,symbol         a first field that rounds to a whole number other than 0
//   data record   date,price,amount,shares      `count` of them after each header
//   other lines   ignored
//
// Fields are split at commas with runs of commas counting as one, so an empty field does not
// count and the values are taken in order from the fields that are there. Numbers are read as
// typed numbers are: blanks skipped, reading stops at the first character that cannot continue
// a number, nothing readable is 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "records/record_layouts.h"

namespace kestra::engine {

struct BlockHeader {
  // Records announced; may be negative (then none follow). Not limited to 16 bits, so that a
  // download of more than 32,767 records of one security can be read.
  int64_t count = 0;
  std::string symbol;
};

// The block a line opens, or nothing.
std::optional<BlockHeader> ParseBlockHeader(std::string_view line);

// The preamble ends at the first item of a line that starts with these characters.
inline constexpr std::string_view kPreambleEnd = "Data Retrieval";

// Reads a line's comma-separated items as a data-input statement reads them (leading blanks
// skipped, an item ends at a comma or the line end, a quoted item runs to its closing quote).
// When an item starts with kPreambleEnd: the position just past the comma that ends it (the
// line's length when the line end does), where reading goes on. Otherwise nothing.
std::optional<size_t> PreambleEndIn(std::string_view line);

// A data record's date: the number rounded to a whole number is a stored date YYYYMMDD, or
// YYMMDD when it has fewer than seven digits (years 00-50 in the 2000s, 51-99 in the 1900s).
// Nothing when it does not fit in 32 bits.
std::optional<int32_t> ImportDate(double number);

// Descriptions of the records an import stores.
inline constexpr std::string_view kPriceImport = "Price imp";
inline constexpr std::string_view kPurchaseImport = "Purch imp";
inline constexpr std::string_view kSaleImport = "Sale imp.";

// The transaction a data line stands for: its date, description, amount, price and shares (the
// status and sequence number are the store's). A share price update when amount and shares are
// both 0; otherwise a purchase (positive amount, shares 0: reports derive them) or a sale
// (amount 0 or below, with positive shares, worked out from the proceeds when not given).
// Nothing when the line holds no digit at all (blank, only commas, "N/A"s), when its date is not a
// real date (month 13, day 99, 29 February of a year that has none), or when a number could not
// be stored: a date beyond 32 bits, a sale with neither shares nor a price, or an amount or share
// count too large for a double.
std::optional<records::TransactionRecord> ParseDataRecord(std::string_view line);

// The target name the block dialog offers for a symbol: every blank turned into "_".
std::string OfferedTargetName(std::string_view symbol);

}  // namespace kestra::engine
