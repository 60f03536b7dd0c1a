#include "ingest/staged.h"

#include <array>
#include <charconv>
#include <map>
#include <set>
#include <utility>

#include "engine/listing_ledger.h"

namespace kestra::ingest {

namespace {

constexpr std::array<std::string_view, 9> kKindWords = {
    "purchase", "charge", "reinvestment", "sale", "dividend", "price", "split", "fee", "other"};

std::string DateText(int32_t stored) {
  std::array<char, 11> text{};
  const int year = stored / 10000;
  const int month = stored / 100 % 100;
  const int day = stored % 100;
  text[0] = static_cast<char>('0' + year / 1000 % 10);
  text[1] = static_cast<char>('0' + year / 100 % 10);
  text[2] = static_cast<char>('0' + year / 10 % 10);
  text[3] = static_cast<char>('0' + year % 10);
  text[4] = '-';
  text[5] = static_cast<char>('0' + month / 10);
  text[6] = static_cast<char>('0' + month % 10);
  text[7] = '-';
  text[8] = static_cast<char>('0' + day / 10);
  text[9] = static_cast<char>('0' + day % 10);
  return std::string(text.data(), 10);
}

}  // namespace

std::string_view KindWord(Kind kind) {
  return kKindWords[static_cast<size_t>(kind)];
}

std::optional<Kind> KindOfWord(std::string_view word) {
  for (size_t i = 0; i < kKindWords.size(); ++i) {
    if (kKindWords[i] == word) return static_cast<Kind>(i);
  }
  return std::nullopt;
}

Kind KindOf(std::string_view description, double amount, double price, double shares) {
  if (engine::IsSplit(description)) return Kind::kSplit;
  if (amount > 0) {
    if (price > 0) return Kind::kPurchase;
    if (price == 0 && shares == 0) return Kind::kCharge;
    return Kind::kOther;
  }
  if (amount < 0) {
    if (price > 0 && shares > 0) return Kind::kSale;
    if (price == 0 && shares == 0) return Kind::kDividend;
    return Kind::kOther;
  }
  if (amount == 0) {
    if (price > 0 && shares > 0) return Kind::kReinvestment;
    if (price > 0 && shares == 0) return Kind::kPrice;
    if (price == 0 && shares < 0) return Kind::kFee;
  }
  return Kind::kOther;
}

StagedGroup& Staging::Group(std::string_view key) {
  for (StagedGroup& group : groups) {
    if (group.key == key) return group;
  }
  groups.push_back(StagedGroup{});
  groups.back().key = std::string(key);
  return groups.back();
}

void Staging::Refuse(int64_t line, std::string reason, std::string_view key) {
  if (!key.empty()) ++Group(key).unusable;
  unusable.push_back(Unusable{line, std::move(reason), std::string(key)});
}

void MakeDescriptionsDistinct(std::vector<StagedRecord>& records) {
  std::set<std::pair<int32_t, std::string>> taken;
  for (const StagedRecord& staged : records) {
    if (!staged.madeUpDescription) {
      taken.emplace(staged.record.date, staged.record.description);
    }
  }
  for (StagedRecord& staged : records) {
    if (!staged.madeUpDescription) continue;
    std::string& description = staged.record.description;
    const std::string base = description;
    for (int n = 2; taken.contains({staged.record.date, description}) && n < 100000; ++n) {
      const std::string suffix = std::to_string(n);
      description = base.substr(0, records::kTransactionDescriptionLength - suffix.size()) + suffix;
    }
    taken.emplace(staged.record.date, description);
  }
}

std::string ShortestText(double value) {
  std::array<char, 64> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  (void)error;
  return std::string(text.data(), end);
}

std::string RecordCsvFields(const records::TransactionRecord& record) {
  std::string description = record.description;
  description.erase(description.find_last_not_of(' ') + 1);
  std::string quoted = "\"";
  for (const char c : description) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  quoted += '"';
  return DateText(record.date) + "," + quoted + "," + ShortestText(record.amount) + "," +
         ShortestText(record.price) + "," + ShortestText(record.shares) + "," +
         std::string(
             KindWord(KindOf(record.description, record.amount, record.price, record.shares)));
}

}  // namespace kestra::ingest
