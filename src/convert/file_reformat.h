// The bytes an old record file becomes in the current version, produced piece by piece so that
// the same pass can write a new file, check a copy left on disk, or only collect the index's
// names, without holding a whole file in memory.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/old_formats.h"
#include "platform/message_sink.h"
#include "records/file_table.h"
#include "values/result.h"

namespace kestra::convert {

enum class FileKind { kIndex, kInvestment };

// Slot 1 holds the new file being written (or, while the version is found out, the index); slot 2
// the old file being read.
inline constexpr int kNewSlot = 1;
inline constexpr int kOldSlot = 2;

// Receives each piece of the new file in order: record 1 whole, then each carried-over record.
using NewBytesSink = std::function<Status(std::span<const char>)>;

// Opens the old file `name` of `kind` read-only in kOldSlot with the record length of `version`.
// False when there is no such file; a Failure for any other error.
Result<bool> OpenOldFile(records::FileTable& table, std::string_view name, FileKind kind,
                         OldVersion version);

// Passes the new file's bytes, made from the old file open in kOldSlot, to `emit`; stops at the
// first failure `emit` returns. Writes one "." to `dots` (when given) for each old data record
// read, and adds the name field of each live index record to `names` (when given).
Status ReformatOldFile(records::FileTable& table, FileKind kind, OldVersion version,
                       const NewBytesSink& emit, platform::MessageSink* dots,
                       std::vector<std::string>* names);

}  // namespace kestra::convert
