/*
 * Checks a record file's free chain before anything writes to it, and builds the messages that
 * report problems. FindDamage walks the chain from the header's link and stops at the first bad
 * link, at a link naming a live record, or when the walk has followed more links than there are
 * data records. CheckBeforeWriting runs that walk only until the file is noted sound, caching the
 * verdict on the RecordFile so that later writes skip it. The free-list and pack code use
 * IsChainLink and FindDamage for their own checks.
 */
#include "records/record_file_check.h"

#include "platform/error_codes.h"
#include "records/free_list.h"
#include "records/record_layouts.h"
#include "values/number_text.h"

namespace kestra::records {
namespace {

std::string Number(int64_t n) {
  return std::to_string(n);
}

std::string Records(int32_t count) {
  return Number(count) + (count == 1 ? " record" : " records");
}

// Why `link` cannot be the next record of the chain, or nothing when it can.
std::optional<std::string> BadLink(int32_t link, int32_t count) {
  if (IsChainLink(link, count)) return std::nullopt;
  // Links reaching here are neither end-of-chain nor a data record: with 5 records, link 9 is
  // reported as past the 5 records the file holds.
  if (link == 1) return "the free list names record 1, the file's header";
  if (link < 1) return "the free list names record " + Number(link) + ", which cannot be a record";
  return "the free list names record " + Number(link) + ", past the " + Records(count) +
         " the file holds";
}

}  // namespace

bool IsChainLink(int32_t link, int32_t recordCount) {
  // Record 1 is the header, so only end-of-chain or a data record from 2 to recordCount is a valid
  // link.
  return link == kEndOfChain || (link >= 2 && link <= recordCount);
}

std::string WrongVersionMessage(std::string_view name, std::string_view lead) {
  return std::string(lead) + std::string(name) +
         ".dat is the wrong format.  Convert your data files to version" +
         values::NumberText(kFileVersion, values::Precision::kSingle) +
         ", using KESMEND.EXE, and try again.";
}

std::string DamageMessage(std::string_view file, std::string_view what) {
  return "The file " + std::string(file) + " is damaged: " + std::string(what) +
         ".  Nothing was written to it; File/Rebuild repairs it.";
}

Result<std::optional<std::string>> FindDamage(RecordFile& file) {
  auto length = file.Length();
  if (!length) return Failure{length.error()};
  // An empty file is sound, since it has no header until its first record is allocated.
  if (*length == 0) return std::optional<std::string>();
  const auto recordLength = static_cast<uint64_t>(file.recordLength());
  if (*length < recordLength) {
    return std::optional<std::string>("its header record is cut short (" + Number(*length) +
                                      " of " + Number(recordLength) + " bytes)");
  }
  auto count = file.RecordCount();
  if (!count) return Failure{count.error()};
  auto header = ReadRecordHeader(file, 1);
  if (!header) return Failure{header.error()};

  // A chain longer than the data records must pass one of them twice.
  int32_t link = header->link;
  for (int32_t steps = 0; link != kEndOfChain; ++steps) {
    if (auto bad = BadLink(link, *count)) return std::optional<std::string>(*bad);
    // With 3 records, the chain can visit records 2 and 3 at most. Reaching step 2 with a link
    // still to follow means a record repeats.
    if (steps >= *count - 1) {
      return std::optional<std::string>("the free list runs in a circle");
    }
    auto next = ReadRecordHeader(file, link);
    if (!next) return Failure{next.error()};
    // Every record on the chain must have status 0, the free mark.
    if (next->status != 0) {
      return std::optional<std::string>("the free list names record " + Number(link) +
                                        ", which is in use");
    }
    link = next->link;
  }
  return std::optional<std::string>();
}

Status CheckBeforeWriting(RecordFile& file) {
  // Once the file is noted sound, the walk is skipped.
  if (file.knownSound()) return {};
  auto damage = FindDamage(file);
  if (!damage) return Failure{damage.error()};
  if (*damage) {
    // The damage text stays on the file so that callers can report it through damage().
    file.NoteDamage(**damage);
    return Failure{platform::kDamagedFile};
  }
  file.NoteSound();
  return {};
}

}  // namespace kestra::records
