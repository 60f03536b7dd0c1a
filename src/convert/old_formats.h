// The data files of the old versions 3.0 and 4.x as the converter reads them, and the rules that
// re-format their records into the current layouts of records/record_layouts.h.
//
// Version word: the first int16 of the index file (the first field of its record 1): 0 or 1 is
// version 3.0, 4 is version 4.x, 5 the current version. Investment files are never tested; they
// are taken to be of the index file's version. Record 1 of an old file is a header and is not
// carried over; an old file holds (length / record length) records, a partial one is ignored.
//
// Version 3.0 index record, 60 bytes
//   offset width  meaning
//   0      2      int16     status: 0 free, any other value live
//   2      8      char[8]   investment name, blank padded
//   10     50     char[50]  description, blank padded
//
// Version 3.0 transaction record, 41 bytes
//   0      2      int16     status: 1 live, any other value is not carried over
//   2      4      float     date as the number YYMMDD, year 1900-1999 (IEEE single)
//   6      2      int16     sequence number within the date
//   8      9      char[9]   description
//   17     8      double    amount
//   25     8      double    share price
//   33     8      double    shares
//
// Version 4.x: the current layouts (62 and 41 bytes); a record is live when its status is not 0.
//
// Re-formatting: the status becomes 5; a 3.0 description gets two blanks added, a 3.0 date
// becomes YYYYMMDD (the old value plus 19,000,000, in double precision, rounded); everything
// else is copied byte for byte. Then, in transactions of both versions, a positive amount with a
// share price of exactly 0 has its sign changed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "records/record_layouts.h"
#include "values/result.h"

namespace kestra::convert {

enum class OldVersion { k30, k4x };

enum class VersionVerdict { kVersion30, kVersion4x, kCurrent, kUnknown };

VersionVerdict ClassifyVersion(int16_t versionWord);

inline constexpr int kIndexRecordLength30 = 60;

// The record length of an old index file of that version (60 or 62).
int OldIndexRecordLength(OldVersion version);

bool IsLiveIndexRecord(OldVersion version, std::span<const char> record);
bool IsLiveTransaction(OldVersion version, std::span<const char> record);

// The 8-character name field of an old index record, trailing blanks kept.
std::string OldIndexName(std::span<const char> record);

records::IndexBytes ReformatIndexRecord(OldVersion version, std::span<const char> record);

// Fails with the overflow error when a 3.0 date does not give a whole 32-bit number.
Result<records::TransactionBytes> ReformatTransaction(OldVersion version,
                                                      std::span<const char> record);

// Record 1 of a new file, whole: version 5, an empty free list, every other byte zero.
std::vector<char> NewHeaderRecord(int recordLength);

}  // namespace kestra::convert
