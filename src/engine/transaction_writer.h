// The one writer of new transactions into an investment file, for Transactions/Add and the
// imports alike. The rules of a new record:
//   1. its sequence number is one more than the highest of the live records (status word not 0)
//      with the same date, 0 when there are none, and stops at the 16-bit field's last number
//      (a date's later records share it rather than wrap to a negative one, which would sort
//      them first);
//   2. its status word is the file version and its description is blank padded to 9 characters;
//   3. unless duplicates are allowed, a live record with the same date and exactly the same
//      description refuses it: nothing is stored and the caller is given the first such record
//      in file order;
//   4. its record number is the head of the free list or the one past the end (2 in an empty
//      file, which gets its header record first); a damaged file is refused (kDamagedFile) and
//      left as it was.
//
// The writer reads the file once and then keeps, for the live records from record 2 to the end:
// per date, the next sequence number; per date and exact description, the first such record in
// file order, whole. Each store updates them from the record it wrote, so an import of n records
// into a file of m reads m records, not n * (m + n / 2).
//
// The two lookups are open-addressing tables (linear probing, at most half full) of small
// slots, and the first records are kept in one array in the order they were found: on a
// million records std::unordered_map's scattered nodes made every lookup a cache miss.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "records/record_file.h"
#include "records/record_layouts.h"
#include "values/result.h"

namespace kestra::engine {

// Append's value when it refused a duplicate and stored nothing.
inline constexpr int32_t kDuplicateRefused = 0;

class TransactionWriter {
 public:
  // Reads an investment file.
  Status Load(records::RecordFile& file);

  // Stores `record` as a new record of the file read by Load: its record number, with `record`
  // as stored; or kDuplicateRefused, with `record` holding the existing one.
  Result<int32_t> Append(records::RecordFile& file, records::TransactionRecord& record,
                         bool allowDuplicates);

 private:
  static constexpr int32_t kEmpty = -1;
  // The first live record of a date and description.
  struct First {
    int32_t recordNumber = 0;
    records::TransactionBytes bytes{};
  };
  // An index into firsts_ (kEmpty for none) with its key's hash, so that a probe reads the
  // record only when they match and the table grows without reading any.
  struct FirstSlot {
    int32_t index = kEmpty;
    uint32_t hash = 0;
  };
  static constexpr size_t kKeyLength = 4 + records::kTransactionDescriptionLength;
  using Key = std::array<char, kKeyLength>;  // date and description, side by side
  struct DateSlot {
    int32_t date = 0;
    int32_t nextSequence = 0;
    bool used = false;
  };

  void Clear();
  void Note(int32_t recordNumber, const records::TransactionBytes& bytes);
  // Note, with the record's key and date slots already found.
  void NoteAt(int32_t recordNumber, const records::TransactionBytes& bytes, size_t firstSlot,
              uint32_t hash, size_t dateSlot);
  // The slot of the key's first record (kEmpty in it when there is none).
  size_t FirstSlotOf(const Key& key, uint32_t hash) const;
  size_t DateSlotOf(int32_t date) const;
  void GrowFirsts();
  void GrowDates();

  std::vector<First> firsts_;
  std::vector<FirstSlot> firstSlots_;
  std::vector<DateSlot> dateSlots_;
  size_t dates_ = 0;
};

// One new record by the rules above, reading the file for it: Transactions/Add.
Result<int32_t> AppendTransaction(records::RecordFile& file, records::TransactionRecord& record,
                                  bool allowDuplicates);

}  // namespace kestra::engine
