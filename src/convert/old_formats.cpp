/*
 * Implements the rules declared in old_formats.h: reading the version word, telling live records,
 * and building current-layout records from old ones. Each reformat copies the old bytes into a
 * fixed-size current record and stamps its status with kFileVersion. Transactions then get their
 * 3.0 date rewritten and the amount sign rule applied. NewHeaderRecord builds the first record of
 * a new file.
 */
#include "convert/old_formats.h"

#include <algorithm>
#include <bit>

#include "convert/error_text.h"
#include "values/rounding.h"

namespace kestra::convert {

using records::GetDouble;
using records::GetInt16;
using records::GetInt32;
using records::kFileVersion;
using records::PutDouble;
using records::PutInt16;
using records::PutInt32;

namespace {

constexpr int kStatus30Live = 1;
constexpr int kDescriptionLength30 = 50;
constexpr double kCenturyOffset = 19'000'000.0;  // YYMMDD + 19,000,000 = 19YYMMDD
constexpr size_t kDateOffset = 2;
constexpr size_t kAmountOffset = 17;
constexpr size_t kPriceOffset = 25;

// Money taken in by an old version without a share price was stored as a positive amount; the
// current version stores every sum taken out as a negative one.
void ApplyAmountRule(std::span<char> record) {
  const double amount = GetDouble(record, kAmountOffset);
  // For example, an amount of 100.0 with a price of 0 becomes -100.0, while 100.0 at a price of
  // 12.5, or any amount already negative, is left as it is.
  if (amount > 0 && GetDouble(record, kPriceOffset) == 0) PutDouble(record, kAmountOffset, -amount);
}

}  // namespace

VersionVerdict ClassifyVersion(int16_t versionWord) {
  // Both 0 and 1 mean version 3.0. Any other word, negative ones included, is kUnknown.
  switch (versionWord) {
    case 0:
    case 1:
      return VersionVerdict::kVersion30;
    case 4:
      return VersionVerdict::kVersion4x;
    case kFileVersion:
      return VersionVerdict::kCurrent;
    default:
      return VersionVerdict::kUnknown;
  }
}

int OldIndexRecordLength(OldVersion version) {
  return version == OldVersion::k30 ? kIndexRecordLength30 : records::kIndexRecordLength;
}

// The version is ignored because both versions treat any nonzero status as live.
bool IsLiveIndexRecord(OldVersion /*version*/, std::span<const char> record) {
  return GetInt16(record, 0) != 0;
}

bool IsLiveTransaction(OldVersion version, std::span<const char> record) {
  const int16_t status = GetInt16(record, 0);
  // A 3.0 status of 2 is not carried over, while the same status is live in 4.x.
  return version == OldVersion::k30 ? status == kStatus30Live : status != 0;
}

std::string OldIndexName(std::span<const char> record) {
  return std::string(record.data() + 2, records::kNameLength);
}

records::IndexBytes ReformatIndexRecord(OldVersion version, std::span<const char> record) {
  records::IndexBytes out{};
  // For 3.0 this is the whole 60-byte old record, and the fill below blanks the last two bytes of
  // the new record. For 4.x the whole record is copied and the fill does nothing.
  const size_t copied =
      version == OldVersion::k30 ? 2 + records::kNameLength + kDescriptionLength30 : out.size();
  std::copy_n(record.begin(), copied, out.begin());
  std::fill(out.begin() + static_cast<ptrdiff_t>(copied), out.end(), ' ');
  PutInt16(out, 0, kFileVersion);
  return out;
}

Result<records::TransactionBytes> ReformatTransaction(OldVersion version,
                                                      std::span<const char> record) {
  records::TransactionBytes out{};
  // Old transactions of both versions have the current length, so every field keeps its offset.
  // The record must hold at least that many bytes.
  std::copy_n(record.begin(), out.size(), out.begin());
  PutInt16(out, 0, kFileVersion);
  if (version == OldVersion::k30) {
    // The sum is formed in double precision: in single precision 19951231 is not representable
    // and would become 19951232.
    const float yymmdd = std::bit_cast<float>(static_cast<uint32_t>(GetInt32(record, kDateOffset)));
    // For example, a stored 951231 becomes 19951231.
    const auto date = values::ToInt32(static_cast<double>(yymmdd) + kCenturyOffset);
    if (!date) return Failure{kOverflow};
    PutInt32(out, kDateOffset, *date);
  }
  // Applied to the new record after the date is rewritten, so it covers both versions.
  ApplyAmountRule(out);
  return out;
}

std::vector<char> NewHeaderRecord(int recordLength) {
  std::vector<char> header(static_cast<size_t>(recordLength), '\0');
  records::EncodeHeader(records::RecordHeader{kFileVersion, records::kEndOfChain}, header);
  return header;
}

}  // namespace kestra::convert
