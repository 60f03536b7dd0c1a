// Allocating and releasing records of a record file.
//
// The free list is a chain through the record headers: record 1's link is the first free
// record, each free record's link the next, -1 ends it. Invariants kept here:
//  1. Every free record is on the chain exactly once; a live record never is.
//  2. Freed records join the tail of the chain and are allocated from its head, so the oldest
//     free record is reused first.
//  3. A new file has no header until its first record is allocated.
#pragma once

#include <cstdint>

#include "records/record_file.h"
#include "records/record_layouts.h"
#include "values/result.h"

namespace kestra::records {

// Refusals of FreeRecord, returned as its value.
inline constexpr int32_t kAlreadyFree = -1;
inline constexpr int32_t kBeyondEnd = -2;

Result<RecordHeader> ReadRecordHeader(RecordFile& file, int32_t record);
// Rewrites the first 6 bytes of a record; the rest of it is left as it was.
Status WriteRecordHeader(RecordFile& file, int32_t record, const RecordHeader& header);

// The record number for a new record: the head of the free list, or the record just past the
// end. In an empty file the header record is written first and 2 is returned. The caller then
// writes its whole record there with the status word set to the version. A damaged file
// (record_file_check.h) is refused with kDamagedFile and left as it was.
Result<int32_t> AllocateRecord(RecordFile& file, int16_t version);

// Frees a data record (2 or more): returns its number, or kAlreadyFree / kBeyondEnd without
// changing the file. A damaged file is refused with kDamagedFile and left as it was.
Result<int32_t> FreeRecord(RecordFile& file, int32_t record);

}  // namespace kestra::records
