#include "ingest/csv_reading.h"

#include <charconv>
#include <cmath>
#include <utility>
#include <variant>

#include "engine/listing_ledger.h"
#include "ingest/csv_fields.h"
#include "records/record_layouts.h"

namespace kestra::ingest {

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The heading line compared field by field, ignoring case and blanks around fields.
bool HasHeading(std::string_view line, std::string_view heading) {
  const auto fields = SplitCsvLine(line);
  const auto wanted = SplitCsvLine(heading);
  if (!fields || fields->size() != wanted->size()) return false;
  for (size_t i = 0; i < fields->size(); ++i) {
    if (Upper((*fields)[i]) != Upper((*wanted)[i])) return false;
  }
  return true;
}

double Cents(double amount) {
  return std::round(amount * 100) / 100;
}

const DateFormat& IsoDates() {
  static const DateFormat format = *DateFormat::Of("YYYY-MM-DD");
  return format;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// --- price histories ---

void ReadPriceLine(const std::vector<std::string>& fields, int64_t line, const std::string& key,
                   Staging& staging) {
  if (fields.size() != 7) {
    staging.Refuse(line, "it has " + std::to_string(fields.size()) + " fields, not 7", key);
    return;
  }
  const std::optional<int32_t> date = IsoDates().Read(fields[0]);
  if (!date) {
    staging.Refuse(line, "the date " + Quoted(fields[0]) + " is not a date YYYY-MM-DD", key);
    return;
  }
  const std::optional<double> close = ReadExactNumber(fields[4]);
  if (!close || *close <= 0) {
    staging.Refuse(line, "the close " + Quoted(fields[4]) + " is not a price above 0", key);
    return;
  }
  StagedRecord staged;
  staged.record.date = *date;
  staged.record.description = "Price";
  staged.record.price = *close;
  staged.line = line;
  staging.Group(key).records.push_back(std::move(staged));
}

// --- kestra's export ---

void ReadExportLine(const std::vector<std::string>& fields, int64_t line, const CsvOptions& options,
                    CsvReading& reading) {
  Staging& staging = reading.staging;
  if (fields.size() != 7) {
    staging.Refuse(line, "it has " + std::to_string(fields.size()) + " fields, not 7");
    return;
  }
  const std::string& investment = fields[0];
  if (options.into && records::NameKey(investment) != records::NameKey(*options.into)) {
    ++reading.otherInvestments;
    return;
  }
  const std::string key = options.into ? *options.into : investment;
  if (records::NameKey(investment) == std::string(records::kNameLength, ' ')) {
    staging.Refuse(line, "it names no investment");
    return;
  }
  const std::optional<int32_t> date = IsoDates().Read(fields[1]);
  if (!date) {
    staging.Refuse(line, "the date " + Quoted(fields[1]) + " is not a date YYYY-MM-DD", key);
    return;
  }
  const std::string& description = fields[2];
  if (description.size() > static_cast<size_t>(records::kTransactionDescriptionLength)) {
    staging.Refuse(line, "the description " + Quoted(description) + " is longer than 9 characters",
                   key);
    return;
  }
  const char* names[] = {"amount", "price", "shares"};
  double numbers[3] = {0, 0, 0};
  for (size_t i = 0; i < 3; ++i) {
    const std::optional<double> number = ReadExactNumber(fields[3 + i]);
    if (!number) {
      staging.Refuse(
          line, std::string("the ") + names[i] + " " + Quoted(fields[3 + i]) + " is not a number",
          key);
      return;
    }
    numbers[i] = *number;
  }
  const Kind kind = KindOf(description, numbers[0], numbers[1], numbers[2]);
  if (std::string_view(fields[6]) != KindWord(kind)) {
    staging.Refuse(
        line,
        "it says " + Quoted(fields[6]) + " but its fields make a " + std::string(KindWord(kind)),
        key);
    return;
  }
  StagedRecord staged;
  staged.record.date = *date;
  staged.record.description = description;
  staged.record.amount = numbers[0];
  staged.record.price = numbers[1];
  staged.record.shares = numbers[2];
  staged.line = line;
  staging.Group(key).records.push_back(std::move(staged));
}

// --- a layout read by rules ---

// Column numbers from 0, found once from the rules and the heading line.
struct Columns {
  size_t date = 0;
  std::optional<size_t> description, amount, price, shares, action;
};

std::variant<Columns, std::string> FindColumns(const ImportRules& rules,
                                               const std::vector<std::string>& lines) {
  std::optional<std::vector<std::string>> heading;
  if (rules.skip > 0 && static_cast<size_t>(rules.skip) <= lines.size()) {
    heading = SplitCsvLine(lines[static_cast<size_t>(rules.skip) - 1], rules.separator);
  }
  std::string missing;
  const auto find = [&](const std::optional<ColumnName>& name) -> std::optional<size_t> {
    if (!name) return std::nullopt;
    if (name->number > 0) return static_cast<size_t>(name->number - 1);
    if (heading) {
      for (size_t i = 0; i < heading->size(); ++i) {
        if (Upper((*heading)[i]) == name->heading) return i;
      }
    }
    if (missing.empty()) missing = name->heading;
    return std::nullopt;
  };
  Columns columns;
  columns.date = find(rules.date).value_or(0);
  columns.description = find(rules.description);
  columns.amount = find(rules.amount);
  columns.price = find(rules.price);
  columns.shares = find(rules.shares);
  columns.action = find(rules.action);
  if (!missing.empty()) {
    return "the rules name the column " + missing + ", which its heading line (line " +
           std::to_string(rules.skip) + ") does not have";
  }
  return columns;
}

// A number as people and spreadsheets write it: blanks, a $ and the marks grouping thousands
// ignored, (12.50) negative. Nothing for an empty field; a text that is no number is an error.
std::variant<std::monostate, double, std::string> ReadLooseNumber(std::string_view field,
                                                                  char decimal) {
  const char grouping = decimal == ',' ? '.' : ',';
  std::string digits;
  bool negative = false;
  for (const char c : field) {
    if (c == ' ' || c == '$' || c == grouping) continue;
    digits += c == decimal ? '.' : c;
  }
  if (digits.empty()) return std::monostate{};
  if (digits.size() > 2 && digits.front() == '(' && digits.back() == ')') {
    negative = true;
    digits = digits.substr(1, digits.size() - 2);
  }
  if (!digits.empty() && digits.front() == '+') digits.erase(0, 1);
  const std::optional<double> number = ReadExactNumber(digits);
  if (!number) return "is not a number";
  return negative ? -*number : *number;
}

struct Fields {
  std::optional<double> amount, price, shares;
};

// A record of a kind typed as the manual types it, from the file's magnitudes; or why it cannot
// be made.
std::variant<records::TransactionRecord, std::string> TypedRecord(Kind kind, Fields f,
                                                                  std::string description,
                                                                  bool& madeUp) {
  records::TransactionRecord r;
  const auto magnitude = [](std::optional<double>& x) {
    if (x) x = std::fabs(*x);
  };
  magnitude(f.amount);
  magnitude(f.price);
  magnitude(f.shares);
  const auto need = [](const std::optional<double>& x) { return x && *x > 0; };
  std::string word;
  switch (kind) {
    case Kind::kPurchase:
      word = "Purchase";
      if (!need(f.amount) && need(f.price) && need(f.shares))
        f.amount = Cents(*f.price * *f.shares);
      if (!need(f.price) && need(f.amount) && need(f.shares)) f.price = *f.amount / *f.shares;
      if (!need(f.amount) || !need(f.price)) return "a purchase needs an amount and a price";
      r.amount = *f.amount;
      r.price = *f.price;
      break;
    case Kind::kCharge:
      word = "Charge";
      if (!need(f.amount)) return "a charge needs an amount";
      r.amount = *f.amount;
      break;
    case Kind::kReinvestment:
      word = "Reinvest";
      if (!need(f.price) && need(f.amount) && need(f.shares)) f.price = *f.amount / *f.shares;
      if (!need(f.price) || !need(f.shares)) return "a reinvestment needs a price and shares";
      r.price = *f.price;
      r.shares = *f.shares;
      break;
    case Kind::kSale:
      word = "Sale";
      if (!need(f.price) && need(f.amount) && need(f.shares)) f.price = *f.amount / *f.shares;
      if (!need(f.amount) || !need(f.price) || !need(f.shares)) {
        return "a sale needs an amount, a price and shares";
      }
      r.amount = -*f.amount;
      r.price = *f.price;
      r.shares = *f.shares;
      break;
    case Kind::kDividend:
      word = "Dividend";
      if (!need(f.amount)) return "a dividend needs an amount";
      r.amount = -*f.amount;
      break;
    case Kind::kPrice:
      word = "Price";
      if (!need(f.price)) return "a price update needs a price";
      r.price = *f.price;
      break;
    case Kind::kSplit:
      word = "Split";
      if (!need(f.shares)) return "a split needs the shares held after it";
      r.price = f.price.value_or(0);
      r.shares = *f.shares;
      break;
    case Kind::kFee:
      word = "Fee";
      if (!need(f.shares)) return "a fee in shares needs shares";
      r.shares = -*f.shares;
      break;
    case Kind::kOther:
      return "it is of no kind";
  }
  description = description.substr(0, records::kTransactionDescriptionLength);
  // The word "split" makes a split of any record: only a split may carry it.
  if (description.empty() || engine::IsSplit(description) != (kind == Kind::kSplit)) {
    description = word;
    madeUp = true;
  }
  r.description = description;
  return r;
}

void ReadRulesLine(const std::vector<std::string>& fields, int64_t line, const ImportRules& rules,
                   const Columns& columns, const std::string& key, CsvReading& reading) {
  Staging& staging = reading.staging;
  const auto field = [&fields](std::optional<size_t> column) -> std::optional<std::string> {
    if (!column || *column >= fields.size()) return std::nullopt;
    return fields[*column];
  };
  const std::optional<std::string> dateText = field(columns.date);
  const std::optional<int32_t> date =
      dateText ? rules.dateFormat->Read(*dateText) : std::optional<int32_t>();
  if (!date) {
    staging.Refuse(line,
                   "the date " + Quoted(dateText.value_or("")) + " is not a date " +
                       rules.dateFormat->pattern(),
                   key);
    return;
  }
  Fields f;
  const std::pair<std::optional<size_t>, std::optional<double>*> numbers[] = {
      {columns.amount, &f.amount}, {columns.price, &f.price}, {columns.shares, &f.shares}};
  const char* names[] = {"amount", "price", "shares"};
  for (size_t i = 0; i < 3; ++i) {
    const std::optional<std::string> text = field(numbers[i].first);
    if (!text) continue;
    const auto number = ReadLooseNumber(*text, rules.decimal);
    if (const auto* error = std::get_if<std::string>(&number)) {
      staging.Refuse(line, std::string("the ") + names[i] + " " + Quoted(*text) + " " + *error,
                     key);
      return;
    }
    if (const auto* value = std::get_if<double>(&number)) *numbers[i].second = *value;
  }
  std::string description = field(columns.description).value_or("");
  StagedRecord staged;
  staged.line = line;
  if (columns.action) {
    const std::string word = Upper(field(columns.action).value_or(""));
    const auto meaning = rules.kinds.find(word);
    if (meaning == rules.kinds.end()) {
      staging.Refuse(line, "the action " + Quoted(word) + " is not one the rules name", key);
      return;
    }
    if (!meaning->second.kind) {
      ++staging.passedOver;
      return;
    }
    auto typed = TypedRecord(*meaning->second.kind, f, description, staged.madeUpDescription);
    if (const auto* error = std::get_if<std::string>(&typed)) {
      staging.Refuse(line, *error, key);
      return;
    }
    staged.record = std::get<records::TransactionRecord>(typed);
    if (*meaning->second.kind == Kind::kSplit && staged.record.price == 0) {
      staged.splitPriceFromHolding = true;
    }
  } else {
    staged.record.amount = f.amount.value_or(0);
    staged.record.price = f.price.value_or(0);
    staged.record.shares = f.shares.value_or(0);
    description = description.substr(0, records::kTransactionDescriptionLength);
    const Kind kind =
        KindOf(description, staged.record.amount, staged.record.price, staged.record.shares);
    if (kind == Kind::kOther) {
      staging.Refuse(line, "its amount, price and shares make no kind of transaction", key);
      return;
    }
    if (description.empty()) {
      description = kind == Kind::kReinvestment ? "Reinvest" : std::string(KindWord(kind));
      description[0] = static_cast<char>(description[0] - 'a' + 'A');
      staged.madeUpDescription = true;
    }
    staged.record.description = description;
  }
  staged.record.date = *date;
  staging.Group(key).records.push_back(std::move(staged));
}

}  // namespace

std::optional<double> ReadExactNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

CsvReading ReadCsv(const std::vector<std::string>& lines, const CsvOptions& options) {
  CsvReading reading;
  std::string first = lines.empty() ? "" : lines.front();
  if (first.starts_with("\xEF\xBB\xBF")) first.erase(0, 3);  // a byte-order mark
  size_t start = 1;
  std::optional<Columns> columns;
  if (options.rules != nullptr) {
    reading.layout = CsvLayout::kRules;
    auto found = FindColumns(*options.rules, lines);
    if (auto* refusal = std::get_if<std::string>(&found)) {
      reading.refusal = *refusal;
      return reading;
    }
    columns = std::get<Columns>(found);
    start = static_cast<size_t>(options.rules->skip);
  } else if (HasHeading(first, kPriceHistoryHeading)) {
    reading.layout = CsvLayout::kPriceHistory;
  } else if (HasHeading(first, kExportHeading)) {
    reading.layout = CsvLayout::kExport;
  } else {
    reading.refusal = "its first line is the heading of neither a price history (" +
                      std::string(kPriceHistoryHeading) + ") nor kestra's export (" +
                      kExportHeading +
                      "); a rules file (--rules) says how to read any other layout";
    return reading;
  }
  if (reading.layout != CsvLayout::kExport && !options.into) {
    reading.needsInto = true;
    return reading;
  }
  const char separator = options.rules != nullptr ? options.rules->separator : ',';
  const std::string into = options.into.value_or("");
  for (size_t i = start; i < lines.size(); ++i) {
    const int64_t line = static_cast<int64_t>(i) + 1;
    if (IsBlankLine(lines[i])) continue;
    // A control character is no CSV text: the file is something else, and none of it is taken.
    for (const char c : lines[i]) {
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
        reading.refusal = "line " + std::to_string(line) + " holds a control character (" +
                          std::to_string(static_cast<int>(c)) + "): it is no CSV text";
        reading.staging = Staging{};
        return reading;
      }
    }
    const std::optional<std::vector<std::string>> fields = SplitCsvLine(lines[i], separator);
    const std::string key = reading.layout == CsvLayout::kExport ? "" : into;
    if (!fields) {
      reading.staging.Refuse(line, "a quoted field is not closed on the line", key);
      continue;
    }
    switch (reading.layout) {
      case CsvLayout::kPriceHistory:
        ReadPriceLine(*fields, line, into, reading.staging);
        break;
      case CsvLayout::kExport:
        ReadExportLine(*fields, line, options, reading);
        break;
      case CsvLayout::kRules:
        ReadRulesLine(*fields, line, *options.rules, *columns, into, reading);
        break;
    }
  }
  return reading;
}

}  // namespace kestra::ingest
