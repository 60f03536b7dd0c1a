/*
 * Keeps an in-memory index of the transactions in the investment file open in the investment slot,
 * so records can be appended without reading the file again for each one. Load scans every record
 * from 2 on, and Note adds each live one: its number to the live set, its date's next sequence
 * number, and its date-and-description key with the lowest record number holding it. Append
 * refuses a duplicate key unless duplicates are allowed and gives the new record its date's next
 * sequence. It writes the record to a number from AllocateRecord and updates the index, reloading
 * it when the number reused was live.
 */
#include "import/transaction_appender.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "records/free_list.h"
#include "transactions/transaction_commands.h"

namespace kestra::import {

namespace {

using records::kInvestmentSlot;

// Where the date and the description lie in a transaction record.
constexpr size_t kDateOffset = 2;
constexpr size_t kDescriptionOffset = 8;
// The sequence number, an int16 read to work out each date's next number.
constexpr size_t kSequenceOffset = 6;

std::string_view KeyBytes(const records::TransactionBytes& bytes, size_t offset, size_t width) {
  return std::string_view(bytes.data() + offset, width);
}

}  // namespace

// Two records have the same key when their four date bytes and full-width description bytes match
// exactly; KeyHash covers the same bytes, so equal keys always hash alike.
bool TransactionAppender::SameKey::operator()(const Stored& a, const Stored& b) const {
  return KeyBytes(a.bytes, kDateOffset, 4) == KeyBytes(b.bytes, kDateOffset, 4) &&
         KeyBytes(a.bytes, kDescriptionOffset, records::kTransactionDescriptionLength) ==
             KeyBytes(b.bytes, kDescriptionOffset, records::kTransactionDescriptionLength);
}

size_t TransactionAppender::KeyHash::operator()(const Stored& s) const {
  // FNV-1a over the date and the description.
  uint64_t hash = 14695981039346656037ull;
  const auto mix = [&hash](std::string_view bytes) {
    for (const char c : bytes) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;
    }
  };
  mix(KeyBytes(s.bytes, kDateOffset, 4));
  mix(KeyBytes(s.bytes, kDescriptionOffset, records::kTransactionDescriptionLength));
  return static_cast<size_t>(hash);
}

void TransactionAppender::Clear() {
  nextSequence_.clear();
  first_.clear();
  live_.clear();
}

// Negative numbers and numbers beyond the recorded range are never live.
bool TransactionAppender::IsLive(int32_t recordNumber) const {
  return recordNumber >= 0 && static_cast<size_t>(recordNumber) < live_.size() &&
         live_[static_cast<size_t>(recordNumber)];
}

void TransactionAppender::Note(int32_t recordNumber, const records::TransactionBytes& bytes) {
  // A record whose leading int16 is zero is not live and is left out of every part of the index.
  if (records::GetInt16(bytes, 0) == 0) return;
  if (static_cast<size_t>(recordNumber) >= live_.size()) {
    live_.resize(static_cast<size_t>(recordNumber) + 1, false);
  }
  live_[static_cast<size_t>(recordNumber)] = true;

  const int32_t date = records::GetInt32(bytes, kDateOffset);
  int32_t& next = nextSequence_[date];
  // A date with sequences 0 and 3 on file gets 4 next; a date not yet seen starts from the map's
  // default of 0.
  next = std::max(next, records::GetInt16(bytes, kSequenceOffset) + 1);

  Stored stored{recordNumber, bytes};
  const auto found = first_.find(stored);
  // first_ keeps one entry per key, the lowest record number seen, so a duplicate probe finds that
  // record.
  if (found == first_.end()) {
    first_.insert(stored);
  } else if (recordNumber < found->recordNumber) {
    // A record reused from the free list can lie before the one found so far.
    first_.erase(found);
    first_.insert(stored);
  }
}

Status TransactionAppender::Load(shell::Program& program) {
  Clear();
  records::FileTable& table = program.table;
  const Result<int32_t> count = table.RecordCount(kInvestmentSlot);
  if (!count) return Failure{count.error()};
  live_.reserve(static_cast<size_t>(*count) + 1);
  records::TransactionBytes bytes;
  // Transactions start at record 2; record 1 is not read as one.
  for (int32_t n = 2; n <= *count; ++n) {
    if (Status read = table.ReadRecord(kInvestmentSlot, n, bytes); !read) return read;
    Note(n, bytes);
  }
  return {};
}

Result<int32_t> TransactionAppender::Append(shell::Program& program, bool allowDuplicates) {
  records::TransactionRecord fresh = program.transaction;
  // The description is padded with blanks to the field width, so the probe and the written record
  // carry the same full-width text.
  fresh.description.resize(records::kTransactionDescriptionLength, ' ');

  if (!allowDuplicates) {
    Stored probe;
    records::PutInt32(probe.bytes, kDateOffset, fresh.date);
    records::PutText(probe.bytes, kDescriptionOffset, records::kTransactionDescriptionLength,
                     fresh.description);
    if (const auto found = first_.find(probe); found != first_.end()) {
      // The buffer then holds the existing record, so the caller sees what the duplicate matched.
      program.transaction = records::DecodeTransactionRecord(found->bytes);
      return transactions::kDuplicateRefused;
    }
  }
  const auto next = nextSequence_.find(fresh.date);
  // A date with no stored record starts at sequence 0; a next number of 40000 would be stored as
  // 32767.
  const int32_t sequence = next == nextSequence_.end() ? 0 : next->second;
  // As AppendTransaction: past the field's last number a date's records share it.
  fresh.sequence =
      static_cast<int16_t>(std::min<int32_t>(sequence, std::numeric_limits<int16_t>::max()));
  fresh.status = records::kFileVersion;
  program.transaction = fresh;

  records::FileTable& table = program.table;
  // The record number may come from the free list rather than the end of the file.
  const Result<int32_t> number =
      records::AllocateRecord(table, kInvestmentSlot, records::kFileVersion);
  if (!number) return Failure{number.error()};
  const records::TransactionBytes bytes = records::EncodeTransactionRecord(fresh);
  if (Status written = table.WriteRecord(kInvestmentSlot, *number, bytes); !written) {
    return Failure{written.error()};
  }
  // Record 1 and below are not transactions: AppendTransaction never reads them as such.
  if (*number >= 2) {
    if (IsLive(*number)) {
      // The free list gave out a live record, whose keys are gone now.
      if (Status loaded = Load(program); !loaded) return Failure{loaded.error()};
    } else {
      // Note then raises this date's next sequence past the one just written.
      Note(*number, bytes);
    }
  }
  return *number;
}

}  // namespace kestra::import
