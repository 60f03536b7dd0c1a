/*
 * Gathers staged records into groups found by key, and counts and lists what cannot be used. It
 * also renders records as text in two forms: an identity (date, figures and kind word, or date and
 * kind alone for a split) used to match duplicates, and a CSV line of the export layout.
 * ShortestText underlies both, so equal doubles always give equal text.
 */
#include "ingest/staged.h"

#include <array>
#include <charconv>
#include <utility>

#include "engine/listing_ledger.h"
#include "values/csv_text.h"
#include "values/dates.h"
#include "values/text.h"

namespace kestra::ingest {

// A linear search returns the first group with this key. A new group is appended, which can move
// the vector, so a reference from an earlier call may no longer be valid.
StagedGroup& Staging::Group(std::string_view key) {
  for (StagedGroup& group : groups) {
    if (group.key == key) return group;
  }
  groups.push_back(StagedGroup{});
  groups.back().key = std::string(key);
  return groups.back();
}

void Staging::Refuse(int64_t line, std::string reason, std::string_view key) {
  // With an empty key the line is only listed, not counted in any group.
  if (!key.empty()) ++Group(key).unusable;
  unusable.push_back(Unusable{line, std::move(reason), std::string(key)});
}

std::string IdentityOf(const records::TransactionRecord& record) {
  const Kind kind = KindOf(record.description, record.amount, record.price, record.shares);
  std::string identity = values::IsoDateText(record.date);
  if (kind != Kind::kSplit) {
    identity += "," + ShortestText(record.amount) + "," + ShortestText(record.price) + "," +
                ShortestText(record.shares);
  }
  return identity + "," + std::string(KindWord(kind));
}

std::string IdentityOf(const StagedRecord& staged) {
  // The figures of a split still to be resolved are filled in later from the holding, so the
  // flags, not KindOf on its unfinished figures, decide that it is a split.
  if (staged.splitDenominator > 0 || staged.splitPriceFromHolding) {
    return values::IsoDateText(staged.record.date) + "," + std::string(KindWord(Kind::kSplit));
  }
  return IdentityOf(staged.record);
}

std::string ShortestText(double value) {
  std::array<char, 64> text{};
  // to_chars without a format gives the shortest round-trip form, and 64 characters are more than
  // any double needs.
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  (void)error;
  return std::string(text.data(), end);
}

std::string RecordCsvFields(const records::TransactionRecord& record) {
  const std::string quoted = values::QuotedCsvField(values::TrimRight(record.description));
  return values::IsoDateText(record.date) + "," + quoted + "," + ShortestText(record.amount) + "," +
         ShortestText(record.price) + "," + ShortestText(record.shares) + "," +
         std::string(
             KindWord(KindOf(record.description, record.amount, record.price, record.shares)));
}

}  // namespace kestra::ingest
