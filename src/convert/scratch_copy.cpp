/*
 * Judges a leftover scratch file by running the same reformatting that writes a new file. The sink
 * lambda compares each chunk it produces with the scratch file's bytes at the same offset instead
 * of writing them.
 */
#include "convert/scratch_copy.h"

#include <algorithm>
#include <vector>

namespace kestra::convert {

Result<ScratchCopy> JudgeScratchCopy(records::FileTable& table, FileKind kind, OldVersion version,
                                     std::string_view scratch) {
  auto opened =
      table.files().Open(scratch, platform::Access::kRead, platform::Disposition::kExisting);
  if (!opened) return Failure{opened.error()};
  platform::File& copy = **opened;
  auto length = copy.Length();
  if (!length) return Failure{length.error()};

  uint64_t expected = 0;  // bytes of the new file so far
  bool differs = false;
  std::vector<char> found;
  auto compare = [&](std::span<const char> bytes) -> Status {
    const uint64_t start = expected;
    expected += bytes.size();
    // Once a difference is found, or the produced bytes pass the file's end, chunks only advance
    // the running length.
    if (differs || start >= *length) return {};
    found.resize(static_cast<size_t>(std::min<uint64_t>(bytes.size(), *length - start)));
    auto read = copy.ReadAt(start, found);
    if (!read) return Failure{read.error()};
    // A short read counts as a difference.
    differs = *read != found.size() || !std::equal(found.begin(), found.end(), bytes.begin());
    return {};
  };
  if (Status compared = ReformatOldFile(table, kind, version, compare, nullptr, nullptr);
      !compared) {
    return Failure{compared.error()};
  }
  // With a new file of 120 bytes, a matching scratch file of 100 bytes is kUnfinished, one of 120
  // is kComplete and one of 130 is kForeign.
  if (differs || *length > expected) return ScratchCopy::kForeign;
  return *length == expected ? ScratchCopy::kComplete : ScratchCopy::kUnfinished;
}

}  // namespace kestra::convert
