/*
 * Reads and writes the fields of the data files' records one byte at a time, low byte first, so
 * the layout is the same on any host, and maps whole records to and from their structs at the
 * offsets the header lays out. Decoders read from a span the caller must make long enough for
 * every field; encoders fill a fresh array. The same file turns a typed investment name into its
 * name key and file name, and tests names before they name a file.
 */
#include "records/record_layouts.h"

#include <bit>

#include "values/text.h"

namespace kestra::records {
namespace {

// Builds the value in the unsigned type, byte i shifted left by 8 * i; bytes FF FF give 0xFFFF,
// which becomes the int16 -1.
template <class T>
T GetLittleEndian(std::span<const char> bytes, size_t offset) {
  using U = std::make_unsigned_t<T>;
  U value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) {
    // The cast through unsigned char keeps a byte above 0x7F from being sign-extended across the
    // higher bits.
    value |=
        static_cast<U>(static_cast<U>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i));
  }
  return static_cast<T>(value);
}

// Writes the two's-complement bits low byte first; the int32 -1 becomes FF FF FF FF.
template <class T>
void PutLittleEndian(std::span<char> bytes, size_t offset, T value) {
  using U = std::make_unsigned_t<T>;
  const U bits = static_cast<U>(value);
  for (size_t i = 0; i < sizeof(T); ++i) {
    bytes[offset + i] = static_cast<char>(static_cast<unsigned char>(bits >> (8 * i)));
  }
}

// Keeps the field's bytes exactly as stored, padding blanks included; offset + width must lie
// inside the span.
std::string GetText(std::span<const char> bytes, size_t offset, size_t width) {
  return std::string(bytes.data() + offset, width);
}

}  // namespace

int16_t GetInt16(std::span<const char> bytes, size_t offset) {
  return GetLittleEndian<int16_t>(bytes, offset);
}
int32_t GetInt32(std::span<const char> bytes, size_t offset) {
  return GetLittleEndian<int32_t>(bytes, offset);
}
// The eight bytes are read as an integer and their bit pattern reinterpreted, so the IEEE 754
// value passes through unchanged.
double GetDouble(std::span<const char> bytes, size_t offset) {
  return std::bit_cast<double>(GetLittleEndian<int64_t>(bytes, offset));
}
void PutInt16(std::span<char> bytes, size_t offset, int16_t value) {
  PutLittleEndian(bytes, offset, value);
}
void PutInt32(std::span<char> bytes, size_t offset, int32_t value) {
  PutLittleEndian(bytes, offset, value);
}
void PutDouble(std::span<char> bytes, size_t offset, double value) {
  PutLittleEndian(bytes, offset, std::bit_cast<int64_t>(value));
}
void PutText(std::span<char> bytes, size_t offset, size_t width, std::string_view text) {
  for (size_t i = 0; i < width; ++i) bytes[offset + i] = i < text.size() ? text[i] : ' ';
}

RecordHeader DecodeHeader(std::span<const char> bytes) {
  return RecordHeader{GetInt16(bytes, 0), GetInt32(bytes, 2)};
}

void EncodeHeader(const RecordHeader& header, std::span<char> bytes) {
  PutInt16(bytes, 0, header.status);
  PutInt32(bytes, 2, header.link);
}

IndexRecord DecodeIndexRecord(std::span<const char> bytes) {
  return IndexRecord{GetInt16(bytes, 0), GetText(bytes, 2, kNameLength),
                     GetText(bytes, 10, kIndexDescriptionLength)};
}

// Every one of the 62 bytes is written (2 + 8 + 52), so none of the zero initialisation remains.
IndexBytes EncodeIndexRecord(const IndexRecord& record) {
  IndexBytes bytes{};
  PutInt16(bytes, 0, record.status);
  PutText(bytes, 2, kNameLength, record.name);
  PutText(bytes, 10, kIndexDescriptionLength, record.description);
  return bytes;
}

TransactionRecord DecodeTransactionRecord(std::span<const char> bytes) {
  return TransactionRecord{GetInt16(bytes, 0),   GetInt32(bytes, 2),
                           GetInt16(bytes, 6),   GetText(bytes, 8, kTransactionDescriptionLength),
                           GetDouble(bytes, 17), GetDouble(bytes, 25),
                           GetDouble(bytes, 33)};
}

// The fields cover all 41 bytes (2 + 4 + 2 + 9 + 3 * 8).
TransactionBytes EncodeTransactionRecord(const TransactionRecord& record) {
  TransactionBytes bytes{};
  PutInt16(bytes, 0, record.status);
  PutInt32(bytes, 2, record.date);
  PutInt16(bytes, 6, record.sequence);
  PutText(bytes, 8, kTransactionDescriptionLength, record.description);
  PutDouble(bytes, 17, record.amount);
  PutDouble(bytes, 25, record.price);
  PutDouble(bytes, 33, record.shares);
  return bytes;
}

// "abc.def" gives "abc", padded to "abc     " and upper-cased to "ABC     "; "longername" is kept
// whole and then cut to "LONGERNA"; an empty name gives eight blanks.
std::string NameKey(std::string_view typedName) {
  std::string key(typedName.substr(0, typedName.find('.')));
  key.resize(std::max<size_t>(key.size(), kNameLength), ' ');
  return values::UpperAscii(key).substr(0, kNameLength);
}

// "ABC     " gives "ABC.dat".
std::string InvestmentFileName(std::string_view nameKey) {
  return values::TrimRight(nameKey) + ".dat";
}

// Tests each byte as unsigned, so bytes above 127 pass; an empty name returns true.
bool IsSafeName(std::string_view name) {
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/' || c == '\\' || c == ':' || c < 32 || c == 127) return false;
  }
  return true;
}

// "report.Dat" is true; a name shorter than four characters is always false.
bool EndsInDat(std::string_view name) {
  return name.size() >= 4 && values::UpperAscii(name.substr(name.size() - 4)) == ".DAT";
}

}  // namespace kestra::records
