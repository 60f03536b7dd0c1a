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
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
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
  // A live record, found by its date and description.
  struct Stored {
    int32_t recordNumber = 0;
    records::TransactionBytes bytes{};
  };
  struct SameKey {
    bool operator()(const Stored& a, const Stored& b) const;
  };
  struct KeyHash {
    size_t operator()(const Stored& s) const;
  };

  void Clear();
  void Note(int32_t recordNumber, const records::TransactionBytes& bytes);
  bool IsLive(int32_t recordNumber) const;

  std::unordered_map<int32_t, int32_t> nextSequence_;
  std::unordered_set<Stored, KeyHash, SameKey> first_;
  std::vector<bool> live_;
};

}  // namespace kestra::import
