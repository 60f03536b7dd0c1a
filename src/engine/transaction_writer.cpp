#include "engine/transaction_writer.h"

#include <algorithm>
#include <array>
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

}  // namespace

void TransactionWriter::Clear() {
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
  records::TransactionBytes bytes;
  for (int32_t n = 2; n <= *count; ++n) {
    if (Status read = file.ReadRecord(n, bytes); !read) return read;
    Note(n, bytes);
  }
  return {};
}

Result<int32_t> TransactionWriter::Append(records::RecordFile& file,
                                          records::TransactionRecord& record,
                                          bool allowDuplicates) {
  records::TransactionRecord fresh = record;
  fresh.description.resize(records::kTransactionDescriptionLength, ' ');
  records::TransactionBytes bytes = records::EncodeTransactionRecord(fresh);

  // The slots of its key and date are found once, for the duplicate check and for noting it.
  const Key key = KeyOf(bytes);
  const uint32_t hash = HashOf(key);
  const size_t firstSlot = FirstSlotOf(key, hash);
  if (!allowDuplicates) {
    const int32_t index = firstSlots_[firstSlot].index;
    if (index != kEmpty) {
      record = records::DecodeTransactionRecord(firsts_[static_cast<size_t>(index)].bytes);
      return kDuplicateRefused;
    }
  }
  const size_t dateSlot = DateSlotOf(fresh.date);
  const DateSlot& d = dateSlots_[dateSlot];
  const int32_t sequence = d.used ? d.nextSequence : 0;
  fresh.sequence =
      static_cast<int16_t>(std::min<int32_t>(sequence, std::numeric_limits<int16_t>::max()));
  fresh.status = records::kFileVersion;
  record = fresh;
  bytes = records::EncodeTransactionRecord(fresh);

  const Result<int32_t> number = records::AllocateRecord(file, records::kFileVersion);
  if (!number) return Failure{number.error()};
  if (Status written = file.WriteRecord(*number, bytes); !written) {
    return Failure{written.error()};
  }
  // The allocator hands out only free records or new ones (a damaged free list is refused), so
  // no key learnt before is overwritten; nothing has changed the tables since the slots were
  // found.
  NoteAt(*number, bytes, firstSlot, hash, dateSlot);
  return *number;
}

Result<int32_t> AppendTransaction(records::RecordFile& file, records::TransactionRecord& record,
                                  bool allowDuplicates) {
  TransactionWriter writer;
  if (Status loaded = writer.Load(file); !loaded) return Failure{loaded.error()};
  return writer.Append(file, record, allowDuplicates);
}

}  // namespace kestra::engine
