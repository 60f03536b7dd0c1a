#include "engine/transaction_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "records/free_list.h"

namespace kestra::engine {

namespace {

// A record's key: its date and description, bytes 2-5 and 8-16, side by side.
constexpr size_t kDateOffset = 2;
constexpr size_t kSequenceOffset = 6;
constexpr size_t kDescriptionOffset = 8;
using Key = std::array<char, 4 + records::kTransactionDescriptionLength>;
constexpr size_t kKeyLength = std::tuple_size_v<Key>;

Key KeyOf(const records::TransactionBytes& bytes) {
  Key key;
  std::copy_n(bytes.begin() + kDateOffset, 4, key.begin());
  std::copy_n(bytes.begin() + kDescriptionOffset, records::kTransactionDescriptionLength,
              key.begin() + 4);
  return key;
}

// The key's 13 bytes as two words, mixed: a multiply per word instead of one per byte. Its low
// bits place a key in the table, so a table can grow without reading a key again.
uint32_t HashOf(const Key& key) {
  static_assert(kKeyLength > 8 && kKeyLength <= 16);
  uint64_t low = 0;
  uint64_t high = 0;
  std::memcpy(&low, key.data(), 8);
  std::memcpy(&high, key.data() + 8, kKeyLength - 8);
  uint64_t h = (low ^ 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ high ^ (h >> 31)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(h ^ (h >> 29) ^ (h >> 47));
}

uint64_t HashDate(int32_t date) {
  uint64_t x = static_cast<uint32_t>(date) * 0x9E3779B97F4A7C15ull;
  return x ^ (x >> 32);
}

constexpr size_t kFirstCapacity = 64;

constexpr uint64_t kRecordLength = records::kTransactionRecordLength;
// Rule 7's page: real pages are this size or a multiple of it, so their boundaries are among
// its boundaries.
constexpr uint64_t kPage = 4096;
// The most records a group holds: those that fit in one page.
constexpr size_t kGroupMost = kPage / kRecordLength;

}  // namespace

void TransactionWriter::Clear() {
  groupLimit_ = 1;
  firsts_.clear();
  firstSlots_.assign(kFirstCapacity, FirstSlot{});
  dateSlots_.assign(kFirstCapacity, DateSlot{});
  dates_ = 0;
}

size_t TransactionWriter::FirstSlotOf(const Key& key, uint32_t hash) const {
  const size_t mask = firstSlots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const FirstSlot& s = firstSlots_[slot];
    if (s.index == kEmpty) return slot;
    if (s.hash == hash && KeyOf(firsts_[static_cast<size_t>(s.index)].bytes) == key) return slot;
  }
}

size_t TransactionWriter::DateSlotOf(int32_t date) const {
  const size_t mask = dateSlots_.size() - 1;
  for (size_t slot = HashDate(date) & mask;; slot = (slot + 1) & mask) {
    if (!dateSlots_[slot].used || dateSlots_[slot].date == date) return slot;
  }
}

void TransactionWriter::GrowFirsts() {
  // The keys are distinct and their hashes kept: each goes to the first free slot from its
  // hash's place in the larger table.
  std::vector<FirstSlot> old(firstSlots_.size() * 2);
  old.swap(firstSlots_);
  const size_t mask = firstSlots_.size() - 1;
  for (const FirstSlot& s : old) {
    if (s.index == kEmpty) continue;
    size_t slot = s.hash & mask;
    while (firstSlots_[slot].index != kEmpty) slot = (slot + 1) & mask;
    firstSlots_[slot] = s;
  }
}

void TransactionWriter::GrowDates() {
  std::vector<DateSlot> old(dateSlots_.size() * 2);
  old.swap(dateSlots_);
  for (const DateSlot& d : old) {
    if (d.used) dateSlots_[DateSlotOf(d.date)] = d;
  }
}

void TransactionWriter::Note(int32_t recordNumber, const records::TransactionBytes& bytes) {
  if (records::GetInt16(bytes, 0) == 0) return;
  const Key key = KeyOf(bytes);
  const uint32_t hash = HashOf(key);
  NoteAt(recordNumber, bytes, FirstSlotOf(key, hash), hash,
         DateSlotOf(records::GetInt32(bytes, kDateOffset)));
}

void TransactionWriter::NoteAt(int32_t recordNumber, const records::TransactionBytes& bytes,
                               size_t firstSlot, uint32_t hash, size_t dateSlot) {
  const int32_t date = records::GetInt32(bytes, kDateOffset);
  const int32_t sequence = records::GetInt16(bytes, kSequenceOffset);
  DateSlot& d = dateSlots_[dateSlot];
  if (!d.used) {
    d = DateSlot{date, std::max(0, sequence + 1), true};
    if (++dates_ * 2 > dateSlots_.size()) GrowDates();
  } else {
    d.nextSequence = std::max(d.nextSequence, sequence + 1);
  }

  const size_t slot = firstSlot;
  if (firstSlots_[slot].index == kEmpty) {
    firstSlots_[slot] = {static_cast<int32_t>(firsts_.size()), hash};
    firsts_.push_back(First{recordNumber, bytes});
    if (firsts_.size() * 2 > firstSlots_.size()) GrowFirsts();
  } else {
    // A record reused from the free list can lie before the one found so far.
    First& first = firsts_[static_cast<size_t>(firstSlots_[slot].index)];
    if (recordNumber < first.recordNumber) first = First{recordNumber, bytes};
  }
}

Status TransactionWriter::Load(records::RecordFile& file) {
  Clear();
  const Result<int32_t> count = file.RecordCount();
  if (!count) return Failure{count.error()};
  // Room for every record's key, so that the table is not rebuilt as it fills.
  const auto records = static_cast<size_t>(std::max(*count - 1, 0));
  if (records * 2 > firstSlots_.size()) firstSlots_.assign(std::bit_ceil(records * 2), FirstSlot{});
  firsts_.reserve(records);
  // A few dozen records at a time, their slots asked for before they are noted.
  constexpr int32_t kChunk = 32;
  std::array<records::TransactionBytes, kChunk> chunk;
  std::array<uint32_t, kChunk> hashes;
  std::array<int32_t, kChunk> dates;
  for (int32_t n = 2; n <= *count; n += kChunk) {
    const int32_t size = std::min(kChunk, *count - n + 1);
    const auto k = static_cast<size_t>(size);
    for (size_t i = 0; i < k; ++i) {
      if (Status read = file.ReadRecord(n + static_cast<int32_t>(i), chunk[i]); !read) return read;
      hashes[i] = HashOf(KeyOf(chunk[i]));
      dates[i] = records::GetInt32(chunk[i], kDateOffset);
    }
    Touch(std::span(hashes).first(k), std::span(dates).first(k));
    for (size_t i = 0; i < k; ++i) Note(n + static_cast<int32_t>(i), chunk[i]);
  }
  return {};
}

void TransactionWriter::Touch(std::span<const uint32_t> hashes,
                              std::span<const int32_t> dates) const {
  const size_t firstMask = firstSlots_.size() - 1;
  const size_t dateMask = dateSlots_.size() - 1;
  int64_t sum = 0;
  for (const uint32_t hash : hashes) {
    const FirstSlot& s = firstSlots_[hash & firstMask];
    sum += s.index;
    // A key found at its first place is compared with its record, which is read too.
    if (s.index != kEmpty && s.hash == hash) {
      sum += firsts_[static_cast<size_t>(s.index)].recordNumber;
    }
  }
  for (const int32_t date : dates) sum += dateSlots_[HashDate(date) & dateMask].date;
  touched_ = sum;
}

bool TransactionWriter::Check(Candidate& candidate, bool allowDuplicates) const {
  candidate.firstSlot = FirstSlotOf(KeyOf(candidate.bytes), candidate.hash);
  return !allowDuplicates && firstSlots_[candidate.firstSlot].index != kEmpty;
}

size_t TransactionWriter::Stamp(Candidate& candidate) const {
  records::TransactionBytes& bytes = candidate.bytes;
  const size_t dateSlot = DateSlotOf(records::GetInt32(bytes, kDateOffset));
  const DateSlot& d = dateSlots_[dateSlot];
  const int32_t sequence = d.used ? d.nextSequence : 0;
  records::PutInt16(bytes, 0, records::kFileVersion);
  records::PutInt16(
      bytes, kSequenceOffset,
      static_cast<int16_t>(std::min<int32_t>(sequence, std::numeric_limits<int16_t>::max())));
  return dateSlot;
}

Result<int32_t> TransactionWriter::Append(records::RecordFile& file,
                                          records::TransactionRecord& record,
                                          bool allowDuplicates) {
  Candidate candidate;
  candidate.bytes = records::EncodeTransactionRecord(record);
  candidate.hash = HashOf(KeyOf(candidate.bytes));
  if (Check(candidate, allowDuplicates)) {
    const int32_t index = firstSlots_[candidate.firstSlot].index;
    record = records::DecodeTransactionRecord(firsts_[static_cast<size_t>(index)].bytes);
    return kDuplicateRefused;
  }
  const size_t dateSlot = Stamp(candidate);
  record.description.resize(records::kTransactionDescriptionLength, ' ');
  record.sequence = records::GetInt16(candidate.bytes, kSequenceOffset);
  record.status = records::kFileVersion;

  const Result<int32_t> number = records::AllocateRecord(file, records::kFileVersion);
  if (!number) return Failure{number.error()};
  if (Status written = file.WriteRecord(*number, candidate.bytes); !written) {
    return Failure{written.error()};
  }
  // The allocator hands out only free records or new ones (a damaged free list is refused), so
  // no key learnt before is overwritten; nothing has changed the tables since the slots were
  // found.
  NoteAt(*number, candidate.bytes, candidate.firstSlot, candidate.hash, dateSlot);
  return *number;
}

Status TransactionWriter::WriteGroup(records::RecordFile& file, Group& group, size_t& stopped) {
  if (group.indices.empty()) return {};
  const Status status = file.WriteRecord(group.first, group.bytes);
  if (status) {
    groupLimit_ = std::min(groupLimit_ * 2, kGroupMost);
  } else {
    // Rule 8: the write fills the file from the group's start, so its length tells.
    const uint64_t start = static_cast<uint64_t>(group.first - 1) * kRecordLength;
    const Result<uint64_t> length = file.Length();
    size_t written = 0;
    if (length && *length > start) {
      written = std::min<uint64_t>(group.indices.size(), (*length - start) / kRecordLength);
    }
    stopped = written < group.indices.size() ? group.indices[written] : group.indices.back() + 1;
  }
  group.bytes.clear();
  group.indices.clear();
  return status;
}

AppendCounts TransactionWriter::AppendAll(records::RecordFile& file,
                                          std::span<const records::TransactionRecord> records,
                                          bool allowDuplicates) {
  enum class Fate : uint8_t { kNotStored, kStored, kRefused };
  std::vector<Fate> fates(records.size(), Fate::kNotStored);
  // The counts of the records before `handled`, which is where a failure stopped.
  const auto finish = [&](size_t handled, const Status& ended) {
    AppendCounts counts;
    counts.handled = handled;
    counts.ended = ended;
    for (size_t i = 0; i < handled; ++i) {
      if (fates[i] == Fate::kStored) ++counts.stored;
      if (fates[i] == Fate::kRefused) ++counts.duplicates;
    }
    return counts;
  };

  std::vector<Candidate> candidates(records.size());
  std::vector<uint32_t> hashes(records.size());
  std::vector<int32_t> dates(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    candidates[i].bytes = records::EncodeTransactionRecord(records[i]);
    hashes[i] = candidates[i].hash = HashOf(KeyOf(candidates[i].bytes));
    dates[i] = records[i].date;
  }
  Touch(hashes, dates);

  Group group;
  group.bytes.reserve(kGroupMost * kRecordLength);
  size_t stopped = 0;
  int32_t atEnd = 0;  // the next record past the end, once the free list is known to be empty
  for (size_t i = 0; i < records.size(); ++i) {
    Candidate& candidate = candidates[i];
    if (Check(candidate, allowDuplicates)) {
      fates[i] = Fate::kRefused;
      continue;
    }
    int32_t number = atEnd;  // rule 5
    if (number == 0) {
      const Result<int32_t> allocated = records::AllocateRecord(file, records::kFileVersion);
      if (!allocated) return finish(i, Failure{allocated.error()});
      const Result<int32_t> count = file.RecordCount();
      if (!count) return finish(i, Failure{count.error()});
      number = *allocated;
      if (number <= *count) {
        // A free record, written on its own.
        const size_t dateSlot = Stamp(candidate);
        if (Status stored = file.WriteRecord(number, candidate.bytes); !stored) {
          return finish(i, stored);
        }
        NoteAt(number, candidate.bytes, candidate.firstSlot, candidate.hash, dateSlot);
        fates[i] = Fate::kStored;
        continue;
      }
    }
    atEnd = number + 1;
    const size_t dateSlot = Stamp(candidate);
    NoteAt(number, candidate.bytes, candidate.firstSlot, candidate.hash, dateSlot);
    fates[i] = Fate::kStored;
    // Rule 7: a record across a page boundary is written on its own.
    const uint64_t start = static_cast<uint64_t>(number - 1) * kRecordLength;
    const bool crossesPage = start / kPage != (start + kRecordLength - 1) / kPage;
    if (crossesPage) {
      if (Status stored = WriteGroup(file, group, stopped); !stored) {
        return finish(stopped, stored);
      }
    }
    if (group.indices.empty()) group.first = number;
    group.bytes.insert(group.bytes.end(), candidate.bytes.begin(), candidate.bytes.end());
    group.indices.push_back(i);
    if (crossesPage || group.indices.size() >= groupLimit_) {
      if (Status stored = WriteGroup(file, group, stopped); !stored) {
        return finish(stopped, stored);
      }
    }
  }
  if (Status stored = WriteGroup(file, group, stopped); !stored) {
    return finish(stopped, stored);
  }
  return finish(records.size(), Status());
}

Result<int32_t> AppendTransaction(records::RecordFile& file, records::TransactionRecord& record,
                                  bool allowDuplicates) {
  TransactionWriter writer;
  if (Status loaded = writer.Load(file); !loaded) return Failure{loaded.error()};
  return writer.Append(file, record, allowDuplicates);
}

}  // namespace kestra::engine
