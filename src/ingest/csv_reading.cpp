#include "ingest/csv_reading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "engine/listing_ledger.h"
#include "ingest/csv_fields.h"
#include "records/record_layouts.h"
#include "values/cp437.h"
#include "values/result.h"
#include "values/text.h"

namespace kestra::ingest {

namespace {

// The heading line compared field by field, ignoring case and blanks around fields.
bool HasHeading(std::string_view line, std::string_view heading) {
  const auto fields = SplitCsvLine(line);
  const auto wanted = SplitCsvLine(heading);
  if (!fields || fields->size() != wanted->size()) return false;
  for (size_t i = 0; i < fields->size(); ++i) {
    if (values::UpperAscii((*fields)[i]) != values::UpperAscii((*wanted)[i])) return false;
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

bool IsPlainAscii(std::string_view text) {
  for (const char c : text) {
    if (c < ' ' || c > '~') return false;
  }
  return true;
}

// The file's text in code page 437: each field is converted from the file's encoding on its own
// (the fields are split first, at separators that are plain ASCII in every encoding), so that
// only the text that is stored counts what it could not convert.
class FileText {
 public:
  explicit FileText(values::TextEncoding encoding) : encoding_(encoding) {}

  std::string Of(std::string_view raw) const {
    if (IsPlainAscii(raw)) return std::string(raw);
    return values::ToCp437(raw, encoding_).text;
  }

  // At most `width` characters of the field, cut at a character boundary, as stored.
  values::Cp437Text Stored(std::string_view raw, size_t width) const {
    size_t end = raw.size();
    if (encoding_ != values::TextEncoding::kUtf8) {
      end = std::min(end, width);
    } else {
      size_t characters = 0;
      for (size_t at = 0; at < raw.size(); ++at) {
        if ((static_cast<unsigned char>(raw[at]) & 0xC0) == 0x80) continue;  // continuation
        if (characters++ == width) {
          end = at;
          break;
        }
      }
    }
    if (IsPlainAscii(raw.substr(0, end))) return {std::string(raw.substr(0, end)), 0};
    values::Cp437Text text = values::ToCp437(raw.substr(0, end), encoding_);
    if (text.text.size() > width) text.text.resize(width);
    return text;
  }

 private:
  values::TextEncoding encoding_;
};

// The file's encoding: a byte-order mark or valid UTF-8 is UTF-8, then what the rules name;
// other bytes are Windows-1252, except in kestra's own export, where they are the code page 437
// an export of an earlier kestra wrote as it is.
values::TextEncoding EncodingOfFile(const std::vector<std::string>& lines, bool bom,
                                    const CsvOptions& options, CsvLayout layout) {
  if (bom) return values::TextEncoding::kUtf8;
  if (options.rules != nullptr && options.rules->encoding) return *options.rules->encoding;
  for (const std::string& line : lines) {
    if (IsPlainAscii(line)) continue;
    if (values::EncodingOfBytes(line) != values::TextEncoding::kUtf8) {
      return layout == CsvLayout::kExport ? values::TextEncoding::kCp437
                                          : values::TextEncoding::kWindows1252;
    }
  }
  return values::TextEncoding::kUtf8;
}

// Why a field, a line or the heading cannot be used, as the refusal words it.
struct Unusable {
  std::string why;
};

// A number as a file writes it, or why it is none: a number that is not finite (nan, inf, or
// beyond the largest a record holds) is never stored.
Result<double, Unusable> ExactNumberOrWhy(std::string_view text) {
  if (const std::optional<double> number = ReadExactNumber(text)) return *number;
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (stop == end && error == std::errc::result_out_of_range) {
    return Unusable{"is beyond the numbers kestra can store"};
  }
  if (stop == end && !std::isfinite(value)) return Unusable{"is not a finite number"};
  return Unusable{"is not a number"};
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
                    const FileText& text, CsvReading& reading) {
  Staging& staging = reading.staging;
  if (fields.size() != 7) {
    staging.Refuse(line, "it has " + std::to_string(fields.size()) + " fields, not 7");
    return;
  }
  const std::string investment = text.Of(fields[0]);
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
  const size_t width = records::kTransactionDescriptionLength;
  const values::Cp437Text description = text.Stored(fields[2], width + 1);
  if (description.text.size() > width) {
    staging.Refuse(line, "the description " + Quoted(fields[2]) + " is longer than 9 characters",
                   key);
    return;
  }
  const char* names[] = {"amount", "price", "shares"};
  double numbers[3] = {0, 0, 0};
  for (size_t i = 0; i < 3; ++i) {
    const auto number = ExactNumberOrWhy(fields[3 + i]);
    if (!number) {
      staging.Refuse(
          line,
          std::string("the ") + names[i] + " " + Quoted(fields[3 + i]) + " " + number.failure().why,
          key);
      return;
    }
    numbers[i] = *number;
  }
  const Kind kind = KindOf(description.text, numbers[0], numbers[1], numbers[2]);
  if (std::string_view(fields[6]) != KindWord(kind)) {
    staging.Refuse(line,
                   "it says " + Quoted(fields[6]) + " but its fields " +
                       (kind == Kind::kOther ? std::string("fit no kind")
                                             : "make a " + std::string(KindWord(kind))),
                   key);
    return;
  }
  StagedRecord staged;
  staged.record.date = *date;
  staged.record.description = description.text;
  staging.unconverted += description.unconverted;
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
  std::vector<std::pair<size_t, const std::vector<std::string>*>> only;  // column, values
};

Result<Columns, Unusable> FindColumns(const ImportRules& rules,
                                      const std::vector<std::string>& lines, const FileText& text) {
  std::optional<std::vector<std::string>> heading;
  if (rules.skip > 0 && static_cast<size_t>(rules.skip) <= lines.size()) {
    std::string line = lines[static_cast<size_t>(rules.skip) - 1];
    if (rules.skip == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    heading = SplitCsvLine(line, rules.separator);
    if (heading) {
      for (std::string& name : *heading) name = text.Of(name);
    }
  }
  std::string missing;
  const auto find = [&](const std::optional<ColumnName>& name) -> std::optional<size_t> {
    if (!name) return std::nullopt;
    if (name->number > 0) return static_cast<size_t>(name->number - 1);
    if (heading) {
      for (size_t i = 0; i < heading->size(); ++i) {
        if (values::UpperAscii((*heading)[i]) == name->heading) return i;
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
  for (const ColumnFilter& filter : rules.only) {
    if (const std::optional<size_t> column = find(filter.column)) {
      columns.only.emplace_back(*column, &filter.values);
    }
  }
  if (!missing.empty()) {
    return Unusable{"the rules name the column " + missing + ", which its heading line (line " +
                    std::to_string(rules.skip) + ") does not have"};
  }
  return columns;
}

// A number as people and spreadsheets write it: blanks, a $ and the marks grouping thousands
// ignored, (12.50) negative. Nothing for an empty field; a text that is no number is an error.
Result<std::optional<double>, Unusable> ReadLooseNumber(std::string_view field, char decimal) {
  const char grouping = decimal == ',' ? '.' : ',';
  std::string digits;
  bool negative = false;
  for (const char c : field) {
    if (c == ' ' || c == '$' || c == grouping) continue;
    digits += c == decimal ? '.' : c;
  }
  if (digits.empty()) return std::optional<double>();
  if (digits.size() > 2 && digits.front() == '(' && digits.back() == ')') {
    negative = true;
    digits = digits.substr(1, digits.size() - 2);
  }
  if (!digits.empty() && digits.front() == '+') digits.erase(0, 1);
  const auto number = ExactNumberOrWhy(digits);
  if (!number) return number.failure();
  return std::optional<double>(negative ? -*number : *number);
}

struct Fields {
  std::optional<double> amount, price, shares;
};

// The signs a kind's figures may have in a file. Files differ in whether they give magnitudes or
// the movement of cash and shares (a purchase's amount -1,250.00, a sale's shares -50), so a
// sign only some of them use is read as the magnitude. A sign that no file gives the kind is
// never turned around: the record is stored as what it is (a negative dividend is money taken
// back, a charge) or not at all.
enum class Sign { kEither, kPositive };

struct KindSigns {
  Sign amount, price, shares;
};

// Only the figures a kind uses are checked.
KindSigns SignsOf(Kind kind) {
  switch (kind) {
    case Kind::kPurchase:
    case Kind::kReinvestment:
      return {Sign::kEither, Sign::kPositive, Sign::kPositive};
    case Kind::kSale:
      return {Sign::kPositive, Sign::kPositive, Sign::kEither};
    case Kind::kDividend:
      return {Sign::kPositive, Sign::kEither, Sign::kEither};
    case Kind::kPrice:
      return {Sign::kEither, Sign::kPositive, Sign::kEither};
    case Kind::kSplit:
      return {Sign::kEither, Sign::kPositive, Sign::kPositive};
    case Kind::kCharge:
    case Kind::kFee:
    case Kind::kOther:
      break;
  }
  return {Sign::kEither, Sign::kEither, Sign::kEither};
}

std::string KindPhrase(Kind kind) {
  return kind == Kind::kOther ? "record" : std::string(KindWord(kind));
}

// The figures of a record of a kind from the file's magnitudes, and the word that names the
// kind; or why they cannot be made.
Result<void, Unusable> KindFigures(Kind kind, Fields& f, records::TransactionRecord& r,
                                   std::string& word) {
  const auto magnitude = [](std::optional<double>& x) {
    if (x) x = std::fabs(*x);
  };
  magnitude(f.amount);
  magnitude(f.shares);
  const auto need = [](const std::optional<double>& x) { return x && *x > 0; };
  // A missing price is the amount paid or received for the shares.
  const auto priceFromAmount = [&] {
    if (!need(f.price) && need(f.amount) && need(f.shares)) f.price = *f.amount / *f.shares;
  };
  switch (kind) {
    case Kind::kPurchase:
      word = "Purchase";
      if (!need(f.amount) && need(f.price) && need(f.shares))
        f.amount = Cents(*f.price * *f.shares);
      priceFromAmount();
      if (!need(f.amount) || !need(f.price))
        return Unusable{"a purchase needs an amount and a price"};
      r.amount = *f.amount;
      r.price = *f.price;
      break;
    case Kind::kCharge:
      word = "Charge";
      if (!need(f.amount)) return Unusable{"a charge needs an amount"};
      r.amount = *f.amount;
      break;
    case Kind::kReinvestment:
      word = "Reinvest";
      priceFromAmount();
      if (!need(f.price) || !need(f.shares))
        return Unusable{"a reinvestment needs a price and shares"};
      r.price = *f.price;
      r.shares = *f.shares;
      break;
    case Kind::kSale:
      word = "Sale";
      priceFromAmount();
      if (!need(f.amount) || !need(f.price) || !need(f.shares)) {
        return Unusable{"a sale needs an amount, a price and shares"};
      }
      r.amount = -*f.amount;
      r.price = *f.price;
      r.shares = *f.shares;
      break;
    case Kind::kDividend:
      word = "Dividend";
      if (!need(f.amount)) return Unusable{"a dividend needs an amount"};
      r.amount = -*f.amount;
      break;
    case Kind::kPrice:
      word = "Price";
      if (!need(f.price)) return Unusable{"a price update needs a price"};
      r.price = *f.price;
      break;
    case Kind::kSplit:
      word = "Split";
      if (!need(f.shares)) return Unusable{"a split needs the shares held after it"};
      r.price = f.price.value_or(0);
      r.shares = *f.shares;
      break;
    case Kind::kFee:
      word = "Fee";
      if (!need(f.shares)) return Unusable{"a fee in shares needs shares"};
      r.shares = -*f.shares;
      break;
    case Kind::kOther:
      return Unusable{"it is of no kind"};
  }
  return {};
}

// A record of a kind typed as the manual types it, from the file's magnitudes; or why it cannot
// be made.
Result<records::TransactionRecord, Unusable> TypedRecord(Kind kind, Fields f,
                                                         std::string description, bool& madeUp) {
  // Income that is negative is money taken back: a charge of that much.
  if (kind == Kind::kDividend && f.amount && *f.amount < 0) kind = Kind::kCharge;
  const KindSigns signs = SignsOf(kind);
  const std::pair<std::optional<double>*, std::pair<Sign, const char*>> checks[] = {
      {&f.amount, {signs.amount, "amount"}},
      {&f.price, {signs.price, "price"}},
      {&f.shares, {signs.shares, "shares"}}};
  for (const auto& [figure, rule] : checks) {
    if (rule.first == Sign::kPositive && *figure && **figure < 0) {
      return Unusable{std::string("its ") + rule.second + " " + ShortestText(**figure) +
                      " is negative, which a " + KindPhrase(kind) + " does not have"};
    }
  }
  records::TransactionRecord r;
  std::string word;
  if (auto made = KindFigures(kind, f, r, word); !made) return made.failure();
  // A figure that follows from the others (price x shares, amount / shares) may overflow.
  if (!std::isfinite(r.amount) || !std::isfinite(r.price) || !std::isfinite(r.shares)) {
    return Unusable{"its figures give a number beyond the numbers kestra can store"};
  }
  // The word "split" makes a split of any record: only a split may carry it.
  if (description.empty() || engine::IsSplit(description) != (kind == Kind::kSplit)) {
    description = word;
    madeUp = true;
  }
  r.description = description;
  return r;
}

// The amount, price and shares of a line, read with the rules' decimal mark; or why one of them
// cannot be read.
Result<Fields, Unusable> ReadFigures(const std::vector<std::string>& fields, const Columns& columns,
                                     char decimal) {
  Fields f;
  const std::pair<std::optional<size_t>, std::optional<double>*> numbers[] = {
      {columns.amount, &f.amount}, {columns.price, &f.price}, {columns.shares, &f.shares}};
  const char* names[] = {"amount", "price", "shares"};
  for (size_t i = 0; i < 3; ++i) {
    if (!numbers[i].first || *numbers[i].first >= fields.size()) continue;
    const std::string& figure = fields[*numbers[i].first];
    const auto number = ReadLooseNumber(figure, decimal);
    if (!number) {
      return Unusable{std::string("the ") + names[i] + " " + Quoted(figure) + " " +
                      number.failure().why};
    }
    if (*number) *numbers[i].second = **number;
  }
  return f;
}

// A record with the figures as the file has them, its kind told by them as the listing tells it
// and its description the kind's word when the file gives none (`madeUp` then set); or why they
// make no kind.
Result<records::TransactionRecord, Unusable> RecordOfItsFigures(const Fields& f,
                                                                std::string description,
                                                                bool& madeUp) {
  records::TransactionRecord record;
  record.amount = f.amount.value_or(0);
  record.price = f.price.value_or(0);
  record.shares = f.shares.value_or(0);
  record.description = std::move(description);
  const Kind kind = KindOf(record.description, record.amount, record.price, record.shares);
  if (kind == Kind::kOther) {
    return Unusable{"its amount, price and shares make no kind of transaction"};
  }
  if (record.description.empty()) {
    std::string word = kind == Kind::kReinvestment ? "Reinvest" : std::string(KindWord(kind));
    word[0] = values::UpperAscii(word[0]);
    record.description = word;
    madeUp = true;
  }
  return record;
}

// True when the line holds what every `only` filter admits.
bool Admitted(const std::vector<std::string>& fields, const Columns& columns,
              const FileText& text) {
  for (const auto& [column, admitted] : columns.only) {
    const std::string value =
        column < fields.size() ? values::UpperAscii(text.Of(fields[column])) : "";
    if (std::find(admitted->begin(), admitted->end(), value) == admitted->end()) return false;
  }
  return true;
}

void ReadRulesLine(const std::vector<std::string>& fields, int64_t line, const ImportRules& rules,
                   const Columns& columns, const FileText& text, const std::string& key,
                   CsvReading& reading) {
  Staging& staging = reading.staging;
  const auto field = [&fields](std::optional<size_t> column) -> std::optional<std::string> {
    if (!column || *column >= fields.size()) return std::nullopt;
    return fields[*column];
  };
  if (!Admitted(fields, columns, text)) {
    ++reading.otherInvestments;
    return;
  }
  std::optional<ActionMeaning> meaning;
  if (columns.action) {
    const std::string word = values::UpperAscii(text.Of(field(columns.action).value_or("")));
    meaning = rules.MeaningOf(word);
    if (!meaning && rules.skipUnknown) {
      ++staging.passedOver;
      return;
    }
    if (!meaning) {
      staging.Refuse(line, "the action " + Quoted(word) + " is not one the rules name", key);
      return;
    }
    if (!meaning->kind) {
      ++staging.passedOver;
      return;
    }
  }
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
  const Result<Fields, Unusable> figures = ReadFigures(fields, columns, rules.decimal);
  if (!figures) {
    staging.Refuse(line, figures.failure().why, key);
    return;
  }
  const Fields& f = *figures;
  const values::Cp437Text description =
      text.Stored(field(columns.description).value_or(""), records::kTransactionDescriptionLength);
  StagedRecord staged;
  staged.line = line;
  auto made = meaning ? TypedRecord(*meaning->kind, f, description.text, staged.madeUpDescription)
                      : RecordOfItsFigures(f, description.text, staged.madeUpDescription);
  if (!made) {
    staging.Refuse(line, made.failure().why, key);
    return;
  }
  staged.record = *made;
  if (meaning && *meaning->kind == Kind::kSplit && staged.record.price == 0) {
    staged.splitPriceFromHolding = true;
  }
  if (!staged.madeUpDescription) staging.unconverted += description.unconverted;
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
  const bool bom = first.starts_with("\xEF\xBB\xBF");
  if (bom) first.erase(0, 3);
  if (options.rules != nullptr) {
    reading.layout = CsvLayout::kRules;
  } else if (HasHeading(first, kPriceHistoryHeading)) {
    reading.layout = CsvLayout::kPriceHistory;
  } else if (HasHeading(first, kExportHeading)) {
    reading.layout = CsvLayout::kExport;
  }
  const FileText text(EncodingOfFile(lines, bom, options, reading.layout));
  size_t start = 1;
  std::optional<Columns> columns;
  if (options.rules != nullptr) {
    auto found = FindColumns(*options.rules, lines, text);
    if (!found) {
      reading.refusal = found.failure().why;
      return reading;
    }
    columns = *found;
    start = static_cast<size_t>(options.rules->skip);
  } else if (reading.layout == CsvLayout::kRules) {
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
    if (values::IsBlank(lines[i], values::kBlanksAndTabs)) continue;
    // A control character is no CSV text: the file is something else, and none of it is taken.
    for (const char c : lines[i]) {
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
        reading.refusal = "line " + std::to_string(line) + " holds a control character (" +
                          std::to_string(static_cast<int>(c)) + "): it is no CSV text";
        reading.staging = Staging{};
        return reading;
      }
    }
    const std::string_view raw =
        i == 0 && bom ? std::string_view(lines[i]).substr(3) : std::string_view(lines[i]);
    const std::optional<std::vector<std::string>> fields = SplitCsvLine(raw, separator);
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
        ReadExportLine(*fields, line, options, text, reading);
        break;
      case CsvLayout::kRules:
        ReadRulesLine(*fields, line, *options.rules, *columns, text, into, reading);
        break;
    }
  }
  return reading;
}

}  // namespace kestra::ingest
