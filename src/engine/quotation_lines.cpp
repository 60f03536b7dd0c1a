#include "engine/quotation_lines.h"

#include <algorithm>
#include <cmath>

#include "values/dates.h"
#include "values/next_token.h"
#include "values/number_reading.h"
#include "values/rounding.h"

namespace kestra::engine {

namespace {

constexpr std::string_view kFieldDelimiters = ",";

double NextNumber(std::string_view& rest) {
  return values::ReadNumber(values::NextToken(rest, kFieldDelimiters));
}

}  // namespace

std::optional<BlockHeader> ParseBlockHeader(std::string_view line) {
  std::string_view rest = line;
  const double whole = values::RoundToWhole(NextNumber(rest));
  if (whole == 0) return std::nullopt;
  BlockHeader header;
  // ReadNumber never gives more than the largest double; clamp rather than overflow.
  constexpr double kLimit = 9.0e18;
  header.count = static_cast<int64_t>(std::clamp(whole, -kLimit, kLimit));
  header.symbol = std::string(values::NextToken(rest, kFieldDelimiters));
  return header;
}

std::optional<size_t> PreambleEndIn(std::string_view line) {
  size_t pos = 0;
  for (;;) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    std::string_view item;
    size_t comma;
    if (pos < line.size() && line[pos] == '"') {
      const size_t close = line.find('"', pos + 1);
      item = line.substr(
          pos + 1, close == std::string_view::npos ? std::string_view::npos : close - pos - 1);
      // What follows the closing quote, up to the comma, belongs to no item.
      comma = close == std::string_view::npos ? std::string_view::npos : line.find(',', close);
    } else {
      comma = line.find(',', pos);
      item =
          line.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
    }
    if (item.substr(0, kPreambleEnd.size()) == kPreambleEnd) {
      return comma == std::string_view::npos ? line.size() : comma + 1;
    }
    if (comma == std::string_view::npos) return std::nullopt;
    pos = comma + 1;
  }
}

std::optional<int32_t> ImportDate(double number) {
  const std::optional<int32_t> date = values::ToInt32(number);
  if (!date) return std::nullopt;
  const int32_t century = *date / 10000;  // truncates toward zero, as integer division did
  if (century >= 100) return *date;
  return *date + (century <= 50 ? 20'000'000 : 19'000'000);
}

std::optional<records::TransactionRecord> ParseDataRecord(std::string_view line) {
  // A line without a single digit (blank, only commas, "N/A" for every value) would read as a
  // price of 0 on the date 20000000 and value the holding at nothing from then on: it is not a
  // quotation.
  if (line.find_first_of("0123456789") == std::string_view::npos) return std::nullopt;
  std::string_view rest = line;
  const double dateNumber = NextNumber(rest);
  const double price = NextNumber(rest);
  double amount = NextNumber(rest);
  double shares = NextNumber(rest);

  // A date that is not a real one would value the holding on a day that never was.
  const std::optional<int32_t> date = ImportDate(dateNumber);
  if (!date || !values::ValidDate(values::SwapDateForm(*date))) return std::nullopt;
  std::string_view description;
  if (amount == 0 && shares == 0) {
    description = kPriceImport;
  } else {
    if (amount == 0) amount = shares * price;
    if (shares < 0) {
      shares = -shares;
      if (amount > 0) amount = -amount;
    }
    if (amount > 0) {
      description = kPurchaseImport;
      shares = 0;
    } else {
      description = kSaleImport;
      if (shares == 0) shares = -amount / price;
    }
  }
  // A sale with neither shares nor a price divides by zero; products and quotients of huge
  // numbers overflow. Such a record is not stored.
  if (!std::isfinite(amount) || !std::isfinite(shares)) return std::nullopt;

  records::TransactionRecord record;
  record.date = *date;
  record.description = std::string(description);
  record.amount = amount;
  record.price = price;
  record.shares = shares;
  return record;
}

std::string OfferedTargetName(std::string_view symbol) {
  std::string name(symbol);
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name;
}

}  // namespace kestra::engine
