#include "engine/transaction_writer.h"

#include <algorithm>
#include <array>
#include <limits>

#include "records/free_list.h"

namespace kestra::engine {

namespace {

// A record's key: its date and description, bytes 2-5 and 8-16, side by side.
constexpr size_t kDateOffset = 2;
constexpr size_t kSequenceOffset = 6;
constexpr size_t kDescriptionOffset = 8;
constexpr size_t kKeyLength = 4 + records::kTransactionDescriptionLength;
using Key = std::array<char, kKeyLength>;

Key KeyOf(const records::TransactionBytes& bytes) {
  Key key;
  std::copy_n(bytes.begin() + kDateOffset, 4, key.begin());
  std::copy_n(bytes.begin() + kDescriptionOffset, records::kTransactionDescriptionLength,
              key.begin() + 4);
  return key;
}

uint64_t Hash(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash ^ (hash >> 29);
}

uint32_t Check(std::string_view key) {
  return static_cast<uint32_t>(Hash(key) >> 32);
}

std::string_view View(const Key& key) {
  return {key.data(), key.size()};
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

size_t TransactionWriter::FirstSlotOf(std::string_view key) const {
  const uint64_t hash = Hash(key);
  const uint32_t check = static_cast<uint32_t>(hash >> 32);
  const size_t mask = firstSlots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const FirstSlot& s = firstSlots_[slot];
    if (s.index == kEmpty) return slot;
    if (s.check == check && View(KeyOf(firsts_[static_cast<size_t>(s.index)].bytes)) == key) {
      return slot;
    }
  }
}

size_t TransactionWriter::DateSlotOf(int32_t date) const {
  const size_t mask = dateSlots_.size() - 1;
  for (size_t slot = HashDate(date) & mask;; slot = (slot + 1) & mask) {
    if (!dateSlots_[slot].used || dateSlots_[slot].date == date) return slot;
  }
}

void TransactionWriter::GrowFirsts() {
  firstSlots_.assign(firstSlots_.size() * 2, FirstSlot{});
  for (size_t i = 0; i < firsts_.size(); ++i) {
    const Key key = KeyOf(firsts_[i].bytes);
    firstSlots_[FirstSlotOf(View(key))] = {static_cast<int32_t>(i), Check(View(key))};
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
  NoteAt(recordNumber, bytes, FirstSlotOf(View(KeyOf(bytes))),
         DateSlotOf(records::GetInt32(bytes, kDateOffset)));
}

void TransactionWriter::NoteAt(int32_t recordNumber, const records::TransactionBytes& bytes,
                               size_t firstSlot, size_t dateSlot) {
  const int32_t date = records::GetInt32(bytes, kDateOffset);
  const int32_t sequence = records::GetInt16(bytes, kSequenceOffset);
  DateSlot& d = dateSlots_[dateSlot];
  if (!d.used) {
    d = DateSlot{date, std::max(0, sequence + 1), true};
    if (++dates_ * 2 > dateSlots_.size()) GrowDates();
  } else {
    d.nextSequence = std::max(d.nextSequence, sequence + 1);
  }

  const Key key = KeyOf(bytes);
  const size_t slot = firstSlot;
  if (firstSlots_[slot].index == kEmpty) {
    firstSlots_[slot] = {static_cast<int32_t>(firsts_.size()), Check(View(key))};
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
  const size_t firstSlot = FirstSlotOf(View(KeyOf(bytes)));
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
  NoteAt(*number, bytes, firstSlot, dateSlot);
  return *number;
}

Result<int32_t> AppendTransaction(records::RecordFile& file, records::TransactionRecord& record,
                                  bool allowDuplicates) {
  TransactionWriter writer;
  if (Status loaded = writer.Load(file); !loaded) return Failure{loaded.error()};
  return writer.Append(file, record, allowDuplicates);
}

}  // namespace kestra::engine
