#include "records/free_list.h"

#include <limits>
#include <vector>

#include "platform/error_codes.h"
#include "records/record_file_check.h"

namespace kestra::records {

Result<RecordHeader> ReadRecordHeader(RecordFile& file, int32_t record) {
  if (record < 1) return Failure{platform::kBadRecordNumber};
  char bytes[kHeaderLength];
  const uint64_t offset =
      static_cast<uint64_t>(record - 1) * static_cast<uint64_t>(file.recordLength());
  if (Status sought = file.Seek(offset); !sought) return Failure{sought.error()};
  auto got = file.ReadBytes(bytes);
  if (!got) return Failure{got.error()};
  for (size_t i = *got; i < sizeof bytes; ++i) bytes[i] = 0;
  return DecodeHeader(bytes);
}

Status WriteRecordHeader(RecordFile& file, int32_t record, const RecordHeader& header) {
  if (record < 1) return Failure{platform::kBadRecordNumber};
  char bytes[kHeaderLength];
  EncodeHeader(header, bytes);
  const uint64_t offset =
      static_cast<uint64_t>(record - 1) * static_cast<uint64_t>(file.recordLength());
  if (Status sought = file.Seek(offset); !sought) return sought;
  return file.WriteBytes(bytes);
}

Result<int32_t> AllocateRecord(RecordFile& file, int16_t version) {
  auto length = file.Length();
  if (!length) return Failure{length.error()};
  if (*length == 0) {
    std::vector<char> header(static_cast<size_t>(file.recordLength()), '\0');
    EncodeHeader(RecordHeader{version, kEndOfChain}, header);  // reserved bytes stay zero
    if (Status written = file.WriteRecord(1, header); !written) {
      return Failure{written.error()};
    }
    file.NoteSound();
    return 2;
  }
  if (Status checked = CheckBeforeWriting(file); !checked) return Failure{checked.error()};
  auto count = file.RecordCount();
  if (!count) return Failure{count.error()};
  auto first = ReadRecordHeader(file, 1);
  if (!first) return Failure{first.error()};
  // The whole chain was checked when the file was first written to; the links about to be used
  // are checked again, as they cost nothing more to read.
  const auto refuse = [&]() -> Result<int32_t> {
    auto found = FindDamage(file);
    file.NoteDamage(found && *found ? **found : "its free list changed while it was open");
    return Failure{platform::kDamagedFile};
  };
  if (first->link != kEndOfChain) {
    const int32_t head = first->link;
    if (!IsChainLink(head, *count)) return refuse();
    auto next = ReadRecordHeader(file, head);
    if (!next) return Failure{next.error()};
    if (next->status != 0 || !IsChainLink(next->link, *count) || next->link == head) {
      return refuse();
    }
    if (Status written = WriteRecordHeader(file, 1, RecordHeader{version, next->link}); !written) {
      return Failure{written.error()};
    }
    return head;
  }
  if (*count >= std::numeric_limits<int32_t>::max()) return Failure{platform::kBadRecordNumber};
  return *count + 1;
}

Result<int32_t> FreeRecord(RecordFile& file, int32_t record) {
  if (record < 2) return Failure{platform::kBadRecordNumber};  // record 1 is the header
  auto count = file.RecordCount();
  if (!count) return Failure{count.error()};
  if (*count < record) return kBeyondEnd;
  if (Status checked = CheckBeforeWriting(file); !checked) return Failure{checked.error()};
  auto freed = ReadRecordHeader(file, record);
  if (!freed) return Failure{freed.error()};
  if (freed->status == 0) return kAlreadyFree;

  // Walk to the tail of the chain (record 1 itself when the list is empty). The walk is
  // bounded by the record count so that a damaged, circular chain cannot hang it.
  int32_t tail = 1;
  auto tailHeader = ReadRecordHeader(file, 1);
  if (!tailHeader) return Failure{tailHeader.error()};
  for (int32_t steps = 0; tailHeader->link != kEndOfChain && steps <= *count; ++steps) {
    tail = tailHeader->link;
    tailHeader = ReadRecordHeader(file, tail);
    if (!tailHeader) return Failure{tailHeader.error()};
  }
  // Mark the record free before linking it, so that an interruption between the two writes
  // leaves an unchained free record (which a pack removes), never a chained live one.
  if (Status written = WriteRecordHeader(file, record, RecordHeader{0, kEndOfChain}); !written) {
    return Failure{written.error()};
  }
  if (Status written = WriteRecordHeader(file, tail, RecordHeader{tailHeader->status, record});
      !written) {
    return Failure{written.error()};
  }
  return record;
}

}  // namespace kestra::records
