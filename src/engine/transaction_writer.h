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
// million records std::unordered_map's scattered nodes made every lookup a cache miss. Work on
// many records at once (Load, AppendAll) first reads the slots they will probe, so that their
// cache misses overlap rather than follow one another.
//
// AppendAll writes new records that follow one another at the end of the file with one write
// per group of them rather than one each:
//   5. a group holds only records past the end of the file, numbered on from the record
//      AllocateRecord gave the first new one: the free list is empty then, and nothing frees a
//      record while AppendAll runs, so the allocator would have given the same numbers;
//   6. a group is written before AppendAll returns, before any other record is allocated and
//      before anything else reads the file, so every caller and every later operation on the
//      file (a read, a free-list change, a close, the end of the program) sees it stored;
//   7. a group lies within one 4096-byte page of the file, and a record that crosses a page
//      boundary is written on its own, as every record was. A kill or a crash cuts a write to a
//      regular file only between its page-sized pieces, at page boundaries, which lie where
//      they lie whatever the writes: a group's write is never cut, and the single record's
//      write is cut just where it always could be. So a kill leaves what record-at-a-time
//      writes could leave, whole records, possibly followed by the part of one up to a page
//      boundary (readers ignore it and the next new record covers it), and readers beside the
//      import see the file grow by whole records, or up to a page boundary, and never shrink;
//   8. when a group's write fails, the file's length says how many of its records reached it
//      whole (the write fills the file from the group's start on): those count as stored, the
//      rest and the records after them do not, and the failure is returned;
//   9. the first groups of a writer carry one record, then two, four and so on up to a page,
//      so that the writes of a short import stay small: its first new record goes out on its
//      own, as a record added by hand does.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "records/record_file.h"
#include "records/record_layouts.h"
#include "values/result.h"

namespace kestra::engine {

// Append's value when it refused a duplicate and stored nothing.
inline constexpr int32_t kDuplicateRefused = 0;

// What AppendAll did with its records.
struct AppendCounts {
  // The records from the first that were stored or refused: all of them, unless a write failed
  // (then the one whose write failed and those after it were not stored).
  size_t handled = 0;
  int64_t stored = 0;
  int64_t duplicates = 0;
  Status ended;  // ok, or the failure that stopped it
};

class TransactionWriter {
 public:
  // Reads an investment file.
  Status Load(records::RecordFile& file);

  // Stores `record` as a new record of the file read by Load: its record number, with `record`
  // as stored; or kDuplicateRefused, with `record` holding the existing one.
  Result<int32_t> Append(records::RecordFile& file, records::TransactionRecord& record,
                         bool allowDuplicates);

  // Stores each of `records` in order as Append does, writing new records at the end of the
  // file in groups (rules 5-9 above). After a failure the writer must be loaded again.
  AppendCounts AppendAll(records::RecordFile& file,
                         std::span<const records::TransactionRecord> records, bool allowDuplicates);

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

  // A record about to be stored: its bytes with the status and sequence number still to be set,
  // and its key's hash and slot.
  struct Candidate {
    records::TransactionBytes bytes{};
    uint32_t hash = 0;
    size_t firstSlot = 0;
  };
  // The records of the next group write: one after another, from `first`.
  struct Group {
    std::vector<char> bytes;
    int32_t first = 0;
    std::vector<size_t> indices;  // each record's place in AppendAll's records
  };

  void Clear();
  // Reads the slots the keys of `hashes` and `dates` will probe first, and the records found
  // there, before they are needed: the reads do not depend on one another, so their cache
  // misses overlap. (Prefetch hints did not do here: one that needs a page walk may be dropped.)
  void Touch(std::span<const uint32_t> hashes, std::span<const int32_t> dates) const;
  // Finds the candidate's key slot; true when it is a duplicate that is refused.
  bool Check(Candidate& candidate, bool allowDuplicates) const;
  // Sets the status and sequence number of a new record; the slot of its date.
  size_t Stamp(Candidate& candidate) const;
  // Writes the group and empties it. When the write fails, `stopped` is the place in
  // AppendAll's records of the first of its records that did not reach the file whole.
  Status WriteGroup(records::RecordFile& file, Group& group, size_t& stopped);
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
  size_t groupLimit_ = 1;        // records the next group may carry
  mutable int64_t touched_ = 0;  // what Touch read, kept so that its reads are made
};

// One new record by the rules above, reading the file for it: Transactions/Add.
Result<int32_t> AppendTransaction(records::RecordFile& file, records::TransactionRecord& record,
                                  bool allowDuplicates);

}  // namespace kestra::engine
