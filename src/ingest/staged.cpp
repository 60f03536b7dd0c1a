#include "ingest/staged.h"

#include <array>
#include <charconv>
#include <map>
#include <set>
#include <utility>

#include "engine/listing_ledger.h"
#include "values/dates.h"

namespace kestra::ingest {

namespace {}  // namespace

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
  return values::IsoDateText(record.date) + "," + quoted + "," + ShortestText(record.amount) + "," +
         ShortestText(record.price) + "," + ShortestText(record.shares) + "," +
         std::string(
             KindWord(KindOf(record.description, record.amount, record.price, record.shares)));
}

}  // namespace kestra::ingest
