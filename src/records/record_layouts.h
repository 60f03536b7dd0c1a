// Record layouts of the data files, byte for byte. All integers little-endian two's complement,
// reals IEEE 754 doubles little-endian, texts blank padded with no terminator, no padding.
//
// Every record file: fixed-length records numbered from 1; record n starts at (n - 1) * length.
//
// Header record (record 1)
//   offset width  meaning
//   0      2      int16  file version (5)
//   2      4      int32  first free record, -1 when none
//   6      4      reserved, never interpreted
//   10     len-10 unused
//
// Record header (first 6 bytes of every data record, as the free list sees them)
//   0      2      int16  status: 0 free, anything else live (written as the version)
//   2      4      int32  in a free record the next free record, -1 at the end of the chain
//
// Index record, kestra.dat, 62 bytes
//   0      2      int16    status
//   2      8      char[8]  name key: base name upper-cased, blank padded
//   10     52     char[52] description
//
// Transaction record, investment file, 41 bytes
//   0      2      int16    status
//   2      4      int32    stored date YYYYMMDD (the free-list link in a free record)
//   6      2      int16    sequence number within the date
//   8      9      char[9]  description
//   17     8      double   amount
//   25     8      double   share price
//   33     8      double   shares
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace kestra::records {

inline constexpr int16_t kFileVersion = 5;
inline constexpr int32_t kEndOfChain = -1;
inline constexpr int kHeaderLength = 6;
inline constexpr int kIndexRecordLength = 62;
inline constexpr int kTransactionRecordLength = 41;
inline constexpr int kNameLength = 8;
inline constexpr int kIndexDescriptionLength = 52;
inline constexpr int kTransactionDescriptionLength = 9;

// Little-endian field access on a record's bytes.
int16_t GetInt16(std::span<const char> bytes, size_t offset);
int32_t GetInt32(std::span<const char> bytes, size_t offset);
double GetDouble(std::span<const char> bytes, size_t offset);
void PutInt16(std::span<char> bytes, size_t offset, int16_t value);
void PutInt32(std::span<char> bytes, size_t offset, int32_t value);
void PutDouble(std::span<char> bytes, size_t offset, double value);
// Copies text into a field of `width` bytes, cut or blank padded.
void PutText(std::span<char> bytes, size_t offset, size_t width, std::string_view text);

struct RecordHeader {
  int16_t status = 0;
  int32_t link = kEndOfChain;
};
RecordHeader DecodeHeader(std::span<const char> bytes);
void EncodeHeader(const RecordHeader& header, std::span<char> bytes);

struct IndexRecord {
  int16_t status = kFileVersion;
  std::string name = std::string(kNameLength, ' ');                     // always 8 characters
  std::string description = std::string(kIndexDescriptionLength, ' ');  // always 52 characters
};
using IndexBytes = std::array<char, kIndexRecordLength>;
IndexRecord DecodeIndexRecord(std::span<const char> bytes);
IndexBytes EncodeIndexRecord(const IndexRecord& record);

struct TransactionRecord {
  int16_t status = kFileVersion;
  int32_t date = 0;
  int16_t sequence = 0;
  std::string description = std::string(kTransactionDescriptionLength, ' ');  // 9 characters
  double amount = 0;
  double price = 0;
  double shares = 0;
};
using TransactionBytes = std::array<char, kTransactionRecordLength>;
TransactionRecord DecodeTransactionRecord(std::span<const char> bytes);
TransactionBytes EncodeTransactionRecord(const TransactionRecord& record);

// The name key of a typed investment name: cut at the first ".", blank padded to 8 characters,
// letters a-z upper-cased, the first 8 characters kept.
std::string NameKey(std::string_view typedName);

// The investment file of a name key: the key without its trailing blanks, plus ".dat".
std::string InvestmentFileName(std::string_view nameKey);

// True for a name ending in ".DAT" in any case: a data file's name, which a report, a chart or
// an import never takes for its own file.
bool EndsInDat(std::string_view name);

// False for a name that would take a file name out of the current directory or that DOS could
// not hold: a path separator, a drive colon or a control character. Names typed by the user
// and names read from a (possibly damaged) index are both checked before they name a file.
bool IsSafeName(std::string_view name);

}  // namespace kestra::records
