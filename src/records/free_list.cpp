#include "records/free_list.h"

#include <limits>
#include <vector>

#include "platform/error_codes.h"
#include "records/record_file_check.h"

namespace kestra::records {

Result<RecordHeader> ReadRecordHeader(FileTable& table, int slot, int32_t record) {
  if (record < 1) return Failure{platform::kBadRecordNumber};
  char bytes[kHeaderLength];
  const uint64_t offset =
      static_cast<uint64_t>(record - 1) * static_cast<uint64_t>(table.RecordLength(slot));
  if (Status sought = table.Seek(slot, offset); !sought) return Failure{sought.error()};
  auto got = table.ReadBytes(slot, bytes);
  if (!got) return Failure{got.error()};
  for (size_t i = *got; i < sizeof bytes; ++i) bytes[i] = 0;
  return DecodeHeader(bytes);
}

Status WriteRecordHeader(FileTable& table, int slot, int32_t record, const RecordHeader& header) {
  if (record < 1) return Failure{platform::kBadRecordNumber};
  char bytes[kHeaderLength];
  EncodeHeader(header, bytes);
  const uint64_t offset =
      static_cast<uint64_t>(record - 1) * static_cast<uint64_t>(table.RecordLength(slot));
  if (Status sought = table.Seek(slot, offset); !sought) return sought;
  return table.WriteBytes(slot, bytes);
}

Result<int32_t> AllocateRecord(FileTable& table, int slot, int16_t version) {
  auto length = table.Length(slot);
  if (!length) return Failure{length.error()};
  if (*length == 0) {
    std::vector<char> header(static_cast<size_t>(table.RecordLength(slot)), '\0');
    EncodeHeader(RecordHeader{version, kEndOfChain}, header);  // reserved bytes stay zero
    if (Status written = table.WriteRecord(slot, 1, header); !written) {
      return Failure{written.error()};
    }
    table.NoteSound(slot);
    return 2;
  }
  if (Status checked = CheckBeforeWriting(table, slot); !checked) return Failure{checked.error()};
  auto count = table.RecordCount(slot);
  if (!count) return Failure{count.error()};
  auto first = ReadRecordHeader(table, slot, 1);
  if (!first) return Failure{first.error()};
  // The whole chain was checked when the file was first written to; the links about to be used
  // are checked again, as they cost nothing more to read.
  const auto refuse = [&]() -> Result<int32_t> {
    auto found = FindDamage(table, slot);
    table.NoteDamage(slot, found && *found ? **found : "its free list changed while it was open");
    return Failure{platform::kDamagedFile};
  };
  if (first->link != kEndOfChain) {
    const int32_t head = first->link;
    if (!IsChainLink(head, *count)) return refuse();
    auto next = ReadRecordHeader(table, slot, head);
    if (!next) return Failure{next.error()};
    if (next->status != 0 || !IsChainLink(next->link, *count) || next->link == head) {
      return refuse();
    }
    if (Status written = WriteRecordHeader(table, slot, 1, RecordHeader{version, next->link});
        !written) {
      return Failure{written.error()};
    }
    return head;
  }
  if (*count >= std::numeric_limits<int32_t>::max()) return Failure{platform::kBadRecordNumber};
  return *count + 1;
}

Result<int32_t> FreeRecord(FileTable& table, int slot, int32_t record) {
  if (record < 2) return Failure{platform::kBadRecordNumber};  // record 1 is the header
  auto count = table.RecordCount(slot);
  if (!count) return Failure{count.error()};
  if (*count < record) return kBeyondEnd;
  if (Status checked = CheckBeforeWriting(table, slot); !checked) return Failure{checked.error()};
  auto freed = ReadRecordHeader(table, slot, record);
  if (!freed) return Failure{freed.error()};
  if (freed->status == 0) return kAlreadyFree;

  // Walk to the tail of the chain (record 1 itself when the list is empty). The walk is
  // bounded by the record count so that a damaged, circular chain cannot hang it.
  int32_t tail = 1;
  auto tailHeader = ReadRecordHeader(table, slot, 1);
  if (!tailHeader) return Failure{tailHeader.error()};
  for (int32_t steps = 0; tailHeader->link != kEndOfChain && steps <= *count; ++steps) {
    tail = tailHeader->link;
    tailHeader = ReadRecordHeader(table, slot, tail);
    if (!tailHeader) return Failure{tailHeader.error()};
  }
  // Mark the record free before linking it, so that an interruption between the two writes
  // leaves an unchained free record (which a pack removes), never a chained live one.
  if (Status written = WriteRecordHeader(table, slot, record, RecordHeader{0, kEndOfChain});
      !written) {
    return Failure{written.error()};
  }
  if (Status written =
          WriteRecordHeader(table, slot, tail, RecordHeader{tailHeader->status, record});
      !written) {
    return Failure{written.error()};
  }
  return record;
}

}  // namespace kestra::records
