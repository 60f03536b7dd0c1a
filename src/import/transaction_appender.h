// New transactions stored into the open investment file as AppendTransaction stores them, from
// what one reading of the file keeps in memory.
//
// AppendTransaction reads the whole file for every record it stores; an import of n records
// into a file of m would read n * (m + n / 2) records. The appender reads the file once and then
// keeps, for the live records (status word not 0) from record 2 to the end:
//   1. per date, the next sequence number: one more than the highest on that date (0 if none);
//   2. per date and exact 9-character description, the first such record in file order, whole;
//   3. which record numbers are live.
// Each store updates them from the record it wrote. The results are AppendTransaction's: the
// same record numbers (taken from the free list by AllocateRecord), sequence numbers, refused
// duplicates and contents of the transaction record buffer afterwards. A damaged free list that
// hands out a live record is followed too: the file is read again after such a store.
//
// The two lookups are open-addressing tables (linear probing, at most half full) of small
// slots, and the first records are kept in one array in the order they were found: on a
// million records std::unordered_map's scattered nodes made every lookup a cache miss.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "records/record_layouts.h"
#include "shell/program.h"
#include "values/result.h"

namespace kestra::import {

class TransactionAppender {
 public:
  // Reads the investment file open in slot 2.
  Status Load(shell::Program& program);

  // Stores the transaction record buffer as a new record of the file read by Load, exactly as
  // transactions::AppendTransaction would: its record number, or transactions::kDuplicateRefused
  // with the buffer holding the existing record.
  Result<int32_t> Append(shell::Program& program, bool allowDuplicates);

 private:
  static constexpr int32_t kEmpty = -1;
  // The first live record of a date and description.
  struct First {
    int32_t recordNumber = 0;
    records::TransactionBytes bytes{};
  };
  // An index into firsts_ (kEmpty for none) with bits of its key's hash, so that a probe
  // reads the record only when they match.
  struct FirstSlot {
    int32_t index = kEmpty;
    uint32_t check = 0;
  };
  struct DateSlot {
    int32_t date = 0;
    int32_t nextSequence = 0;
    bool used = false;
  };

  void Clear();
  void Note(int32_t recordNumber, const records::TransactionBytes& bytes);
  // The slot of the key's first record (kEmpty in it when there is none).
  size_t FirstSlotOf(std::string_view key) const;
  size_t DateSlotOf(int32_t date) const;
  void GrowFirsts();
  void GrowDates();

  std::vector<First> firsts_;
  std::vector<FirstSlot> firstSlots_;
  std::vector<DateSlot> dateSlots_;
  size_t dates_ = 0;
};

}  // namespace kestra::import
